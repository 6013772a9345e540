/*
 * Builds each address from the configured base, the per-user WebDAV path and the program's folder,
 * and sends it through the client's HTTP session with Authorization first, the method's answer
 * limit and any pinned fingerprint. request and requestUrl turn a status the caller did not list
 * into WebDAVError; the public operations only choose statuses, headers and bodies on top of them.
 * withOwnConnection copies everything but the session. testConnection alone catches failures and
 * reports them in its result.
 */
#include "sync/webdav_client.hpp"

#include <algorithm>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/percent_encode.hpp"
#include "common/user_texts.hpp"
#include "http/http_date.hpp"
#include "sync/auth_header.hpp"
#include "sync/sync_address.hpp"
#include "sync/sync_error_text.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kFolderName = "/Brivane";

// Asks only for modification date, size, ETag and resource type; with Depth 1 in list, the server
// answers for the folder and its direct children.
constexpr const char* kListingBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<propfind xmlns=\"DAV:\">\n"
    "  <prop>\n"
    "    <getlastmodified/>\n"
    "    <getcontentlength/>\n"
    "    <getetag/>\n"
    "    <resourcetype/>\n"
    "  </prop>\n"
    "</propfind>";

// One cheap property at Depth 0: only the answer's status is used.
constexpr const char* kConnectionTestBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<propfind xmlns=\"DAV:\"><prop><displayname/></prop></propfind>";

std::string withoutOneTrailingSlash(std::string_view address) {
  // Removes one slash so that the DAV path, which begins with "/", joins the base without doubling
  // it.
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

std::string nextcloudUserPath(const std::string& username) {
  // The user name is encoded as a single segment, so a "/" or a space in it cannot change the
  // path.
  return "/remote.php/dav/files/" + percentEncodeUriComponent(username);
}

// The address test is on the text as typed, case-sensitive: only an address that names owncloud
// and not nextcloud gets ownCloud's legacy path.
std::string davPathFor(const WebDavConfig& config) {
  // A configured path is used as is: it is joined to the base with no slash added.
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

// Each segment of a path percent-encoded; the slashes between segments kept.
std::string encodedPath(std::string_view path) {
  std::string encoded;
  std::size_t start = 0;
  // Running while start ≤ size keeps the empty segment after a trailing slash: "/photos/" stays
  // "/photos/", and "/entries/a b.json" becomes "/entries/a%20b.json", the leading empty segment
  // giving the first "/".
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    encoded += percentEncodeUriComponent(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    encoded += '/';
    start = slash + 1;
  }
  return encoded;
}

std::string asFolder(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

}  // namespace

// pinnedCertificate_ and rootPath_ read config_, not the moved-from config; this holds because
// config_ is declared before them and members are initialised in declaration order.
WebDavClient::WebDavClient(WebDavConfig config, HttpTimeLimits limits,
                           std::optional<ServerCertificate> trustedCertificate)
    : config_(std::move(config)),
      limits_(limits),
      pinnedCertificate_(pinnedCertificateFor(trustedCertificate, config_.baseUrl)),
      rootPath_(withoutOneTrailingSlash(config_.baseUrl) + davPathFor(config_) + kFolderName),
      session_(std::make_shared<HttpSession>()) {}

WebDavClient WebDavClient::withOwnConnection() const {
  // A plain copy would share the session pointer; replacing it gives the copy its own HttpSession
  // with the same configuration and pinned fingerprint.
  WebDavClient copy = *this;
  copy.session_ = std::make_shared<HttpSession>();
  return copy;
}

std::string WebDavClient::authHeader() const { return basicAuthHeader(config_.username, config_.password); }

HttpResponse WebDavClient::send(const std::string& method, const std::string& url,
                                std::vector<std::pair<std::string, std::string>> headers, std::optional<std::string> body,
                                const AnswerLimit& limit) const {
  // Checked on every send, so a refused address sends nothing, testConnection included.
  checkSyncAddress(config_.baseUrl);
  headers.insert(headers.begin(), {"Authorization", authHeader()});
  HttpTimeLimits limits = limits_;
  // Only the total time comes from the answer limit; connection and speed limits stay the
  // client's.
  limits.total = limit.total;
  return session_->send({.method = method,
                         .url = url,
                         .headers = std::move(headers),
                         .body = std::move(body),
                         .limits = limits,
                         .maxAnswerBytes = limit.maxBytes,
                         .pinnedCertificate = pinnedCertificate_});
}

std::string WebDavClient::urlOf(const std::string& path) const { return rootPath_ + encodedPath(path); }

HttpResponse WebDavClient::requestUrl(const std::string& method, const std::string& url, const std::string& path,
                                      const RequestOptions& options) const {
  // The answer limit is chosen from the method and the unencoded path, while the request goes to
  // url.
  HttpResponse response = send(method, url, options.headers, options.body, answerLimitFor(method, path));
  if (!accepts(options.expectStatus, response.status)) {
    throw WebDAVError(response.status, method, path, response.body);
  }
  return response;
}

HttpResponse WebDavClient::request(const std::string& method, const std::string& path,
                                   const RequestOptions& options) const {
  return requestUrl(method, urlOf(path), path, options);
}

void WebDavClient::mkdir(const std::string& path) const {
  requestUrl("MKCOL", asFolder(urlOf(path)), path, accepting({200, 201, 405}));
}

void WebDavClient::mkdirRoot() const {
  // The root is sent directly, with no relative path to encode; a refusal is reported with path
  // "/" and an empty body.
  const HttpResponse response = send("MKCOL", asFolder(rootPath_), {}, std::nullopt, kStatusLimit);
  if (!accepts({200, 201, 405}, response.status)) throw WebDAVError(response.status, "MKCOL", "/", "");
}

void WebDavClient::ensureStructure() const {
  // The order matters: a subfolder can be made only inside an existing folder, since MKCOL creates
  // no parents.
  mkdirRoot();
  mkdir("/entries");
  mkdir("/photos");
}

std::optional<std::string> WebDavClient::putJSON(const std::string& path, const nlohmann::ordered_json& value,
                                                 std::vector<std::pair<std::string, std::string>> conditions) const {
  conditions.insert(conditions.begin(), {"Content-Type", "application/json; charset=utf-8"});
  const HttpResponse response =
      request("PUT", path, {.expectStatus = {200, 201, 204}, .headers = std::move(conditions), .body = writeJson(value, 2)});
  return response.header("etag");
}

void WebDavClient::putBlob(const std::string& path, std::string_view bytes, std::string_view mediaType,
                           std::vector<std::pair<std::string, std::string>> conditions) const {
  // An empty media type falls back to application/octet-stream; unlike putJSON, no ETag is
  // returned.
  conditions.insert(conditions.begin(), {"Content-Type", mediaType.empty() ? "application/octet-stream" : std::string(mediaType)});
  request("PUT", path, {.expectStatus = {200, 201, 204}, .headers = std::move(conditions), .body = std::string(bytes)});
}

std::optional<HttpResponse> WebDavClient::getFile(const std::string& path) const {
  // 404 is accepted and turned into none, so a missing file raises no exception for getFile,
  // getBlob or getJSON.
  HttpResponse response = request("GET", path, accepting({200, 404}));
  if (response.status == 404) return std::nullopt;
  return response;
}

std::optional<std::string> WebDavClient::getBlob(const std::string& path) const {
  std::optional<HttpResponse> response = getFile(path);
  if (!response) return std::nullopt;
  return std::move(response->body);
}

std::optional<nlohmann::ordered_json> WebDavClient::getJSON(const std::string& path) const {
  const auto body = getBlob(path);
  if (!body) return std::nullopt;
  return parseJson(*body);
}

void WebDavClient::deleteFile(const std::string& path) const {
  // 404 is accepted, so deleting a file that is already gone succeeds.
  request("DELETE", path, accepting({200, 204, 404}));
}

std::vector<RemoteItem> WebDavClient::list(const std::string& path) const {
  // The folder address, with its final slash, is the one parseMultistatus receives too.
  const std::string url = asFolder(urlOf(path));
  const HttpResponse response =
      requestUrl("PROPFIND", url, path,
                 {.expectStatus = {207},
                  .headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}},
                  .body = kListingBody});
  std::vector<RemoteItem> items = parseMultistatus(response.body, url);
  // With a Date header, each item's listedAt becomes its parsed time, or none if it cannot be
  // read; without the header, listedAt stays as parseMultistatus set it.
  if (const auto date = response.header("date")) {
    const std::optional<std::int64_t> listedAt = parseHttpDate(*date);
    for (RemoteItem& item : items) item.listedAt = listedAt;
  }
  return items;
}

ConnectionTestResult connectionTestResultFor(long status) {
  // Status 0 means an answer with no status and is reported as a cross-origin refusal; 200 and 207
  // both pass; any unlisted status gets the generic server error text.
  if (status == 401) return {false, texts::sync::kPasswordRefused};
  if (status == 403) return {false, texts::sync::kForbidden};
  if (status == 0) return {false, texts::sync::kCorsError};
  if (status == 200 || status == 207) return {true, std::nullopt};
  if (status == 507) return {false, texts::sync::kServerFull};
  return {false, texts::sync::serverError(status)};
}

ConnectionTestResult WebDavClient::testConnection() const {
  // The test targets the WebDAV root without the program's folder, so it works before
  // ensureStructure has run. It goes through send, not requestUrl, so every status reaches
  // connectionTestResultFor instead of throwing.
  const std::string address = withoutOneTrailingSlash(config_.baseUrl) + davPathFor(config_);
  try {
    const HttpResponse response = send("PROPFIND", address, {{"Content-Type", "application/xml"}, {"Depth", "0"}},
                                       kConnectionTestBody, kStatusLimit);
    return connectionTestResultFor(response.status);
  } catch (const HttpCertificateRefused& error) {
    return {false, syncErrorText(std::current_exception()), offeredCertificate(config_.baseUrl, error.fingerprint())};
  } catch (const HttpTransportError&) {
    return {false, syncErrorText(std::current_exception())};
  } catch (const SyncAddressRefused& error) {
    return {false, error.what()};
  } catch (const CredentialsEncodingError& error) {
    return {false, std::string(CredentialsEncodingError::name) + ": " + error.what()};
  } catch (const std::exception& error) {
    return {false, std::string("Error: ") + error.what()};
  }
}

}  // namespace brivane::sync
