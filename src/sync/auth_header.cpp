#include "sync/auth_header.hpp"

#include <glib.h>

#include <memory>
#include <optional>

#include "sync/webdav_error.hpp"

namespace brivane::sync {
namespace {

// The ISO-8859-1 bytes of a UTF-8 text; none when a character has no such byte.
std::optional<std::string> latin1Bytes(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  std::string bytes;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c > 0xFF) return std::nullopt;
    bytes += static_cast<char>(c);
  }
  return bytes;
}

std::string latin1BytesOf(std::string_view text, const char* what) {
  auto bytes = latin1Bytes(text);
  if (!bytes) {
    throw CredentialsEncodingError(std::string(what) +
                                   " contient un caractère que l'authentification du serveur ne peut pas "
                                   "transmettre (seuls les caractères ISO-8859-1 sont permis)");
  }
  return *bytes;
}

}  // namespace

std::string basicAuthHeader(std::string_view username, std::string_view password) {
  const std::string credentials =
      latin1BytesOf(username, "Le nom d'utilisateur") + ":" + latin1BytesOf(password, "Le mot de passe");
  const std::unique_ptr<gchar, decltype(&g_free)> encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(credentials.data()), credentials.size()), &g_free);
  return std::string("Basic ") + encoded.get();
}

}  // namespace brivane::sync
