#pragma once
// A JournalDatabase on a real SQLite file in a temporary folder, and small record makers.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "store/journal_database.hpp"
#include "support/temp_dir.hpp"

namespace brivane::store {

class JournalTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_.path() / "journal" / "brivane.sqlite3"; }
  JournalDatabase& db() { return *db_; }
  // Closes the database and opens the same file again, as a new process would (on a system whose
  // language seeds the settings with seedLanguage).
  void reopen(const std::string& seedLanguage = "en") {
    db_.reset();
    db_ = std::make_unique<JournalDatabase>(file(), seedLanguage);
  }

  static Entry entry(std::string id, TimeMs dateCreated = 1000) {
    Entry entry;
    entry.id = std::move(id);
    entry.title = "title " + entry.id;
    entry.content = "content";
    entry.dateCreated = dateCreated;
    entry.dateModified = dateCreated;
    return entry;
  }

  static std::vector<std::string> ids(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    std::transform(entries.begin(), entries.end(), std::back_inserter(out), [](const Entry& e) { return e.id; });
    return out;
  }

  // Milliseconds of a UTC wall-clock time.
  static TimeMs utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millis = 0) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<TimeMs>(timegm(&fields)) * 1000 + millis;
  }

 private:
  testing::TempDir dir_;
  std::unique_ptr<JournalDatabase> db_ = std::make_unique<JournalDatabase>(file());
};

}  // namespace brivane::store
