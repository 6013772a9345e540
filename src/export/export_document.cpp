#include "export/export_document.hpp"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "common/json_text.hpp"
#include "store/record_json.hpp"

namespace brivane::exporting {
namespace {

template <typename Record>
store::Json listJson(const std::vector<Record>& records) {
  store::Json list = store::Json::array();
  for (const Record& record : records) list.push_back(store::toJson(record));
  return list;
}

}  // namespace

std::string exportDocument(const store::ExportData& journal, store::TimeMs exportDate) {
  store::Json document = store::Json::object();
  document["exportDate"] = isoUtcTime(exportDate);
  document["version"] = "1.0";
  document["entries"] = listJson(journal.entries);
  document["folders"] = listJson(journal.folders);
  document["tags"] = listJson(journal.tags);
  return writeJson(document, 2);
}

std::string isoUtcTime(store::TimeMs time) {
  const store::TimeMs millis = ((time % 1000) + 1000) % 1000;
  const std::time_t seconds = static_cast<std::time_t>((time - millis) / 1000);
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) throw std::runtime_error("cannot write the time " + std::to_string(time));
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace brivane::exporting
