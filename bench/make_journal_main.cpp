// brivane-bench-journal ENTRIES CACHE_DIR DATA_DIR: puts a benchmark journal of ENTRIES entries
// (made once, kept in CACHE_DIR) into DATA_DIR for a devserver to serve.
#include <iostream>
#include <string>

#include "bench_journal.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: brivane-bench-journal ENTRIES CACHE_DIR DATA_DIR\n";
    return 2;
  }
  const auto templateFile = brivane::bench::journalTemplate(argv[2], std::stoi(argv[1]));
  std::cout << brivane::bench::copyJournal(templateFile, argv[3]).string() << "\n";
  return 0;
}
