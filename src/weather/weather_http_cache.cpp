/*
 * Wraps HTTP sending with a small on-disk fallback. Each 200 answer is stored under a SHA-256
 * digest of its URL. When sending throws a transport error, the stored body for that digest is
 * served if it is recent enough. Entries stay ordered most recently stored or used first, are
 * trimmed by age and count, and are rewritten to the file after every change, with the mutex
 * guarding the list.
 */
#include "weather/weather_http_cache.hpp"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/parse_json.hpp"
#include "http/http_date.hpp"

namespace brivane::weather {
namespace {

std::string addressDigest(const std::string& url) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, url.data(), static_cast<gssize>(url.size()));
  std::string text(digest);
  g_free(digest);
  return text;
}

}  // namespace

WeatherHttpCache::WeatherHttpCache(std::filesystem::path file, Clock clock) : file_(std::move(file)), clock_(std::move(clock)) {
  load();
}

std::int64_t WeatherHttpCache::systemClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

HttpResponse WeatherHttpCache::send(const HttpRequest& request) {
  const std::string key = addressDigest(request.url);
  try {
    HttpResponse response = sendHttpRequest(request);
    // Only a 200 is stored. A 404 or a 500 is passed on to the caller and leaves any earlier
    // stored answer in place.
    if (response.status == 200) store(key, response);
    return response;
  } catch (const HttpTransportError&) {
    // Only transport failures fall back to the stored answer. When none is found, or it is too
    // old, the original failure is rethrown.
    if (auto stored = storedAnswer(key)) return *stored;
    throw;
  }
}

void WeatherHttpCache::store(const std::string& key, const HttpResponse& response) {
  const std::lock_guard lock(mutex_);
  // Dropping the old entry first keeps one entry per key. Inserting at the front keeps the list
  // newest first, so trim can cut the tail.
  std::erase_if(entries_, [&](const Stored& entry) { return entry.key == key; });
  const std::int64_t now = clock_();
  entries_.insert(entries_.begin(), Stored{key, now, response.header("Date"), response.body});
  trim(now);
  save();
}

std::optional<HttpResponse> WeatherHttpCache::storedAnswer(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_();
  trim(now);  // what is older than the hour is no longer kept, whatever its Date header says
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Stored& entry) { return entry.key == key; });
  if (found == entries_.end()) return std::nullopt;
  if (found->date) {
    const auto date = parseHttpDate(*found->date);
    // Two ages are checked: the hour since last use (in trim) and the hour since the server's Date
    // header. An entry used five minutes ago but dated ninety minutes ago is refused here, while
    // it stays in the list.
    if (date && now - *date > kMaxAgeMs) {
      save();
      return std::nullopt;
    }
  }
  // A served entry moves to the front with a fresh usedAt, so a hit renews both its hour and its
  // place among the kept addresses.
  Stored used = std::move(*found);
  entries_.erase(found);
  used.usedAt = now;
  HttpResponse answer{200, {}, used.body};
  if (used.date) answer.headers.emplace_back("Date", *used.date);
  entries_.insert(entries_.begin(), std::move(used));
  save();
  return answer;
}

void WeatherHttpCache::trim(std::int64_t now) {
  std::erase_if(entries_, [&](const Stored& entry) { return now - entry.usedAt > kMaxAgeMs; });
  // Because of the list's order, resizing keeps the kMaxAddresses entries most recently stored or
  // used.
  if (entries_.size() > kMaxAddresses) entries_.resize(kMaxAddresses);
}

// The cache only saves work: a missing or unreadable file starts it empty.
void WeatherHttpCache::load() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  try {
    const nlohmann::json json = parseJson<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
    for (const auto& item : json.at("answers")) {
      Stored entry{item.at("key").get<std::string>(), item.at("usedAt").get<std::int64_t>(), std::nullopt,
                   item.at("body").get<std::string>()};
      if (item.contains("date")) entry.date = item.at("date").get<std::string>();
      entries_.push_back(std::move(entry));
    }
    // Sorting by usedAt, newest first, restores the order that trimming relies on. The stable sort
    // keeps the file's order for equal times.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Stored& a, const Stored& b) { return a.usedAt > b.usedAt; });
  } catch (const std::exception&) {  // not JSON, nested too deep, or not the cache's form
    entries_.clear();
  }
}

// Written to a side file and renamed over the old one, so a crash leaves one or the other whole.
void WeatherHttpCache::save() const {
  nlohmann::json answers = nlohmann::json::array();
  for (const auto& entry : entries_) {
    nlohmann::json item{{"key", entry.key}, {"usedAt", entry.usedAt}, {"body", entry.body}};
    if (entry.date) item["date"] = *entry.date;
    answers.push_back(std::move(item));
  }
  const auto partial = std::filesystem::path(file_).concat(".partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"answers", answers}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!out) return;  // a full disk loses the cache's copy, never a lookup
  }
  std::error_code ignored;
  std::filesystem::rename(partial, file_, ignored);
}

}  // namespace brivane::weather
