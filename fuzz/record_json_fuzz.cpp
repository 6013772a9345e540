// The record readers over a request body, decoded as the API decodes one. Every reader sees the
// same value; whatever a reader accepts must read back the same from the JSON the core writes for
// it, or a save would change what the user wrote.
#include "common/json_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "store/record_json.hpp"

namespace {

using brivane::store::InvalidRecord;
using brivane::store::Json;

template <typename Read>
void expectRoundTrip(const Json& json, Read read) {
  try {
    const auto record = read(json);
    const auto again = read(Json::parse(brivane::writeJson(brivane::store::toJson(record))));
    if (!(again == record)) brivane::fuzz::fault("a record reads back differently from the JSON written for it");
  } catch (const InvalidRecord&) {
  }
}

template <typename Read>
void expectReadOrRefused(const Json& json, Read read) {
  try {
    read(json);
  } catch (const InvalidRecord&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body = brivane::replaceLoneSurrogateEscapes(brivane::fuzz::inputText(data, size));
  const Json json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return 0;
  using namespace brivane::store;
  // Read as the API reads a request: as a record from outside.
  expectRoundTrip(json, [](const Json& value) { return entryFromJson(value); });
  expectRoundTrip(json, folderFromJson);
  expectRoundTrip(json, tagFromJson);
  expectRoundTrip(json, photoFromJson);
  expectRoundTrip(json, settingsFromJson);
  expectReadOrRefused(json, entryChangesFromJson);
  expectReadOrRefused(json, settingsChangesFromJson);
  expectReadOrRefused(json, entryFilterFromJson);
  expectReadOrRefused(json, workspaceOpeningFromJson);
  return 0;
}
