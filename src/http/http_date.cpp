#include "http/http_date.hpp"

#include <curl/curl.h>

#include <string>

namespace brivane {

std::optional<std::int64_t> parseHttpDate(std::string_view text) {
  // libcurl's reader knows every form HTTP servers write. It answers -1 for a text it cannot
  // read, which also stands for the last second of 1969: no server file is dated then.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string terminated(text);
  const time_t seconds = curl_getdate(terminated.c_str(), nullptr);
  if (seconds == -1) return std::nullopt;
  return static_cast<std::int64_t>(seconds) * 1000;
}

}  // namespace brivane
