// Writes the Markdown and complete exports of the sample journal for the archive format check
// (archive_format_check.py), which reads them with another ZIP reader.
//   write_sample_exports DOWNLOAD_DIR DATA_DIR      prints the two file names, one a line
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "export/export_service.hpp"
#include "sample_journal.hpp"

namespace {

struct SilentJob final : brivane::JobContext {
  void setProgress(int) override {}
  bool stopRequested() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_sample_exports DOWNLOAD_DIR DATA_DIR\n";
    return 2;
  }
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  brivane::store::JournalDatabase db(std::filesystem::path(argv[2]) / "brivane.sqlite3");
  brivane::testing::fillSampleJournal(db);
  SilentJob job;
  // Started at 00:30 local on 15 March while UTC is still the 14th.
  const auto now = [] { return brivane::testing::kSaturday0030Paris; };
  for (const auto format : {brivane::exporting::ExportFormat::Markdown, brivane::exporting::ExportFormat::Zip}) {
    std::cout << brivane::exporting::exportData(format, db, argv[1], job, now) << "\n";
  }
  return 0;
}
