#pragma once
// The fixed configuration the host starts from. A constant of the program: nothing reads it
// from a file, the command line or the environment.
#include <string_view>

#include "common/product.hpp"

namespace brivane::host {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int minWidth;
  int minHeight;
};

struct HostConfig {
  std::string_view productName;
  std::string_view version;
  // Names the data folder; must never change, or the journal kept under it is no longer found.
  std::string_view applicationId;
  WindowConfig window;
  // The 32 × 32 window icon is drawn from this interface file (the favicon drawing).
  std::string_view iconAsset;
};

inline constexpr HostConfig kHostConfig{
    .productName = kProductName,
    .version = kProductVersion,
    .applicationId = "app.brivane.journal",
    .window = {.label = "main", .title = "Brivane", .width = 1280, .height = 800, .minWidth = 900, .minHeight = 600},
    .iconAsset = "/favicon.svg",
};

// The application origin; the page and every API call live under it.
inline constexpr std::string_view kAppScheme = "brivane";
inline constexpr std::string_view kAppOrigin = "brivane://app";

}  // namespace brivane::host
