/*
 * Builds the Basic authorization value. Each text is checked for valid UTF-8 and for control bytes
 * before joining, so a refusal names the field, never its value.
 */
#include "sync/auth_header.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "common/user_texts.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {
namespace {

bool sendable(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  // Only bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, as parts of validated
  // UTF-8 characters.
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string_view checked(std::string_view text, const char* what) {
  if (!sendable(text)) {
    throw CredentialsEncodingError(texts::sync::notSendable(what));
  }
  return text;
}

}  // namespace

std::string basicAuthHeader(std::string_view username, std::string_view password) {
  std::string credentials(checked(username, texts::sync::kTheUserName));
  credentials += ':';
  credentials += checked(password, texts::sync::kThePassword);
  // g_free releases GLib's encoded string once it is appended.
  const std::unique_ptr<gchar, decltype(&g_free)> encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(credentials.data()), credentials.size()), &g_free);
  return std::string("Basic ") + encoded.get();
}

}  // namespace brivane::sync
