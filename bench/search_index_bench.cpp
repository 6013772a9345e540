// Query latency of the core's search index over journals of 10 000 and 100 000 entries of about
// 2 KB, and the time to build the index at start.
#include <benchmark/benchmark.h>

#include <map>

#include "search_corpus.hpp"
#include "workspace/search_index.hpp"

namespace {

using brivane::workspace::SearchIndex;

const std::vector<std::size_t> kSizes = {10000, 100000};

const SearchIndex& builtIndex(std::size_t entries) {
  static std::map<std::size_t, SearchIndex> indexes;
  auto [at, added] = indexes.try_emplace(entries);
  if (added) {
    for (const auto& record : brivane::bench::makeSearchCorpus(entries)) at->second.indexEntry(record.id, record.title, record.content);
  }
  return at->second;
}

void buildIndex(benchmark::State& state, std::size_t entries) {
  const auto corpus = brivane::bench::makeSearchCorpus(entries);
  for (auto _ : state) {
    SearchIndex index;
    for (const auto& record : corpus) index.indexEntry(record.id, record.title, record.content);
    benchmark::DoNotOptimize(index.size());
  }
}

void query(benchmark::State& state, std::size_t entries, const std::string& text) {
  const SearchIndex& index = builtIndex(entries);
  std::size_t matches = 0;
  for (auto _ : state) {
    const auto ids = index.search(text);
    matches = ids.size();
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["matches"] = static_cast<double>(matches);
}

const bool registered = [] {
  for (const std::size_t entries : kSizes) {
    benchmark::RegisterBenchmark(("SearchIndexBuild/" + std::to_string(entries)).c_str(), buildIndex, entries)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const std::string& text : brivane::bench::kSearchQueries) {
      benchmark::RegisterBenchmark(("SearchQuery/" + std::to_string(entries) + "/" + text).c_str(), query, entries, text)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
