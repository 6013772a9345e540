#pragma once
// Sets the process's time zone (TZ) for one test and restores the previous one afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace brivane::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    if (const char* current = std::getenv("TZ")) previous_ = current;
    apply(zone);
  }
  ~ScopedTimeZone() {
    if (previous_) {
      apply(*previous_);
    } else {
      unsetenv("TZ");
      tzset();
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  static void apply(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    tzset();  // localtime_r reads TZ only when told to
  }
  std::optional<std::string> previous_;
};

}  // namespace brivane::testing
