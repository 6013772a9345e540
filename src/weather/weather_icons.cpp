/*
 * Serves condition icons by code from a folder. A missing icon is fetched once from the image host
 * and written through a side file. Codes are checked before they form any path or address. A mutex
 * holds the whole read-or-fetch step, so concurrent requests for one code fetch it only once.
 */
#include "weather/weather_icons.hpp"

#include <fstream>
#include <iterator>

#include "http/http_client.hpp"
#include "weather/lookup.hpp"

namespace brivane::weather {
namespace {

constexpr std::size_t kMaxIconBytes = 1024 * 1024;

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written whole to a side file and renamed, so a kept icon is never half a file.
void keep(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  // The folder is created on the first keep. If creation fails, that shows up as the write failing
  // below, and the icon is simply not kept.
  std::filesystem::create_directories(path.parent_path(), ignored);
  const auto partial = std::filesystem::path(path).concat(".partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return;  // not kept: fetched again next time
  }
  std::filesystem::rename(partial, path, ignored);
}

}  // namespace

WeatherIcons::WeatherIcons(std::filesystem::path folder, std::string imageBaseUrl)
    : folder_(std::move(folder)), imageBaseUrl_(std::move(imageBaseUrl)) {}

bool WeatherIcons::isIconCode(std::string_view code) {
  if (code.empty() || code.size() > 16) return false;
  for (const char c : code) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::optional<std::string> WeatherIcons::icon(std::string_view code) {
  if (!isIconCode(code)) return std::nullopt;
  // Only a checked code gets here, so the file name cannot carry a slash or a dot segment out of
  // folder_.
  const std::filesystem::path path = folder_ / (std::string(code) + ".png");
  const std::lock_guard lock(fetching_);
  if (auto kept = readFile(path)) return kept;
  HttpRequest request;
  request.method = "GET";
  request.url = imageBaseUrl_ + "/img/wn/" + std::string(code) + ".png";
  request.limits = kLookupTimeLimits;
  try {
    HttpResponse response = sendHttpRequest(request);
    // A non-200 answer, an empty body, or a body over 1 MiB gives none and is not kept, so a later
    // call tries again.
    if (response.status != 200 || response.body.empty() || response.body.size() > kMaxIconBytes) return std::nullopt;
    keep(path, response.body);
    return std::move(response.body);
  } catch (const HttpTransportError&) {
    return std::nullopt;  // offline: the editor shows the entry without its icon this time
  }
}

}  // namespace brivane::weather
