#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brivane {

// Decodes %XX escapes (either letter case). None when an escape is malformed or the decoded
// bytes are not valid UTF-8, so that callers never act on a half-decoded text.
std::optional<std::string> percentDecodeUtf8(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace brivane
