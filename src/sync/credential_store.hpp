#pragma once
// The sync password in the system's Secret Service (GNOME Keyring, KWallet) through libsecret:
// one item per server address and user name. Never anywhere else: there is no fallback to a
// file, and no text of this class ever holds a password.
#include <optional>
#include <stdexcept>
#include <string>

namespace brivane::sync {

// No Secret Service answers (none installed, no session bus, the keyring refused): nothing was
// read or stored. The message is French, for the user.
class CredentialStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CredentialStore {
 public:
  // None when no password is stored for the account. Throws CredentialStoreUnavailable.
  std::optional<std::string> password(const std::string& serverUrl, const std::string& username) const;
  // Replaces the account's password. Throws CredentialStoreUnavailable.
  void storePassword(const std::string& serverUrl, const std::string& username, const std::string& password) const;
  // Removes the account's item, if any. Throws CredentialStoreUnavailable.
  void clearPassword(const std::string& serverUrl, const std::string& username) const;
};

}  // namespace brivane::sync
