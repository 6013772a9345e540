// One Markdown document of an archive, as an import reads it, in a time zone with daylight
// saving time so that its dates meet hours that occur twice or not at all.
#include <cstdlib>
#include <ctime>

#include "fuzz/fuzz_input.hpp"
#include "import/import_refused.hpp"
#include "import/markdown_entry_reader.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    brivane::importing::readMarkdownEntry(brivane::fuzz::inputText(data, size), "2025-03-14-entree.md");
  } catch (const brivane::importing::ImportRefused&) {
  }
  return 0;
}
