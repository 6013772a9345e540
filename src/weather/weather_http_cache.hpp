#pragma once
// The weather service's recent answers, so that a lookup made without network can still be
// answered from an earlier answer to the same request. Network first: the cache answers only
// when the request itself fails. Kept in a file of the data folder across restarts.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/http_client.hpp"

namespace brivane::weather {

class WeatherHttpCache {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds since the Unix epoch

  static constexpr std::size_t kMaxAddresses = 10;
  static constexpr std::int64_t kMaxAgeMs = 3600 * 1000;

  // file: where the answers are kept (created when the first answer is stored).
  explicit WeatherHttpCache(std::filesystem::path file, Clock clock = systemClock);

  // Sends the request. A 200 answer is stored under the request's full address (replacing an
  // earlier one); answers of other statuses are returned and not stored. When the request fails
  // (HttpTransportError), the stored answer for the same address is returned if its Date header
  // is at most an hour old (or it has none); otherwise the failure goes on to the caller.
  HttpResponse send(const HttpRequest& request);

  static std::int64_t systemClock();

 private:
  struct Stored {
    std::string key;  // a digest of the address: the address carries the service's key
    std::int64_t usedAt = 0;
    std::optional<std::string> date;
    std::string body;
  };

  void store(const std::string& key, const HttpResponse& response);
  std::optional<HttpResponse> storedAnswer(const std::string& key);
  void trim(std::int64_t now);
  void load();
  void save() const;

  std::filesystem::path file_;
  Clock clock_;
  std::mutex mutex_;
  std::vector<Stored> entries_;  // most recently stored or used first
};

}  // namespace brivane::weather
