/*
 * Reads, stores and clears one keyring item per server and user through libsecret's synchronous
 * calls, all under one schema with two string attributes. Each call passes a GError out-parameter.
 * Any error, or a store that reports failure, goes through fail, which frees the error and throws
 * CredentialStoreUnavailable with the keyring's own message.
 */
#include "sync/credential_store.hpp"

#include <libsecret/secret.h>

#include <memory>

#include "common/user_texts.hpp"

namespace brivane::sync {
namespace {

const SecretSchema* accountSchema() {
  // A function-local static: built once, its address stays valid for every libsecret call, and the
  // nullptr entry ends the attribute list.
  static const SecretSchema schema = {
      "org.brivane.SyncAccount",
      SECRET_SCHEMA_NONE,
      {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SecretSchemaAttributeType(0)}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};

// The keyring's own message says what failed (no service, locked, refused); it never holds the
// secret.
[[noreturn]] void fail(const char* doing, GError* raw) {
  const std::unique_ptr<GError, ErrorDeleter> error(raw);
  // A store can report failure without setting an error, so a null error gets the generic text.
  const char* cause = error ? error->message : texts::sync::kUnknownKeyringError;
  throw CredentialStoreUnavailable(texts::sync::keyringUnavailable(doing, cause));
}

}  // namespace

std::optional<std::string> CredentialStore::password(const std::string& serverUrl, const std::string& username) const {
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(accountSchema(), nullptr, &error, "server", serverUrl.c_str(), "user",
                                              username.c_str(), nullptr);
  if (error) fail(texts::sync::kReadingPassword, error);
  // No error and no secret means no item matches this server and user.
  if (!secret) return std::nullopt;
  std::string value(secret);
  // The secret is copied before libsecret frees its own buffer.
  secret_password_free(secret);
  return value;
}

void CredentialStore::storePassword(const std::string& serverUrl, const std::string& username,
                                    const std::string& password) const {
  GError* error = nullptr;
  const std::string label = texts::sync::keyringLabel(username);
  const gboolean stored =
      secret_password_store_sync(accountSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                 &error, "server", serverUrl.c_str(), "user", username.c_str(), nullptr);
  if (error || !stored) fail(texts::sync::kStoringPassword, error);
}

void CredentialStore::clearPassword(const std::string& serverUrl, const std::string& username) const {
  GError* error = nullptr;
  secret_password_clear_sync(accountSchema(), nullptr, &error, "server", serverUrl.c_str(), "user", username.c_str(),
                             nullptr);
  if (error) fail(texts::sync::kClearingPassword, error);
}

}  // namespace brivane::sync
