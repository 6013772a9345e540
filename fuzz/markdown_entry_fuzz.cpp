// One Markdown document of an archive, as an import reads it, in a time zone with daylight
// saving time so that its dates meet hours that occur twice or not at all. What the reader gives
// becomes a stored entry: it must be a record the core writes and reads back the same.
#include <cstdlib>
#include <ctime>

#include "common/json_text.hpp"
#include "common/percent_decode.hpp"
#include "fuzz/fuzz_input.hpp"
#include "import/import_refused.hpp"
#include "import/markdown_entry_reader.hpp"
#include "store/record_json.hpp"

namespace {

using namespace brivane;

store::Entry entryOf(const importing::MarkdownEntry& read) {
  return {.id = "0b7e6a5c-3f1d-4c2a-9e8b-2d6f1a4c5e70",
          .title = read.title,
          .content = read.content,
          .dateCreated = read.dateCreated,
          .dateModified = read.dateCreated,
          .mood = read.mood,
          .weather = read.weather,
          .location = read.location};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document = fuzz::inputText(data, size);
  if (!isValidUtf8(document)) return 0;  // the import refuses such a file before reading it
  importing::MarkdownEntry read;
  try {
    read = importing::readMarkdownEntry(document, "2025-03-14-entree.md");
  } catch (const importing::ImportRefused&) {
    return 0;
  }
  const store::Entry entry = entryOf(read);
  try {
    if (store::entryFromJson(store::Json::parse(writeJson(store::toJson(entry)))) != entry) {
      fuzz::fault("an entry read from Markdown changes once stored");
    }
  } catch (const store::InvalidRecord& refused) {
    std::fprintf(stderr, "%s\n", refused.what());
    fuzz::fault("an entry read from Markdown is not a record the store reads back");
  }
  return 0;
}
