/*
 * Chooses a request's limit by its method first, then by its path's folder; every other path gets
 * the document limit.
 */
#include "sync/answer_limits.hpp"

namespace brivane::sync {

AnswerLimit answerLimitFor(std::string_view method, std::string_view path) {
  if (method == "PROPFIND") return kListingLimit;
  if (method == "MKCOL") return kStatusLimit;
  if (path.starts_with("/entries/")) return kEntryLimit;
  if (path.starts_with("/photos/")) return kPhotoLimit;
  return kDocumentLimit;
}

}  // namespace brivane::sync
