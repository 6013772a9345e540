#include "import/export_document_reader.hpp"

#include <functional>
#include <string>
#include <vector>

#include "common/parse_json.hpp"
#include "common/user_texts.hpp"
#include "import/import_refused.hpp"
#include "store/record_bounds.hpp"
#include "store/record_json.hpp"

namespace brivane::importing {
namespace {

using store::Json;

// One of the document's three lists: its French name in messages, and where its records go.
struct RecordList {
  const char* key;
  const char* name;
  std::function<void(const Json&)> add;
  std::size_t count = 0;
  bool seen = false;
};

// Reads the document as the parser walks it, building one record's value at a time and turning
// it into a record at once: the whole document is never held as JSON values, which take many
// times its text. Everything outside the three lists is skipped but for "version".
class DocumentReader final : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentReader(store::ExportData& data)
      : lists_{{"entries", texts::importing::kEntryRecord,
                [&data](const Json& json) { data.entries.push_back(store::entryFromJson(json)); }},
               {"folders", texts::importing::kFolderRecord,
                [&data](const Json& json) { data.folders.push_back(store::folderFromJson(json)); }},
               {"tags", texts::importing::kTagRecord,
                [&data](const Json& json) { data.tags.push_back(store::tagFromJson(json)); }}} {}

  bool isOurDocument() const {
    return version_ == "1.0" && lists_[0].seen && lists_[1].seen && lists_[2].seen;
  }

  bool null() override { return value(nullptr, 4); }
  bool boolean(bool value) override { return this->value(value, 5); }
  bool number_integer(number_integer_t value) override { return this->value(value, 20); }
  bool number_unsigned(number_unsigned_t value) override { return this->value(value, 20); }
  bool number_float(number_float_t value, const string_t& text) override { return this->value(value, text.size()); }
  bool binary(binary_t&) override { return false; }  // JSON text holds none

  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "version") version_ = text;
    const std::size_t bytes = text.size() + 2;
    return value(std::move(text), bytes);
  }

  bool key(string_t& name) override {
    if (depth_ == 1) key_ = name;
    if (building()) {
      count(name.size() + 3);
      key_ = std::move(name);
    }
    return true;
  }

  bool start_object(std::size_t) override {
    if (depth_ == 0) rootIsObject_ = true;
    return open(Json::object());
  }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool building() const { return list_ != nullptr && depth_ >= 2; }

  // A value inside a record, or a whole record when it is one of a list's items.
  bool value(Json json, std::size_t bytes) {
    if (!building()) return true;
    if (stack_.empty()) recordBytes_ = 0;
    count(bytes);
    if (stack_.empty()) {
      record_ = std::move(json);
      finishRecord();
    } else {
      put(std::move(json));
    }
    return true;
  }

  bool open(Json container) {
    if (++depth_ > kMaxJsonDepth) throw ImportRefused(texts::importing::kNotOurExport);
    if (depth_ == 2) {  // a value at the top of the document: one of the lists, or skipped
      if (container.is_array()) list_ = listNamed(key_);
      return true;
    }
    if (!building()) return true;
    if (stack_.empty()) {
      recordBytes_ = 0;
      record_ = std::move(container);
      stack_.push_back(&record_);
    } else {
      stack_.push_back(put(std::move(container)));
    }
    count(2);
    return true;
  }

  bool close() {
    if (building() && !stack_.empty()) {
      stack_.pop_back();
      if (stack_.empty()) finishRecord();
    }
    if (depth_ == 2) list_ = nullptr;
    --depth_;
    return true;
  }

  // The list a value at the top of the document opens, when it is one of the three.
  RecordList* listNamed(const std::string& key) {
    if (!rootIsObject_) return nullptr;
    for (RecordList& list : lists_) {
      if (key == list.key) {
        list.seen = true;
        return &list;
      }
    }
    return nullptr;
  }

  // The value goes into the container being built; a pointer to it, valid while it is built
  // (nothing is added to its parent meanwhile).
  Json* put(Json json) {
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(json));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(json);
    return &slot;
  }

  // A record's size as its JSON text would take it: texts with their quotes, a number as long as
  // the longest integer, a separator after each token. Its escapes are not counted, so that a
  // record the API would take is never refused here.
  void count(std::size_t bytes) {
    recordBytes_ += bytes + 1;
    if (recordBytes_ > store::kMaxRecordBytes) {
      throw ImportRefused(texts::importing::recordTooLarge(position(), store::kMaxRecordBytes));
    }
  }

  void finishRecord() {
    try {
      list_->add(record_);
    } catch (const store::InvalidRecord& invalid) {
      throw ImportRefused(texts::importing::invalidRecord(position(), invalid.what()));
    }
    ++list_->count;
    record_ = Json();
  }

  // "entrée n°3": the record being read.
  std::string position() const { return texts::importing::recordPosition(list_->name, list_->count + 1); }

  RecordList lists_[3];
  int depth_ = 0;
  bool rootIsObject_ = false;
  // The last key read at the top of the document, or in the record being built.
  std::string key_;
  std::string version_;
  RecordList* list_ = nullptr;
  Json record_;
  std::vector<Json*> stack_;
  std::size_t recordBytes_ = 0;
};

}  // namespace

store::ExportData readExportDocument(std::string_view text) {
  store::ExportData data;
  DocumentReader reader(data);
  if (!Json::sax_parse(text, &reader) || !reader.isOurDocument()) throw ImportRefused(texts::importing::kNotOurExport);
  return data;
}

}  // namespace brivane::importing
