#include "import/archive_photo_pairing.hpp"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/user_texts.hpp"
#include "export/archive_layout.hpp"
#include "export/export_archives.hpp"
#include "import/derived_id.hpp"
#include "import/import_refused.hpp"
#include "import/import_stop.hpp"

namespace brivane::importing {
namespace {

// photoIdPrefix keeps at most this many characters of an id.
constexpr std::size_t kLongestPrefix = 8;

// The prefixes a photo file's stem may end with: "…-{prefix}", or "…-{prefix}-{n}".
std::vector<std::string_view> prefixCandidates(std::string_view stem) {
  std::vector<std::string_view> candidates;
  const auto endingsOf = [&candidates](std::string_view text) {
    for (std::size_t length = 1; length <= kLongestPrefix && length < text.size(); ++length) {
      if (text[text.size() - length - 1] == '-') candidates.push_back(text.substr(text.size() - length));
    }
  };
  endingsOf(stem);
  const std::size_t dash = stem.rfind('-');
  if (dash != std::string_view::npos && dash + 1 < stem.size() &&
      stem.find_first_not_of("0123456789", dash + 1) == std::string_view::npos) {
    endingsOf(stem.substr(0, dash));
  }
  return candidates;
}

// The photos one entry lists, by the prefix their files carry, each list in the entry's order.
class ListedPhotos {
 public:
  explicit ListedPhotos(const store::Entry& entry) {
    for (std::size_t i = 0; i < entry.photoIds.size(); ++i) {
      byPrefix_[exporting::photoIdPrefix(entry.photoIds[i])].push_back({i, entry.photoIds[i]});
    }
  }

  // The earliest listed photo, not taken yet, whose prefix is one of the candidates; it is taken.
  std::optional<std::string> take(const std::vector<std::string_view>& candidates) {
    const Listed* earliest = nullptr;
    for (const std::string_view prefix : candidates) {
      const auto found = byPrefix_.find(std::string(prefix));
      if (found == byPrefix_.end()) continue;
      std::deque<Listed>& listed = found->second;
      while (!listed.empty() && taken_.contains(listed.front().id)) listed.pop_front();
      if (!listed.empty() && (!earliest || listed.front().index < earliest->index)) earliest = &listed.front();
    }
    if (!earliest) return std::nullopt;
    taken_.insert(earliest->id);
    return earliest->id;
  }

 private:
  struct Listed {
    std::size_t index;
    std::string id;
  };
  std::unordered_map<std::string, std::deque<Listed>> byPrefix_;
  std::unordered_set<std::string> taken_;
};

}  // namespace

std::vector<PairedPhoto> pairPhotosWithEntries(const std::vector<ZipArchiveReader::Member>& members,
                                               const std::vector<store::Entry>& entries, const JobContext& job) {
  std::vector<PairedPhoto> photos;
  std::size_t entryIndex = 0;
  std::optional<ListedPhotos> listed;  // of entries[entryIndex], made at its first photo
  for (std::size_t i = 0; i < members.size(); ++i) {
    throwIfStopped(job);
    const std::string& name = members[i].name;
    if (exporting::isFileIn(name, exporting::kCompleteEntries, ".md")) {
      ++entryIndex;
      listed.reset();
    } else if (exporting::isFileIn(name, exporting::kCompletePhotos, ".webp")) {
      if (entryIndex >= entries.size()) throw ImportRefused(texts::importing::kNotOurExport);
      const store::Entry& entry = entries[entryIndex];
      if (!listed) listed.emplace(entry);
      std::string fileName = exporting::fileNameOf(name);
      const std::string_view stem = std::string_view(fileName).substr(0, fileName.size() - std::string_view(".webp").size());
      std::string id = listed->take(prefixCandidates(stem)).value_or(derivedId(entry.id + "/" + fileName));
      photos.push_back({.id = std::move(id), .entryId = entry.id, .fileName = std::move(fileName), .member = i});
    }
  }
  // One document per entry: anything else means the photos cannot be matched with their entries.
  if (entryIndex != entries.size()) throw ImportRefused(texts::importing::kNotOurExport);
  return photos;
}

}  // namespace brivane::importing
