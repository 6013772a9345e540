#pragma once
// The photo records of the complete archive's document: where an import takes a photo's name and
// the time it was added. Archives made before the document held them have none.
#include <map>
#include <string>
#include <string_view>

#include "store/records.hpp"

namespace brivane::importing {

// The "photos" list of the document, by id, without pictures; empty when it has none. Throws
// ImportRefused, naming the record, when one is not a photo record.
std::map<std::string, store::Photo> readArchivePhotoRecords(std::string_view document);

}  // namespace brivane::importing
