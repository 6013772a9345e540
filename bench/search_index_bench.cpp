// The full-text search over journals of 10 000 and 100 000 entries of about 2 KB: the time the
// index takes to list the matches of a query (SearchQuery), the time to write the API's JSON
// answer with them (SearchAnswer), and the time to build the index when the workspace starts
// with the memory the built index holds (index_MiB, heap in use).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "search/search_answer.hpp"
#include "search_corpus.hpp"

namespace {

using brivane::search::SearchIndex;
using brivane::search::SearchService;

const std::vector<std::size_t> kSizes = {10000, 100000};

// Caches one built service per size in a static map, so each index is built only once and is
// shared by every query and answer benchmark of that size. The build runs before the timed loop.
const SearchService& builtService(std::size_t entries) {
  static std::map<std::size_t, std::unique_ptr<SearchService>> services;
  auto& service = services[entries];
  if (!service) {
    // The visitor makes the corpus again from the default seed each time it is called.
    service = std::make_unique<SearchService>([entries](const brivane::search::VisitEntryText& visit) {
      for (const auto& record : brivane::bench::makeSearchCorpus(entries)) visit(record.id, record.title, record.content);
    });
    // startBuild returns before the index is ready, so the state is polled every 10 ms.
    service->startBuild();
    while (service->state() != SearchService::State::ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *service;
}

void buildIndex(benchmark::State& state, std::size_t entries) {
  const auto corpus = brivane::bench::makeSearchCorpus(entries);
  std::size_t held = 0;
  for (auto _ : state) {
    // uordblks is the heap in use, and it is read again while the index is still alive, so the
    // difference is what the index holds; with Iterations(1) there is a single reading.
    const std::size_t before = mallinfo2().uordblks;
    SearchIndex index;
    for (const auto& record : corpus) index.indexEntry(record.id, record.title, record.content);
    held = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(index.size());
  }
  state.counters["index_MiB"] = static_cast<double>(held) / (1024 * 1024);
}

void query(benchmark::State& state, std::size_t entries, const std::string& text) {
  const SearchService& service = builtService(entries);
  std::size_t matches = 0;
  for (auto _ : state) {
    // A fresh vector on each iteration puts the cost of collecting the ids into the timing.
    std::vector<std::string_view> ids;
    service.search(text, [&ids](std::string_view id) { ids.push_back(id); });
    matches = ids.size();
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["matches"] = static_cast<double>(matches);
}

void answer(benchmark::State& state, std::size_t entries, const std::string& text) {
  const SearchService& service = builtService(entries);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = brivane::search::searchAnswerJson(service, text);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  // Kilobytes here are 1000 bytes.
  state.counters["answer_kB"] = static_cast<double>(bytes) / 1000;
}

// Runs during static initialisation, before BENCHMARK_MAIN parses its flags, and gives names such
// as "SearchQuery/10000/café crème".
const bool registered = [] {
  for (const std::size_t entries : kSizes) {
    benchmark::RegisterBenchmark(("SearchIndexBuild/" + std::to_string(entries)).c_str(), buildIndex, entries)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    using Measure = void (*)(benchmark::State&, std::size_t, const std::string&);
    // Both measures share one signature, so a single loop registers them for each query, with five
    // repetitions that report only their aggregates.
    for (const auto& [name, measure] : {std::pair<std::string, Measure>{"SearchQuery/", query}, std::pair<std::string, Measure>{"SearchAnswer/", answer}}) {
      for (const std::string& text : brivane::bench::kSearchQueries) {
        benchmark::RegisterBenchmark((name + std::to_string(entries) + "/" + text).c_str(), measure, entries, text)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
      }
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
