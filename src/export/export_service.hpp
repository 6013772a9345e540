#pragma once
// exportData: one export of the whole journal, from reading the store to the file in the
// download folder, run as a job (common/job_registry.hpp) so that the page can follow its
// progress. The file is written as it is built, photos one at a time.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/job_registry.hpp"
#include "store/journal_database.hpp"

namespace brivane::exporting {

enum class ExportFormat { Json, Markdown, Zip };

// "json", "markdown" or "zip"; none for anything else.
std::optional<ExportFormat> exportFormatFromId(std::string_view id);

using Clock = std::function<store::TimeMs()>;
store::TimeMs systemNow();

// Reports progress 0 to 100 to the job as the export goes; returns the name the file was saved
// under in downloadDir. Throws on failure, leaving no file behind.
std::string exportData(ExportFormat format, store::JournalDatabase& store, const std::filesystem::path& downloadDir,
                       JobContext& job, const Clock& now = systemNow);

}  // namespace brivane::exporting
