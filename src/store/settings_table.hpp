#pragma once
// The settings table: one row, id 1, holding the settings record. Every function works inside its
// caller's transaction.
#include <cstdint>
#include <optional>

#include "store/records.hpp"

namespace brivane::store {

class SqliteConnection;

std::optional<Settings> readSettings(SqliteConnection& db);
std::int64_t countSettings(SqliteConnection& db);
void applySettingsChanges(Settings& settings, const SettingsChanges& changes);
void updateSettings(SqliteConnection& db, const Settings& settings);
// A plain INSERT: a row 1 that appeared meanwhile makes it fail rather than be replaced.
void insertSettings(SqliteConnection& db, const Settings& settings);

}  // namespace brivane::store
