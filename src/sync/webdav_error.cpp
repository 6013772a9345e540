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

std::string messageOf(long status, const std::string& method, const std::string& path, std::string_view body) {
  return "WebDAV " + method + " " + path + " → " + std::to_string(status) + ": " + validUtf8(body);
}

}  // namespace

WebDAVError::WebDAVError(long status, std::string method, std::string path, std::string_view body)
    : std::runtime_error(messageOf(status, method, path, body)),
      status_(status),
      method_(std::move(method)),
      path_(std::move(path)) {}

}  // namespace brivane::sync
