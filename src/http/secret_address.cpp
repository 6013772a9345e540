/*
 * Parses an address with curl's URL API and reads its parts, to decide whether a secret may go
 * there and to name its server. Both public functions go through parsed(), so each reads a
 * scheme-less address the same way, and lowerCasePart lower-cases every part and reads an absent
 * part as empty.
 */
#include "http/secret_address.hpp"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace brivane {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, UrlDeleter>;

ParsedUrl parsed(std::string_view address) {
  ParsedUrl url(curl_url());
  const std::string text(address);
  // CURLU_NON_SUPPORT_SCHEME lets an address with a scheme curl cannot fetch still parse, so it is
  // refused as clearText rather than as unreadable.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
                  CURLUE_OK) {
    return nullptr;
  }
  return url;
}

std::string lowerCasePart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  // No user or password comes back empty, which the user-info check below takes as absent.
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
  std::string result(text);
  curl_free(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// curl resolves "localhost" and every name under it to the loopback address without asking DNS.
bool isLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost" || host.ends_with(".localhost");
}

}  // namespace

std::optional<AddressRefusal> secretAddressRefusal(std::string_view address) {
  const ParsedUrl url = parsed(address);
  if (!url) return AddressRefusal::unreadable;
  if (!lowerCasePart(url.get(), CURLUPART_USER).empty() || !lowerCasePart(url.get(), CURLUPART_PASSWORD).empty()) {
    return AddressRefusal::userInfo;
  }
  const std::string scheme = lowerCasePart(url.get(), CURLUPART_SCHEME);
  if (scheme == "https") return std::nullopt;
  if (scheme == "http" && isLoopback(lowerCasePart(url.get(), CURLUPART_HOST))) return std::nullopt;
  return AddressRefusal::clearText;
}

std::optional<std::string> serverOfAddress(std::string_view address) {
  const ParsedUrl url = parsed(address);
  if (!url) return std::nullopt;
  return lowerCasePart(url.get(), CURLUPART_SCHEME) + "://" + lowerCasePart(url.get(), CURLUPART_HOST) + ":" +
         lowerCasePart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

}  // namespace brivane
