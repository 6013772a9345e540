#include "http/http_client.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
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

std::string trimmed(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// What one request gathers while it runs.
struct Transfer {
  HttpResponse* response;
  std::uint64_t maxAnswerBytes;
  bool tooLarge = false;     // a 2xx body passed maxAnswerBytes: cut off
  bool refusalCut = false;   // another status's body reached kRefusalBodyBytes: the rest unread
};

// The certificate check's state. It lives as long as the session's connections, whose TLS
// contexts point to it, so that a check on a kept connection never reads a request gone by.
struct CertificateCheck {
  std::optional<std::string> pinned;
  std::optional<std::string> refusedFingerprint;  // the leaf of a chain no trusted authority vouches for
};

long statusOfLine(std::string_view line) {
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  for (std::size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

bool isSuccess(long status) { return status >= 200 && status < 300; }

// One header line as curl hands it over. A status line starts the headers afresh, so that only
// the final answer's headers are kept (not those of a 100 Continue before it).
size_t collectHeader(char* data, size_t size, size_t count, void* target) {
  HttpResponse& response = *static_cast<Transfer*>(target)->response;
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    response.headers.clear();
    response.status = statusOfLine(line);
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

// Returning less than was handed over ends the transfer: an answer is never held beyond its bound.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  Transfer& transfer = *static_cast<Transfer*>(target);
  std::string& body = transfer.response->body;
  const std::size_t bytes = size * count;
  if (isSuccess(transfer.response->status)) {
    if (body.size() + bytes > transfer.maxAnswerBytes) {
      transfer.tooLarge = true;
      return 0;
    }
    body.append(data, bytes);
    return bytes;
  }
  body.append(data, std::min(bytes, kRefusalBodyBytes - body.size()));
  if (body.size() < kRefusalBodyBytes) return bytes;
  transfer.refusalCut = true;
  return 0;
}

std::string fingerprintOf(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

int checkIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

bool isNameMismatch(int error) {
  return error == X509_V_ERR_HOSTNAME_MISMATCH || error == X509_V_ERR_IP_ADDRESS_MISMATCH ||
         error == X509_V_ERR_EMAIL_MISMATCH;
}

// OpenSSL's verdict on each certificate of the chain. A chain the system's authorities refuse is
// accepted only when its server certificate is exactly the pinned one; its fingerprint is kept
// either way so that the refusal can name it. curl checks the host name itself afterwards, and a
// name mismatch is never excused here.
int verifyCertificate(int preverified, X509_STORE_CTX* store) {
  if (preverified) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* check = ssl ? static_cast<CertificateCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), checkIndex())) : nullptr;
  if (!check || isNameMismatch(X509_STORE_CTX_get_error(store))) return 0;
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store);
  X509* leaf = chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : X509_STORE_CTX_get0_cert(store);
  const std::string fingerprint = fingerprintOf(leaf);
  if (!fingerprint.empty() && check->pinned == fingerprint) {
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  check->refusedFingerprint = fingerprint;
  return 0;
}

// curl hands over each connection's TLS context before the handshake.
CURLcode prepareTls(CURL*, void* context, void* check) {
  auto* tls = static_cast<SSL_CTX*>(context);
  if (SSL_CTX_set_ex_data(tls, checkIndex(), check) != 1) return CURLE_SSL_CERTPROBLEM;
  SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, verifyCertificate);
  return CURLE_OK;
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
    if (!longer) {
      curl_slist_free_all(list);
      throw std::bad_alloc();
    }
    list = longer;
  }
  return std::unique_ptr<curl_slist, HeaderListDeleter>(list);
}

void setOptions(CURL* handle, const HttpRequest& request, curl_slist* headers, Transfer* transfer,
                CertificateCheck* certificates, char* errorBuffer) {
  check(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer), "error buffer");
  check(curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str()), "address");
  check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
  check(curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "https"), "default protocol");
  check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L), "redirects");
  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L), "certificate check");
  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L), "host name check");
  check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L), "signals");
  check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.limits.connect.count())),
        "connect time limit");
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, request.limits.slowBytesPerSecond), "speed floor");
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.slowFor.count())),
        "speed floor");
  check(curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.limits.total.count())), "total time limit");
  check(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers), "headers");
  check(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, collectHeader), "header reader");
  check(curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer), "header reader");
  check(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody), "body reader");
  check(curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer), "body reader");
  // An announced length over the bound refuses the answer before its body is read.
  check(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes)),
        "answer size limit");
  check(curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, prepareTls), "certificate check");
  check(curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, certificates), "certificate check");
  if (request.method != "GET") {
    check(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str()), "method");
  }
  if (request.body) {
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())),
          "body size");
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data()), "body");
  }
}

[[noreturn]] void throwTransportError(CURL* handle, const HttpRequest& request, CURLcode result,
                                     const Transfer& transfer, const CertificateCheck& certificates,
                                     const char* errorBuffer) {
  const std::string prefix = request.method + " " + addressForMessages(request.url) + ": ";
  if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    throw HttpAnswerTooLarge(prefix + "answer larger than " + std::to_string(request.maxAnswerBytes) + " bytes",
                             request.maxAnswerBytes);
  }
  const std::string detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
  if (result == CURLE_PEER_FAILED_VERIFICATION) {
    throw HttpCertificateRefused(prefix + detail, certificates.refusedFingerprint);
  }
  // A connection that was never made is unreachable rather than slow.
  curl_off_t connected = 0;
  curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
  if (result == CURLE_OPERATION_TIMEDOUT && connected > 0) throw HttpTooSlow(prefix + detail);
  throw HttpTransportError(prefix + detail);
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

// The easy handle keeps its connection cache between requests; its options are set afresh for
// each one. The certificate check is declared first so that it outlives the connections.
struct HttpSession::Handle {
  CertificateCheck certificates;
  std::unique_ptr<CURL, EasyDeleter> easy;
};

HttpSession::HttpSession() : handle_(std::make_unique<Handle>()) {}

HttpSession::~HttpSession() = default;

HttpResponse HttpSession::send(const HttpRequest& request) {
  initialiseCurlOnce();
  const std::lock_guard lock(mutex_);
  if (!handle_->easy) handle_->easy.reset(curl_easy_init());
  CURL* handle = handle_->easy.get();
  if (!handle) throw HttpTransportError("HTTP client could not start");
  curl_easy_reset(handle);
  const auto headers = headerList(request);
  HttpResponse response;
  Transfer transfer{.response = &response, .maxAnswerBytes = request.maxAnswerBytes};
  handle_->certificates = {.pinned = request.pinnedCertificate, .refusedFingerprint = std::nullopt};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  setOptions(handle, request, headers.get(), &transfer, &handle_->certificates, errorBuffer);

  const CURLcode result = curl_easy_perform(handle);
  // The handle must not keep pointers to this call's buffers.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  // A refusal's body cut short, or announced too large to read, still leaves its status to report.
  const bool refusalCut = (result == CURLE_WRITE_ERROR && transfer.refusalCut) ||
                          (result == CURLE_FILESIZE_EXCEEDED && response.status != 0 && !isSuccess(response.status));
  if (result != CURLE_OK && !refusalCut) {
    throwTransportError(handle, request, result, transfer, handle_->certificates, errorBuffer);
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

HttpResponse sendHttpRequest(const HttpRequest& request) { return HttpSession().send(request); }

}  // namespace brivane
