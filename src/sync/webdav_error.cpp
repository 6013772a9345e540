#include "sync/webdav_error.hpp"

#include <glib.h>

#include <memory>

namespace brivane::sync {
namespace {

std::string validUtf8(std::string_view bytes) {
  const std::unique_ptr<gchar, decltype(&g_free)> text(
      g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
  return text.get();
}

std::string excerptOf(std::string_view body) {
  const std::string text = validUtf8(body);
  std::string excerpt;
  std::size_t characters = 0;
  bool pendingSpace = false;
  for (const char* c = text.c_str(); *c != '\0'; c = g_utf8_next_char(c)) {
    if (g_unichar_isspace(g_utf8_get_char(c))) {
      pendingSpace = !excerpt.empty();
      continue;
    }
    if (characters + (pendingSpace ? 1 : 0) >= WebDAVError::kExcerptCharacters) return excerpt + "…";
    if (pendingSpace) {
      excerpt += ' ';
      ++characters;
      pendingSpace = false;
    }
    excerpt.append(c, g_utf8_next_char(c) - c);
    ++characters;
  }
  return excerpt;
}

std::string messageOf(long status, const std::string& method, const std::string& path, const std::string& excerpt) {
  return "WebDAV " + method + " " + path + " → " + std::to_string(status) + ": " + excerpt;
}

}  // namespace

WebDAVError::WebDAVError(long status, std::string method, std::string path, std::string_view body)
    : std::runtime_error(messageOf(status, method, path, excerptOf(body))),
      status_(status),
      method_(std::move(method)),
      path_(std::move(path)),
      excerpt_(excerptOf(body)) {}

}  // namespace brivane::sync
