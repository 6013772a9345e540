#pragma once
// The weather service's condition icons, fetched once and kept in the data folder, so that the
// editor shows an entry's icon from the application's own origin, offline too.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace brivane::weather {

class WeatherIcons {
 public:
  // folder: where the icons are kept; imageBaseUrl: the host serving "/img/wn/{code}.png".
  WeatherIcons(std::filesystem::path folder, std::string imageBaseUrl);

  // A condition code as the service gives them ("01d"): letters and digits only, so that a code
  // from a synchronised entry can name neither another file nor another address.
  static bool isIconCode(std::string_view code);

  // The PNG bytes of the code's icon, from the folder, or fetched and kept; none when the code
  // is not one or the image host does not deliver it.
  std::optional<std::string> icon(std::string_view code);

 private:
  std::filesystem::path folder_;
  std::string imageBaseUrl_;
  std::mutex fetching_;  // one fetch at a time: the page asks for the same icon in bursts
};

}  // namespace brivane::weather
