/*
 * Joins two photo id lists, first and then second, skipping deleted ids and any id already taken.
 */
#include "sync/sync_photos.hpp"

#include <algorithm>

namespace brivane::sync {

std::vector<std::string> joinedPhotoIds(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                        const std::set<std::string>& deleted) {
  std::vector<std::string> joined;
  for (const auto* list : {&first, &second}) {
    for (const std::string& id : *list) {
      // Example: first [a,b], second [b,c,d] and deleted {c} give [a,b,d].
      if (!deleted.count(id) && std::find(joined.begin(), joined.end(), id) == joined.end()) joined.push_back(id);
    }
  }
  return joined;
}

}  // namespace brivane::sync
