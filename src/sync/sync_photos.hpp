#pragma once
// Photos of an entry changed on two devices where one side's change was no edit of its own (a
// photo added or removed): the photo lists are joined rather than one replacing the other.
#include <set>
#include <string>
#include <vector>

namespace brivane::sync {

// `first`'s photos, then those of `second` it lacks, in their order; none of `deleted`.
std::vector<std::string> joinedPhotoIds(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                        const std::set<std::string>& deleted);

}  // namespace brivane::sync
