#pragma once
// The sync account: provider, address and user name in the settings record, the password in the
// system's credential store.
#include <string>

#include "store/journal_database.hpp"
#include "sync/credential_store.hpp"

namespace brivane::sync {

struct SyncAccount {
  std::string provider;  // "nextcloud", "owncloud" or empty
  std::string url;
  std::string username;
  std::string password;
  bool configured = false;  // syncProvider is "nextcloud" or "onedrive"
};

// Whether the journal syncs by itself now: an account saved and the automatic sync on.
bool wantsAutomaticSync(const store::Settings& settings);

// The saved account. A record written by an earlier version that still holds the password has it
// moved into the credential store and removed from the record (left in place only while no
// credential store answers, so that it is not lost). Throws CredentialStoreUnavailable when the
// password cannot be read.
SyncAccount readSyncAccount(store::JournalDatabase& journal, const CredentialStore& credentials);

// Stores the password first, then the settings (syncProvider "nextcloud", syncConfig without
// password; the settings record is made first when the journal has none); an earlier account's
// item goes. Throws SyncAddressRefused (an address that would carry the password in clear or
// holds user information) or CredentialStoreUnavailable, and then nothing is stored.
void saveSyncAccount(store::JournalDatabase& journal, const CredentialStore& credentials, const SyncAccount& account);

}  // namespace brivane::sync
