/*
 * Sends HTTP requests through a libcurl easy handle that an HttpSession keeps and reuses behind a
 * mutex. For each send the handle is reset, options are set from the request, body and headers are
 * collected by two callbacks into the response, and the handle's pointers to call-local buffers
 * are cleared afterwards. Transport failures become HttpTransportError naming an address stripped
 * of credentials and query; any HTTP status is returned as is. curl's global initialisation runs
 * once per process, before the first request.
 */
#include "common/http_client.hpp"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace brivane {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// call_once makes the global initialisation run once even when several sessions send their first
// request at the same time.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address as it may appear in a message: scheme, host, port and path only, so that neither
// user information nor a query (which may hold a key) ever reaches an error text.
std::string addressForMessages(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                              CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return "(unreadable address)";
  }
  curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_OPTIONS, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
  char* text = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return "(unreadable address)";
  std::string result(text);
  curl_free(text);
  return result;
}

// curl aborts the transfer if a write callback returns fewer bytes than it was given, so the full
// count is returned.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string trimmed(std::string_view text) {
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  // Example: "  text/xml\r\n" gives "text/xml"; a line of only spaces gives an empty string.
  return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

// One header line of the answer; the status line and the blank end line carry no colon. A new
// status line (after a 100 Continue) starts the list afresh.
size_t appendHeader(char* data, size_t size, size_t count, void* target) {
  auto& headers = *static_cast<std::vector<std::pair<std::string, std::string>>*>(target);
  const std::string_view line(data, size * count);
  // Example: "HTTP/1.1 100 Continue" and then "HTTP/1.1 200 OK" each clear the list, so only the
  // final answer's fields remain.
  if (line.rfind("HTTP/", 0) == 0) headers.clear();
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    // Names are lowered so that header() can compare them exactly whatever case the server used.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    headers.emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

void check(CURLcode code, const char* what) {
  if (code != CURLE_OK) {
    throw HttpTransportError(std::string("HTTP client setup failed (") + what + "): " + curl_easy_strerror(code));
  }
}

std::unique_ptr<curl_slist, HeaderListDeleter> headerList(const HttpRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* longer = curl_slist_append(list, line.c_str());
    // curl_slist_append leaves the old list intact when it fails, so the list built so far is
    // freed here before throwing.
    if (!longer) {
      curl_slist_free_all(list);
      throw std::bad_alloc();
    }
    list = longer;
  }
  return std::unique_ptr<curl_slist, HeaderListDeleter>(list);
}

void setOptions(CURL* handle, const HttpRequest& request, curl_slist* headers, HttpResponse* response,
                char* errorBuffer) {
  check(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer), "error buffer");
  check(curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str()), "address");
  check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
  check(curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "https"), "default protocol");
  // Redirects stay off and both certificate checks stay on for every request; NOSIGNAL keeps curl
  // from using signals for its time limits.
  check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L), "redirects");
  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L), "certificate check");
  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L), "host name check");
  check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L), "signals");
  check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.limits.connect.count())),
        "connect time limit");
  // A transfer moving less than one byte per second for limits.stall seconds is ended as a
  // timeout.
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L), "stall limit");
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.stall.count())),
        "stall limit");
  check(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers), "headers");
  check(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody), "body reader");
  check(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response->body), "body reader");
  check(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, appendHeader), "header reader");
  check(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response->headers), "header reader");
  // GET is curl's default; any other method is sent by name, which also replaces the POST that
  // setting a body would otherwise imply.
  if (request.method != "GET") {
    check(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str()), "method");
  }
  if (request.body) {
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())),
          "body size");
    // curl reads the body from the request's own storage during the transfer, which the caller's
    // reference keeps alive until send returns.
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data()), "body");
  }
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view lowerCaseName) const {
  // Searched in received order, so the first field of that name wins; the argument must already be
  // lower case to match.
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName) return value;
  }
  return std::nullopt;
}

// The easy handle keeps its connection cache between requests; its options are set afresh for
// each one.
struct HttpSession::Handle {
  std::unique_ptr<CURL, EasyDeleter> easy;
};

HttpSession::HttpSession() : handle_(std::make_unique<Handle>()) {}

HttpSession::~HttpSession() = default;

HttpResponse HttpSession::send(const HttpRequest& request) {
  initialiseCurlOnce();
  // The lock serialises requests, since the one easy handle runs one transfer at a time.
  const std::lock_guard lock(mutex_);
  // Created on the first send and kept for later ones, along with its connection cache.
  if (!handle_->easy) handle_->easy.reset(curl_easy_init());
  CURL* handle = handle_->easy.get();
  if (!handle) throw HttpTransportError("HTTP client could not start");
  // Clears the previous request's options but keeps open connections, which is why every option is
  // set again below.
  curl_easy_reset(handle);
  const auto headers = headerList(request);
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  setOptions(handle, request, headers.get(), &response, errorBuffer);

  const CURLcode result = curl_easy_perform(handle);
  // The handle must not keep pointers to this call's buffers.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  if (result != CURLE_OK) {
    // curl's detailed message is used when it wrote one; otherwise the generic text for the result
    // code.
    const std::string detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    throw HttpTransportError(request.method + " " + addressForMessages(request.url) + ": " + detail);
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

// A temporary session, so its connection closes when the session is destroyed after this one
// request.
HttpResponse sendHttpRequest(const HttpRequest& request) { return HttpSession().send(request); }

}  // namespace brivane
