// The import of the complete export of a large journal, as a whole flow, against the export of
// the same journal in the same run: wall time and peak memory of each, measured in a process of
// its own so that one's memory does not hide the other's.
//   import_flow DIR    DIR holds data/brivane.sqlite3, made by export_flow prepare
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

#include "export/export_service.hpp"
#include "export_bench_journal.hpp"
#include "import/import_service.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct QuietJob final : brivane::JobContext {
  void setProgress(int) override {}
  bool stopRequested() const override { return false; }
};

// Notes when the import's write into the journal begins: from then on the store's lock is held.
struct WriteTimingJob final : brivane::JobContext {
  void setProgress(int percent) override {
    if (percent >= brivane::importing::kImportReadShare && !writeStart) writeStart = Clock::now();
  }
  bool stopRequested() const override { return false; }
  std::optional<Clock::time_point> writeStart;
};

struct Figures {
  double wall = 0;
  double cpu = 0;
  double peakMegabytes = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the work in a child process: its wall time, CPU time and maximum resident set.
Figures inChild(const std::function<void()>& work) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    try {
      work();
      _exit(0);
    } catch (const std::exception& failure) {
      std::cerr << failure.what() << "\n";
      _exit(1);
    }
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the measured work failed");
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void print(const char* what, const Figures& figures) {
  std::cout << "  " << what << figures.wall << " s wall (" << figures.cpu << " s of CPU), peak memory "
            << figures.peakMegabytes << " MB\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: import_flow DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  const fs::path downloads = dir / "import-downloads";
  const fs::path target = dir / "import-target";
  fs::remove_all(downloads);
  fs::remove_all(target);
  const Figures exported = inChild([&] {
    brivane::store::JournalDatabase db(dir / "data" / "brivane.sqlite3");
    QuietJob job;
    brivane::exporting::exportData(brivane::exporting::ExportFormat::Zip, db, downloads, job);
  });
  const fs::path archive = fs::directory_iterator(downloads)->path();
  const Figures imported = inChild([&] {
    brivane::store::JournalDatabase db(target / "brivane.sqlite3");
    WriteTimingJob job;
    const auto result = brivane::importing::importData(archive, db, job, brivane::exporting::systemNow);
    const auto end = Clock::now();
    // Printed by the measured process itself, before the summary.
    std::cout << "  the import's write into the journal (the store's lock held): "
              << std::chrono::duration<double>(end - job.writeStart.value_or(end)).count() << " s" << std::endl;
    if (result.entries.added != brivane::bench::kExportBenchEntries ||
        result.photos.added != brivane::bench::kExportBenchPhotos) {
      throw std::runtime_error("the import did not bring back the whole journal");
    }
  });
  std::cout << "import of the complete export of " << brivane::bench::kExportBenchEntries << " entries and "
            << brivane::bench::kExportBenchPhotos << " photos of 2400 × 1800 pixels (" << fs::file_size(archive) / 1000000
            << " MB archive) into an empty data folder\n";
  print("export           ", exported);
  print("import           ", imported);
  std::cout << "  ratio            import / export " << imported.wall / exported.wall << " by wall time, "
            << imported.cpu / exported.cpu << " by CPU time\n";
  fs::remove_all(downloads);
  fs::remove_all(target);
  return 0;
}
