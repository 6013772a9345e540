// The peak memory of a JSON import against the size of its document: the JSON export of the
// benchmark journal of 20,000 entries read back into an empty data folder. Two steps, each in a
// process of its own, so that the import's maximum resident set is its own:
//   json_import_memory prepare DIR    the journal under DIR/cache and its export in DIR/json
//   json_import_memory import DIR     imports DIR/json's file into DIR/target; prints the figures
#include <sys/resource.h>

#include <filesystem>
#include <iostream>

#include "bench_journal.hpp"
#include "export/export_service.hpp"
#include "import/import_service.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 20000;

struct QuietJob final : brivane::JobContext {
  void setProgress(int) override {}
  bool stopRequested() const override { return false; }
};

void prepareDocument(const fs::path& dir) {
  const fs::path journal = brivane::bench::copyJournal(brivane::bench::journalTemplate(dir / "cache", kEntries), dir / "data");
  brivane::store::JournalDatabase db(journal);
  QuietJob job;
  fs::remove_all(dir / "json");
  brivane::exporting::exportData(brivane::exporting::ExportFormat::Json, db, dir / "json", job);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void importDocument(const fs::path& dir) {
  const fs::path document = fs::directory_iterator(dir / "json")->path();
  fs::remove_all(dir / "target");
  const double before = peakMegabytes();
  {
    brivane::store::JournalDatabase db(dir / "target" / "brivane.sqlite3");
    QuietJob job;
    brivane::importing::importData(document, db, job, brivane::exporting::systemNow);
  }
  const double fileMegabytes = static_cast<double>(fs::file_size(document)) / (1024.0 * 1024.0);
  const double peak = peakMegabytes();
  std::cout << "JSON import of " << kEntries << " entries (" << fileMegabytes << " MiB document): peak memory " << peak
            << " MiB, " << (peak - before) / fileMegabytes << " × the document above the " << before
            << " MiB of the process before\n";
  fs::remove_all(dir / "target");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string step = argc == 3 ? argv[1] : "";
  if (step != "prepare" && step != "import") {
    std::cerr << "usage: json_import_memory prepare|import DIR\n";
    return 2;
  }
  step == "prepare" ? prepareDocument(argv[2]) : importDocument(argv[2]);
  return 0;
}
