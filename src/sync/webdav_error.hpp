#pragma once
#include <stdexcept>
#include <string>

namespace brivane::sync {

// The server answered a WebDAV request with a status the operation does not accept.
// Its message is "WebDAV {method} {path} → {status}: {excerpt}".
class WebDAVError : public std::runtime_error {
 public:
  static constexpr const char* name = "WebDAVError";

  // body: the answer's bytes, of which only an excerpt is kept as text (invalid UTF-8 sequences
  // become U+FFFD): a server's error page is no message, and must never fill the sync's state.
  WebDAVError(long status, std::string method, std::string path, std::string_view body);

  static constexpr std::size_t kExcerptCharacters = 200;

  long status() const { return status_; }
  const std::string& method() const { return method_; }
  // Relative to the program's folder, as passed to the operation; "/" for the folder itself.
  const std::string& path() const { return path_; }
  // The answer's first kExcerptCharacters characters, white space runs made one space, then "…"
  // when there was more.
  const std::string& excerpt() const { return excerpt_; }

 private:
  long status_;
  std::string method_;
  std::string path_;
  std::string excerpt_;
};

// The user name or the password holds a character that HTTP Basic authentication cannot carry
// (beyond U+00FF): no request is sent.
class CredentialsEncodingError : public std::runtime_error {
 public:
  static constexpr const char* name = "InvalidCharacterError";
  using std::runtime_error::runtime_error;
};

}  // namespace brivane::sync
