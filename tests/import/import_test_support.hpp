#pragma once
// What the import tests share: a job that records its progress, two journals in one temporary
// folder (the one exported, the one imported into) and the exports of the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "export/export_service.hpp"
#include "export/zip_writer.hpp"
#include "import/import_service.hpp"
#include "journal_snapshot.hpp"
#include "export/sample_journal.hpp"
#include "support/scoped_time_zone.hpp"
#include "support/temp_dir.hpp"

namespace brivane::store {

inline void PrintTo(const ImportCounts& counts, std::ostream* out) {
  *out << "{added " << counts.added << ", updated " << counts.updated << ", unchanged " << counts.unchanged << "}";
}

}  // namespace brivane::store

namespace brivane::testing {

struct RecordingJob final : JobContext {
  void setProgress(int percent) override { progress.push_back(percent); }
  bool stopRequested() const override { return false; }
  std::vector<int> progress;
};

// An archive with these members, written by the export's own writer.
inline void writeArchive(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& members) {
  std::FILE* stream = std::fopen(file.c_str(), "wb");
  {
    exporting::ZipWriter zip(stream);
    for (const auto& [name, bytes] : members) {
      if (name.ends_with("/")) {
        zip.addFolder(name);
      } else {
        zip.addFile(name, bytes);
      }
    }
    zip.finish();
  }
  std::fclose(stream);
}

inline constexpr store::TimeMs kImportTime = kFriday0905Paris + 86'400'000;

class ImportTest : public ::testing::Test {
 protected:
  ScopedTimeZone zone_{"Europe/Paris"};
  TempDir temp_;
  std::filesystem::path sourceFile_ = temp_.path() / "source" / "brivane.sqlite3";
  std::filesystem::path targetFile_ = temp_.path() / "target" / "brivane.sqlite3";
  store::JournalDatabase source_{sourceFile_};
  store::JournalDatabase target_{targetFile_};
  std::filesystem::path downloads_ = temp_.path() / "Téléchargements";
  RecordingJob job_;

  // Exports the source journal; returns the file's path.
  std::filesystem::path exportSource(exporting::ExportFormat format) {
    RecordingJob exportJob;
    return downloads_ / exporting::exportData(format, source_, downloads_, exportJob, [] { return kFriday0905Paris; });
  }

  store::ImportResult importInto(store::JournalDatabase& db, const std::filesystem::path& file) {
    return importing::importData(file, db, job_, [] { return kImportTime; });
  }
  std::vector<std::string> targetSnapshot() {
    target_.getSettings();  // the file exists from here on
    return journalSnapshot(targetFile_);
  }
};

}  // namespace brivane::testing
