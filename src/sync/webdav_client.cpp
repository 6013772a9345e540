#include "sync/webdav_client.hpp"

#include <algorithm>

#include "common/json_text.hpp"
#include "common/percent_encode.hpp"
#include "sync/auth_header.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kFolderName = "/Brivane";

constexpr const char* kListingBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<propfind xmlns=\"DAV:\">\n"
    "  <prop>\n"
    "    <displayname/>\n"
    "    <getlastmodified/>\n"
    "    <getcontentlength/>\n"
    "    <resourcetype/>\n"
    "  </prop>\n"
    "</propfind>";

constexpr const char* kConnectionTestBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<propfind xmlns=\"DAV:\"><prop><displayname/></prop></propfind>";

std::string withoutOneTrailingSlash(std::string_view address) {
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

std::string nextcloudUserPath(const std::string& username) {
  return "/remote.php/dav/files/" + percentEncodeUriComponent(username);
}

// The address test is on the text as typed, case-sensitive: only an address that names owncloud
// and not nextcloud gets ownCloud's legacy path.
std::string davPathFor(const WebDavConfig& config) {
  if (config.davPath) return *config.davPath;
  const bool namesNextcloud = config.baseUrl.find("nextcloud") != std::string::npos;
  const bool namesOwncloud = config.baseUrl.find("owncloud") != std::string::npos;
  if (namesNextcloud || !namesOwncloud) return nextcloudUserPath(config.username);
  return "/remote.php/webdav";
}

RequestOptions accepting(std::vector<long> statuses) {
  RequestOptions options;
  options.expectStatus = std::move(statuses);
  return options;
}

bool accepts(const std::vector<long>& statuses, long status) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace

WebDavClient::WebDavClient(WebDavConfig config, HttpTimeLimits limits)
    : config_(std::move(config)),
      limits_(limits),
      rootPath_(withoutOneTrailingSlash(config_.baseUrl) + davPathFor(config_) + kFolderName) {}

std::string WebDavClient::authHeader() const { return basicAuthHeader(config_.username, config_.password); }

HttpResponse WebDavClient::send(const std::string& method, const std::string& url,
                                std::vector<std::pair<std::string, std::string>> headers,
                                std::optional<std::string> body) const {
  headers.insert(headers.begin(), {"Authorization", authHeader()});
  return sendHttpRequest({method, url, std::move(headers), std::move(body), limits_});
}

HttpResponse WebDavClient::request(const std::string& method, const std::string& path,
                                   const RequestOptions& options) const {
  HttpResponse response = send(method, rootPath_ + path, options.headers, options.body);
  if (!accepts(options.expectStatus, response.status)) {
    throw WebDAVError(response.status, method, path, response.body);
  }
  return response;
}

void WebDavClient::mkdir(const std::string& path) const {
  request("MKCOL", path, accepting({200, 201, 405}));
}

void WebDavClient::mkdirRoot() const {
  const HttpResponse response = send("MKCOL", rootPath_, {}, std::nullopt);
  if (!accepts({200, 201, 405}, response.status)) throw WebDAVError(response.status, "MKCOL", "/", "");
}

void WebDavClient::ensureStructure() const {
  mkdirRoot();
  mkdir("/entries");
  mkdir("/photos");
}

void WebDavClient::putJSON(const std::string& path, const nlohmann::ordered_json& value) const {
  request("PUT", path,
          {.expectStatus = {200, 201, 204},
           .headers = {{"Content-Type", "application/json; charset=utf-8"}},
           .body = writeJson(value, 2)});
}

void WebDavClient::putBlob(const std::string& path, std::string_view bytes, std::string_view mediaType) const {
  const std::string contentType = mediaType.empty() ? "application/octet-stream" : std::string(mediaType);
  request("PUT", path,
          {.expectStatus = {200, 201, 204}, .headers = {{"Content-Type", contentType}}, .body = std::string(bytes)});
}

std::optional<std::string> WebDavClient::getBlob(const std::string& path) const {
  HttpResponse response = request("GET", path, accepting({200, 404}));
  if (response.status == 404) return std::nullopt;
  return std::move(response.body);
}

std::optional<nlohmann::ordered_json> WebDavClient::getJSON(const std::string& path) const {
  const auto body = getBlob(path);
  if (!body) return std::nullopt;
  return nlohmann::ordered_json::parse(*body);
}

void WebDavClient::deleteFile(const std::string& path) const {
  request("DELETE", path, accepting({200, 204, 404}));
}

std::vector<RemoteItem> WebDavClient::list(const std::string& path) const {
  const HttpResponse response =
      request("PROPFIND", path,
              {.expectStatus = {207},
               .headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}},
               .body = kListingBody});
  return parseMultistatus(response.body, rootPath_ + path);
}

ConnectionTestResult connectionTestResultFor(long status) {
  if (status == 401) return {false, "Identifiants incorrects"};
  if (status == 403) return {false, "Accès refusé"};
  if (status == 0) return {false, "Erreur CORS — vérifiez la configuration Nextcloud"};
  if (status == 200 || status == 207) return {true, std::nullopt};
  return {false, "Erreur serveur (" + std::to_string(status) + ")"};
}

ConnectionTestResult WebDavClient::testConnection() const {
  const std::string address = withoutOneTrailingSlash(config_.baseUrl) + nextcloudUserPath(config_.username);
  try {
    const HttpResponse response =
        send("PROPFIND", address, {{"Content-Type", "application/xml"}, {"Depth", "0"}}, kConnectionTestBody);
    return connectionTestResultFor(response.status);
  } catch (const HttpTransportError&) {
    return {false, "Impossible de joindre le serveur — vérifiez l'URL et la connexion"};
  } catch (const CredentialsEncodingError& error) {
    return {false, std::string(CredentialsEncodingError::name) + ": " + error.what()};
  } catch (const std::exception& error) {
    return {false, std::string("Error: ") + error.what()};
  }
}

}  // namespace brivane::sync
