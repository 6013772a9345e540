#pragma once
// importData: reads one of the journal's three exports (the JSON document, the Markdown archive,
// the complete archive with its photos) and merges it into the journal as one transaction, run
// as a job (common/job_registry.hpp) so that the page can follow its progress. A file that is
// not such an export, is damaged or unsafe is refused with a French message (ImportRefused)
// and changes nothing.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "common/job_registry.hpp"
#include "store/journal_database.hpp"

namespace brivane::importing {

using Clock = std::function<store::TimeMs()>;

// The progress (percent) at which the file has been read, checked and converted, and the journal's
// write, its one short step under the store's lock, begins.
inline constexpr int kImportReadShare = 50;

// now: the time given to the folders, tags and photos the import creates.
store::ImportResult importData(const std::filesystem::path& file, store::JournalDatabase& store, JobContext& job,
                               const Clock& now);

// {"entries": {"added", "updated", "unchanged"}, "folders": …, "tags": …, "photos": …}
nlohmann::ordered_json toJson(const store::ImportResult& result);

}  // namespace brivane::importing
