#include "sync/sync_account.hpp"

#include "sync/sync_address.hpp"

namespace brivane::sync {
namespace {

store::SettingsChanges withoutPassword(store::SyncConfig config) {
  config.password.reset();
  store::SettingsChanges changes;
  changes.syncConfig = std::optional<store::SyncConfig>(std::move(config));
  return changes;
}

}  // namespace

// The engine syncs only with "nextcloud", whatever server kind the dialog chose.
bool wantsAutomaticSync(const store::Settings& settings) {
  return settings.autoSync && settings.syncProvider == "nextcloud" && settings.syncConfig.has_value();
}

SyncAccount readSyncAccount(store::JournalDatabase& journal, const CredentialStore& credentials) {
  const store::Settings settings = journal.getSettings();
  SyncAccount account;
  account.configured = settings.syncProvider == "nextcloud" || settings.syncProvider == "onedrive";
  if (!settings.syncConfig) return account;
  const store::SyncConfig& config = *settings.syncConfig;
  account.provider = config.provider;
  account.url = config.url;
  account.username = config.username;
  if (config.password) {
    account.password = *config.password;
    try {
      credentials.storePassword(config.url, config.username, *config.password);
    } catch (const CredentialStoreUnavailable&) {
      return account;  // kept where it is until a credential store answers
    }
    journal.saveSettings(withoutPassword(config));
    journal.compact();  // the old record's bytes go from the file too
    return account;
  }
  if (!config.url.empty() && !config.username.empty()) {
    account.password = credentials.password(config.url, config.username).value_or("");
  }
  return account;
}

void saveSyncAccount(store::JournalDatabase& journal, const CredentialStore& credentials, const SyncAccount& account) {
  checkSyncAddress(account.url);
  // The settings record first: an account is never half-saved, its password in the keyring and
  // no record naming it.
  journal.seedSettings();
  const store::Settings before = journal.getSettings();
  if (account.password.empty()) {
    credentials.clearPassword(account.url, account.username);
  } else {
    credentials.storePassword(account.url, account.username, account.password);
  }
  if (before.syncConfig && (before.syncConfig->url != account.url || before.syncConfig->username != account.username)) {
    try {
      credentials.clearPassword(before.syncConfig->url, before.syncConfig->username);
    } catch (const CredentialStoreUnavailable&) {
      // The new account is saved; the old item only lingers.
    }
  }
  store::SettingsChanges changes =
      withoutPassword(
      {.provider = account.provider, .url = account.url, .username = account.username, .password = std::nullopt});
  changes.syncProvider = std::optional<std::string>("nextcloud");
  journal.saveSettings(changes);
}

}  // namespace brivane::sync
