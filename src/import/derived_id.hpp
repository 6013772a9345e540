#pragma once
#include <string>
#include <string_view>

namespace brivane::importing {

// An id in the journal's form (UUID version 4 layout, 36 lower-case characters) derived from a
// text: a record the file gives no id (a Markdown entry, a photo missing from its entry's list)
// gets the same id at every import of the same file, so importing it again adds nothing.
std::string derivedId(std::string_view seed);

}  // namespace brivane::importing
