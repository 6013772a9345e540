// The complete export of a large journal, as a whole flow: wall time and peak memory of the
// process, then plain DEFLATE level 6 over the same bytes as the reference throughput.
//   export_flow prepare DIR    makes DIR/data/brivane.sqlite3 (once; kept between runs)
//   export_flow export DIR     exports it into DIR/downloads and prints the figures
#include <sys/resource.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <iostream>

#include "export/export_service.hpp"
#include "export_bench_journal.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct QuietJob final : brivane::JobContext {
  void setProgress(int) override {}
  bool stopRequested() const override { return false; }
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU seconds of the process so far: on a machine shared with other work, the fair comparison.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The time plain zlib takes to DEFLATE (level 6) every member of the archive, one at a time;
// reading the members back is not counted. Adds the members' bytes to `bytes`.
Timing deflateReference(const fs::path& archivePath, std::uint64_t& bytes) {
  int error = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) throw std::runtime_error("cannot read back the archive");
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string input, output;
  Timing timing;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    input.resize(stat.size);
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (stat.size > 0) zip_fread(file, input.data(), stat.size);
    zip_fclose(file);
    output.resize(deflateBound(&stream, input.size()));
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    deflateReset(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    timing.wall += secondsSince(start);
    timing.cpu += cpuSeconds() - cpuStart;
    bytes += input.size();
  }
  deflateEnd(&stream);
  zip_close(archive);
  return timing;
}

int prepare(const fs::path& dir) {
  const fs::path file = dir / "data" / "brivane.sqlite3";
  if (fs::exists(file)) return 0;
  const fs::path partial = dir / "data-partial";
  fs::remove_all(partial);
  {
    brivane::store::JournalDatabase db(partial / "brivane.sqlite3");
    brivane::bench::fillExportBenchJournal(db);
  }
  fs::rename(partial, dir / "data");
  return 0;
}

int runExport(const fs::path& dir) {
  brivane::store::JournalDatabase db(dir / "data" / "brivane.sqlite3");
  const fs::path downloads = dir / "downloads";
  fs::remove_all(downloads);
  QuietJob job;
  const auto start = Clock::now();
  const double cpuStart = cpuSeconds();
  const std::string name = brivane::exporting::exportData(brivane::exporting::ExportFormat::Zip, db, downloads, job);
  const Timing exported{secondsSince(start), cpuSeconds() - cpuStart};
  const double peak = peakMegabytes();

  std::uint64_t bytes = 0;
  const Timing reference = deflateReference(downloads / name, bytes);
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::cout << "complete export of " << brivane::bench::kExportBenchEntries << " entries and "
            << brivane::bench::kExportBenchPhotos << " photos of 2 MB (" << static_cast<int>(megabytes) << " MB in, "
            << fs::file_size(downloads / name) / 1000000 << " MB archive)\n"
            << "  wall time        " << exported.wall << " s (" << exported.cpu << " s of CPU)\n"
            << "  peak memory      " << peak << " MB (process maximum resident set)\n"
            << "  throughput       " << megabytes / exported.wall << " MB/s wall, " << megabytes / exported.cpu
            << " MB/s per CPU second\n"
            << "  plain DEFLATE 6  " << megabytes / reference.wall << " MB/s wall, " << megabytes / reference.cpu
            << " MB/s per CPU second, over the same bytes (reference)\n"
            << "  ratio            " << 100 * reference.wall / exported.wall << " % of the reference by wall time, "
            << 100 * reference.cpu / exported.cpu << " % by CPU time\n";
  fs::remove_all(downloads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: export_flow prepare|export DIR\n";
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "prepare") return prepare(argv[2]);
  if (mode == "export") return runExport(argv[2]);
  std::cerr << "unknown mode " << mode << "\n";
  return 2;
}
