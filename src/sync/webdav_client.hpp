#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http_client.hpp"
#include "sync/answer_limits.hpp"
#include "sync/multistatus.hpp"
#include "sync/trusted_certificate.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {

struct WebDavConfig {
  std::string baseUrl;   // the server address as the user entered it
  std::string username;
  std::string password;  // held in memory only, never written to an error or a log
  // The server's WebDAV path for the user; when absent it is derived from baseUrl.
  std::optional<std::string> davPath;
};

struct ConnectionTestResult {
  bool ok = false;
  std::optional<std::string> error;  // when ok is false
  // The certificate the server presented when no trusted authority vouches for it: offered for trust.
  std::optional<ServerCertificate> untrustedCertificate{};
};

struct RequestOptions {
  std::vector<long> expectStatus{200, 201, 204, 207};
  std::vector<std::pair<std::string, std::string>> headers;  // after Authorization
  std::optional<std::string> body;
};

// A client of the WebDAV protocol with HTTP Basic authentication, confined to the program's
// folder "Brivane" on a Nextcloud or ownCloud server. Every operation is one blocking request on
// the client's one connection, kept open between requests; several threads may share a client
// (their requests take turns).
//
// Paths are relative to the program's folder, begin with "/" and are written unencoded; each
// segment is percent-encoded on its way to the server, so a name may hold a space, "#" or "?".
// Folders are addressed with a final "/", as every server accepts and some require.
//
// Nothing is sent to an address that would carry the password in clear or that holds user
// information (SyncAddressRefused). Each answer is bounded by what it carries (answer_limits.hpp).
// A trusted certificate is accepted from its own server only.
//
// Failures: WebDAVError when the server answers with a status the operation does not accept;
// HttpTransportError (or its kinds: too slow, too large, certificate refused) when no acceptable
// answer comes; SyncAddressRefused and CredentialsEncodingError before anything is sent; the JSON
// or XML reader's error when an answer cannot be read.
class WebDavClient {
 public:
  // limits: the connection and speed limits; the total time of each request is answer_limits'.
  explicit WebDavClient(WebDavConfig config, HttpTimeLimits limits = {},
                        std::optional<ServerCertificate> trustedCertificate = std::nullopt);

  const WebDavConfig& config() const { return config_; }
  // The same server, account, limits and trusted certificate, on a connection of its own: for
  // requests that run side by side.
  WebDavClient withOwnConnection() const;
  // The absolute address of the program's folder on the server.
  const std::string& rootPath() const { return rootPath_; }
  std::string authHeader() const;

  // Sends method to rootPath + path (paths begin with "/") and returns the answer when its status
  // is accepted.
  HttpResponse request(const std::string& method, const std::string& path, const RequestOptions& options = {}) const;

  void mkdir(const std::string& path) const;  // 405 (the folder exists) is no failure
  void mkdirRoot() const;
  void ensureStructure() const;  // the program's folder, then /entries, then /photos
  // The value as JSON indented by two spaces, UTF-8 unescaped, numbers as JavaScript writes them.
  // Returns the new file's ETag when the server gives one. conditions: headers such as
  // If-Match or If-None-Match, so that a file changed meanwhile is never overwritten (412).
  std::optional<std::string> putJSON(const std::string& path, const nlohmann::ordered_json& value,
                                     std::vector<std::pair<std::string, std::string>> conditions = {}) const;
  // mediaType: the bytes' media type; application/octet-stream when empty. conditions: as putJSON.
  void putBlob(const std::string& path, std::string_view bytes, std::string_view mediaType = {},
               std::vector<std::pair<std::string, std::string>> conditions = {}) const;
  std::optional<nlohmann::ordered_json> getJSON(const std::string& path) const;  // none on 404
  std::optional<std::string> getBlob(const std::string& path) const;            // none on 404
  // The whole answer to a GET (body and headers, such as the ETag); none on 404.
  std::optional<HttpResponse> getFile(const std::string& path) const;
  void deleteFile(const std::string& path) const;  // the DELETE operation; 404 (already gone) is no failure
  std::vector<RemoteItem> list(const std::string& path) const;
  // Checks the address and the credentials against the user's WebDAV root, the folder that holds
  // the program's folder: the address the runs use. Never fails: the outcome is in the result.
  ConnectionTestResult testConnection() const;

 private:
  HttpResponse send(const std::string& method, const std::string& url,
                    std::vector<std::pair<std::string, std::string>> headers, std::optional<std::string> body,
                    const AnswerLimit& limit) const;
  HttpResponse requestUrl(const std::string& method, const std::string& url, const std::string& path,
                          const RequestOptions& options) const;
  std::string urlOf(const std::string& path) const;

  WebDavConfig config_;
  HttpTimeLimits limits_;
  std::optional<std::string> pinnedCertificate_;
  std::string rootPath_;
  std::shared_ptr<HttpSession> session_;
};

// The connection test's verdict on an answer of the given status (0: an answer without one).
// Its texts are the run's for the same refusals (sync_error_text.hpp).
ConnectionTestResult connectionTestResultFor(long status);

}  // namespace brivane::sync
