/*
 * Reads the photo records of the archive's JSON document, with a parse callback that drops every
 * top-level member except "photos". It then turns each item of that list into a store::Photo kept
 * under its id.
 */
#include "import/archive_photo_records.hpp"

#include "common/user_texts.hpp"
#include "import/import_refused.hpp"
#include "store/record_json.hpp"

namespace brivane::importing {

std::map<std::string, store::Photo> readArchivePhotoRecords(std::string_view document) {
  // Only "photos" is kept: the entries, much the larger part, were read already.
  const store::Json::parser_callback_t onlyPhotos = [](int depth, store::Json::parse_event_t event,
                                                       store::Json& parsed) {
    // Returning false for another key at depth 1 makes the parser discard that member's value.
    return !(depth == 1 && event == store::Json::parse_event_t::key && parsed != "photos");
  };
  // Without exceptions, a text that fails to parse gives a discarded value, which is no object, so
  // the map comes back empty.
  const store::Json json = store::Json::parse(document, onlyPhotos, /*allow_exceptions=*/false);
  std::map<std::string, store::Photo> records;
  if (!json.is_object() || !json.contains("photos")) return records;
  const store::Json& list = json.at("photos");
  if (!list.is_array()) throw ImportRefused(texts::importing::kNotOurExport);
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      store::Photo photo = store::photoFromJson(list[i]);
      records.emplace(photo.id, std::move(photo));
    } catch (const store::InvalidRecord& invalid) {
      const std::string position = texts::importing::recordPosition(texts::importing::kPhotoRecord, i + 1);
      throw ImportRefused(texts::importing::invalidRecord(position, invalid.what()));
    }
  }
  return records;
}

}  // namespace brivane::importing
