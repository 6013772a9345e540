/*
 * Builds the exception raised when the server answers a WebDAV request with a status the operation
 * does not accept. The message and the kept fields come from the same inputs, and the body is cut
 * to an excerpt for both.
 */
#include "sync/webdav_error.hpp"

#include "sync/text_excerpt.hpp"

namespace brivane::sync {
namespace {

std::string messageOf(long status, const std::string& method, const std::string& path, const std::string& excerpt) {
  return "WebDAV " + method + " " + path + " → " + std::to_string(status) + ": " + excerpt;
}

}  // namespace

WebDAVError::WebDAVError(long status, std::string method, std::string path, std::string_view body)
    : std::runtime_error(messageOf(status, method, path, textExcerpt(body, kExcerptCharacters))),
      status_(status),
      method_(std::move(method)),
      path_(std::move(path)),
      excerpt_(textExcerpt(body, kExcerptCharacters)) {}

}  // namespace brivane::sync
