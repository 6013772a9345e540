#pragma once
// What one answer from the sync server may weigh and how long its request may take, by what the
// answer carries. A server that sends without end or trickles ends that request with a named
// error instead of filling the memory or holding the run (and with it every later run).
#include <chrono>
#include <cstdint>
#include <string_view>

namespace brivane::sync {

struct AnswerLimit {
  std::uint64_t maxBytes;
  std::chrono::seconds total;
};

// A folder listing: about 500 bytes a file, so some 130,000 entries.
inline constexpr AnswerLimit kListingLimit{64ull << 20, std::chrono::seconds(300)};
// An entry file: the store takes records up to 16 MiB, which JSON escaping and indentation can
// make twice as long.
inline constexpr AnswerLimit kEntryLimit{32ull << 20, std::chrono::seconds(300)};
// A photo: WebP of at most 2400 pixels on the longer side, as the imports take them. The longest
// transfers of a run, on the slowest upload links.
inline constexpr AnswerLimit kPhotoLimit{64ull << 20, std::chrono::seconds(600)};
// _metadata.json and _library.json: the tombstones, folders and tags of the whole journal.
inline constexpr AnswerLimit kDocumentLimit{64ull << 20, std::chrono::seconds(300)};
// The connection test, which someone waits for, and folder creation: answers of a status only.
inline constexpr AnswerLimit kStatusLimit{1ull << 20, std::chrono::seconds(60)};

// The limit of a request of that method to that path of the program's folder (such as
// "/entries/a.json", "/photos/p.webp", "/_metadata.json", "/").
AnswerLimit answerLimitFor(std::string_view method, std::string_view path);

}  // namespace brivane::sync
