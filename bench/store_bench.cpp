// The journal store at 1k, 10k and 100k entries of about 2 KB, on disk with an fsync per commit.
// BRIVANE_BENCH_DATA names the folder for the journals (default: ./bench-data).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_journal.hpp"
#include "store/journal_database.hpp"

namespace brivane::bench {
namespace {

std::filesystem::path dataRoot() {
  const char* dir = std::getenv("BRIVANE_BENCH_DATA");
  return dir ? dir : "bench-data";
}

// A working copy of the journal of state.range(0) entries, opened and warmed up.
struct Journal {
  explicit Journal(int entries)
      : file(copyJournal(journalTemplate(dataRoot(), entries), dataRoot() / "work")), db(file) {
    firstId = db.getEntries().front().id;
  }
  std::filesystem::path file;
  store::JournalDatabase db;
  std::string firstId;
};

void sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void getEntries(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(journal.db.getEntries());
}
BENCHMARK(getEntries)->Apply(sizes);

// What the API answers to the page: the JSON array made of the stored records.
void getEntriesJson(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(journal.db.getEntriesJson());
}
BENCHMARK(getEntriesJson)->Apply(sizes);

void getEntriesOfFolder(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  store::EntryFilter filter;
  filter.folderId = benchFolderId(3);
  for (auto _ : state) benchmark::DoNotOptimize(journal.db.getEntriesJson(filter));
}
BENCHMARK(getEntriesOfFolder)->Apply(sizes);

void getEntry(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(journal.db.getEntry(journal.firstId));
  state.SetLabel("per call");
}
BENCHMARK(getEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One autosave: the whole entry replaced, committed with an fsync.
void saveEntry(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  store::Entry entry = *journal.db.getEntry(journal.firstId);
  int edits = 0;
  for (auto _ : state) {
    entry.title = "Modifié " + std::to_string(++edits);
    journal.db.saveEntry(entry);
  }
}
BENCHMARK(saveEntry)->Apply(sizes);

// Strips a tag carried by about 6% of the entries, in one transaction, on a fresh copy each time.
void deleteTag(benchmark::State& state) {
  const auto templateFile = journalTemplate(dataRoot(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      const auto file = copyJournal(templateFile, dataRoot() / "work");
      store::JournalDatabase db(file);
      db.getSettings();  // opened before the clock runs
      state.ResumeTiming();
      db.deleteTag(benchTagId(7));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(deleteTag)->Apply(sizes)->Iterations(3);

void exportAll(benchmark::State& state) {
  Journal journal(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(journal.db.exportAll());
}
BENCHMARK(exportAll)->Apply(sizes);

}  // namespace
}  // namespace brivane::bench

BENCHMARK_MAIN();
