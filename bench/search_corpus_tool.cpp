// The search benchmark's journal, for the runs outside the core:
//   search_corpus_tool ENTRIES FILE
//     writes it as JSON for the reference run in Chromium, with the number of matches the core's
//     index finds for each benchmark query, so that the two runs can be checked against each other;
//   search_corpus_tool ENTRIES --journal CACHE_DIR DATA_DIR
//     puts it into DATA_DIR as a journal (made once, kept in CACHE_DIR) for the page-side runs.
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_journal.hpp"
#include "search/search_index.hpp"
#include "search_corpus.hpp"

namespace {

int writeReferenceFile(std::size_t entries, const std::string& path) {
  const auto corpus = brivane::bench::makeSearchCorpus(entries);
  brivane::search::SearchIndex index;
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
  std::ofstream out(path, std::ios::binary);
  out << nlohmann::json{{"records", records}, {"matches", matches}}.dump();
  if (!out) {
    std::cerr << "search_corpus_tool: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

// The corpus's records become entries, the first the newest, as the index lists them.
void fillJournal(brivane::store::JournalDatabase& journal, std::size_t entries) {
  const auto corpus = brivane::bench::makeSearchCorpus(entries);
  brivane::store::TimeMs created = 1700000000000;
  for (const auto& record : corpus) {
    brivane::store::Entry entry;
    entry.id = record.id;
    entry.title = record.title;
    entry.content = record.content;
    entry.dateCreated = entry.dateModified = created;
    created -= 3600000;
    journal.saveEntry(entry);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage = "usage: search_corpus_tool ENTRIES FILE | search_corpus_tool ENTRIES --journal CACHE_DIR DATA_DIR\n";
  if (argc == 3) return writeReferenceFile(std::stoul(argv[1]), argv[2]);
  if (argc == 5 && std::string(argv[2]) == "--journal") {
    const std::size_t entries = std::stoul(argv[1]);
    const auto templateFile = brivane::bench::journalTemplate(
        argv[3], "search-journal-" + std::to_string(entries),
        [entries](brivane::store::JournalDatabase& journal) { fillJournal(journal, entries); });
    std::cout << brivane::bench::copyJournal(templateFile, argv[4]).string() << "\n";
    return 0;
  }
  std::cerr << usage;
  return 2;
}
