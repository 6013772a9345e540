// Writes the benchmark journal as JSON for the reference run in Chromium, with the number of
// matches the core's index finds for each benchmark query, so that the two runs can be checked
// against each other:  search_corpus_tool ENTRIES FILE
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "search_corpus.hpp"
#include "workspace/search_index.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: search_corpus_tool ENTRIES FILE\n";
    return 2;
  }
  const auto corpus = brivane::bench::makeSearchCorpus(std::stoul(argv[1]));
  brivane::workspace::SearchIndex index;
  nlohmann::json records = nlohmann::json::array();
  for (const auto& record : corpus) {
    index.indexEntry(record.id, record.title, record.content);
    records.push_back({{"id", record.id}, {"title", record.title}, {"content", record.content}});
  }
  nlohmann::json matches = nlohmann::json::object();
  for (const std::string& query : brivane::bench::kSearchQueries) {
    std::size_t count = 0;
    index.forEachMatch(query, [&count](std::string_view) { ++count; });
    matches[query] = count;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << nlohmann::json{{"records", records}, {"matches", matches}}.dump();
  if (!out) {
    std::cerr << "search_corpus_tool: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
