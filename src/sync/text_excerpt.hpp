#pragma once
// Text from a server (an error page, a parser's message quoting a file) as the sync may show and
// keep it: valid UTF-8, short, on one line.
#include <cstddef>
#include <string>
#include <string_view>

namespace brivane::sync {

// The first maxCharacters characters of bytes, invalid UTF-8 sequences (and NUL) replaced by
// U+FFFD and white space runs made one space, then "…" when there was more.
std::string textExcerpt(std::string_view bytes, std::size_t maxCharacters);

}  // namespace brivane::sync
