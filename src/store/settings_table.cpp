/*
 * Reads and writes the single settings row through a caller's connection, converting the record
 * with the shared JSON codec. applySettingsChanges works only on a Settings in memory, so a caller
 * reads the row, applies the changes, then updates or inserts.
 */
#include "store/settings_table.hpp"

#include "common/json_text.hpp"
#include "store/record_json.hpp"
#include "store/sqlite_connection.hpp"

namespace brivane::store {

std::optional<Settings> readSettings(SqliteConnection& db) {
  Statement statement = db.prepare("SELECT record FROM settings WHERE id = 1");
  // No row 1 gives none; malformed text or a bad field throws from the parser or from
  // settingsFromJson.
  if (!statement.step()) return std::nullopt;
  return settingsFromJson(Json::parse(statement.text(0)));
}

std::int64_t countSettings(SqliteConnection& db) {
  Statement statement = db.prepare("SELECT count(*) FROM settings");
  // count(*) always yields one row, so the step's result is not checked.
  statement.step();
  return statement.integer(0);
}

void applySettingsChanges(Settings& settings, const SettingsChanges& changes) {
  if (changes.theme) settings.theme = *changes.theme;
  if (changes.language) settings.language = *changes.language;
  if (changes.autoWeather) settings.autoWeather = *changes.autoWeather;
  if (changes.autoLocation) settings.autoLocation = *changes.autoLocation;
  if (changes.encryptionEnabled) settings.encryptionEnabled = *changes.encryptionEnabled;
  if (changes.autoSync) settings.autoSync = *changes.autoSync;
  // The inner optional is assigned whole: a named field holding none resets syncProvider or
  // syncConfig, and an unnamed one leaves it as it was.
  if (changes.syncProvider) settings.syncProvider = *changes.syncProvider;
  if (changes.syncConfig) settings.syncConfig = *changes.syncConfig;
}

void updateSettings(SqliteConnection& db, const Settings& settings) {
  // When row 1 is absent the UPDATE matches nothing and no row is written.
  db.prepare("UPDATE settings SET record = ?1 WHERE id = 1").bind(1, writeJson(toJson(settings))).run();
}

void insertSettings(SqliteConnection& db, const Settings& settings) {
  db.prepare("INSERT INTO settings (id, record) VALUES (1, ?1)").bind(1, writeJson(toJson(settings))).run();
}

}  // namespace brivane::store
