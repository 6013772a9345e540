#pragma once
#include <stdexcept>
#include <string>

namespace brivane::sync {

// The server answered a WebDAV request with a status the operation does not accept.
// Its message is "WebDAV {method} {path} → {status}: {body}".
class WebDAVError : public std::runtime_error {
 public:
  static constexpr const char* name = "WebDAVError";

  // body: the answer's bytes, kept as text (invalid UTF-8 sequences become U+FFFD).
  WebDAVError(long status, std::string method, std::string path, std::string_view body);

  long status() const { return status_; }
  const std::string& method() const { return method_; }
  // Relative to the program's folder, as passed to the operation; "/" for the folder itself.
  const std::string& path() const { return path_; }

 private:
  long status_;
  std::string method_;
  std::string path_;
};

// The user name or the password holds a character that HTTP Basic authentication cannot carry
// (beyond U+00FF): no request is sent.
class CredentialsEncodingError : public std::runtime_error {
 public:
  static constexpr const char* name = "InvalidCharacterError";
  using std::runtime_error::runtime_error;
};

}  // namespace brivane::sync
