#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace brivane {

// Reads an HTTP date (such as "Sun, 14 Dec 2025 09:05:07 GMT", or the older RFC 850 and asctime
// forms) as milliseconds since the Unix epoch. None when the text is not such a date.
std::optional<std::int64_t> parseHttpDate(std::string_view text);

}  // namespace brivane
