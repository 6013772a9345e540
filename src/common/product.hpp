#pragma once
// The product's name and version, as the window, the API and the package report them.
#include <string_view>

namespace brivane {

inline constexpr std::string_view kProductName = "Brivane";
inline constexpr std::string_view kProductVersion = "0.1.0";

}  // namespace brivane
