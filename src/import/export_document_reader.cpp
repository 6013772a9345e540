#include "import/export_document_reader.hpp"

#include "import/import_refused.hpp"
#include "store/record_json.hpp"

namespace brivane::importing {
namespace {

template <typename Record, typename Read>
std::vector<Record> readList(const store::Json& list, const char* name, const Read& read) {
  std::vector<Record> records;
  records.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      records.push_back(read(list[i]));
    } catch (const store::InvalidRecord& invalid) {
      throw ImportRefused("Le fichier contient un enregistrement invalide (" + std::string(name) + " n°" +
                          std::to_string(i + 1) + " : " + invalid.what() + ") : rien n’a été importé.");
    }
  }
  return records;
}

bool isOurDocument(const store::Json& json) {
  const auto isList = [&](const char* name) { return json.contains(name) && json.at(name).is_array(); };
  return json.is_object() && json.contains("version") && json.at("version") == "1.0" && isList("entries") &&
         isList("folders") && isList("tags");
}

}  // namespace

store::ExportData readExportDocument(std::string_view text) {
  store::Json json = store::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !isOurDocument(json)) throw ImportRefused(kNotOurExport);
  store::ExportData data;
  data.entries = readList<store::Entry>(json.at("entries"), "entrée", store::entryFromJson);
  data.folders = readList<store::Folder>(json.at("folders"), "dossier", store::folderFromJson);
  data.tags = readList<store::Tag>(json.at("tags"), "étiquette", store::tagFromJson);
  return data;
}

}  // namespace brivane::importing
