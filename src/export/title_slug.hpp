#pragma once
// The slug of an entry's title in export file names: "Été à Paris !" gives "été-à-paris-".
#include <string>

namespace brivane::exporting {

// Lower-cased (full Unicode mapping), every run of characters outside a-z, 0-9 and the French
// accented letters replaced by one "-", cut to 40 characters; "sans-titre" for an empty title.
std::string titleSlug(const std::string& title);

}  // namespace brivane::exporting
