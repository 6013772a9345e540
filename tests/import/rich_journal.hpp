#pragma once
// The export tests' sample journal and more: every field, accents, emoji, characters the
// Markdown front matter must escape, an empty folder and an unused tag. Meant for Europe/Paris.
#include "export/sample_journal.hpp"

namespace brivane::testing {

inline constexpr const char* kEmptyFolderId = "0e000000-0000-4000-8000-00000000000e";
inline constexpr const char* kUnusedTagId = "1e000000-0000-4000-8000-00000000000e";

inline void fillRichJournal(store::JournalDatabase& db) {
  fillSampleJournal(db);
  db.saveFolder({kEmptyFolderId, "Rêves 🌙", "#8b5cf6", kFriday0905Paris + 1});
  db.saveTag({kUnusedTagId, "inutilisé ✨"});
  db.saveFolder({"0b6a4c1e-0000-4000-8000-000000000002", "Carnet « intime »", "#ef4444", kFriday0905Paris + 2});
  store::Entry odd;
  odd.id = "e0000000-0000-4000-8000-000000000005";
  odd.title = "Chemin C:\\temp \"cité\"\nsur deux lignes 😀";
  odd.content = "Premier jet…\n\n- œuvre, Noël, naïve\n- 🎉 fête\n";
  odd.dateCreated = kFriday0905Paris - 40 * store::TimeMs{86'400'000};
  odd.dateModified = kFriday0905Paris + 123;
  odd.folderId = "0b6a4c1e-0000-4000-8000-000000000002";
  odd.tags = {"1a000000-0000-4000-8000-000000000001"};
  odd.mood = "grateful";
  odd.weather = store::WeatherSnapshot{-3, "Brume, givrante", "50n", "Quimper", kFriday0905Paris};
  odd.location = store::PlaceInfo{"Position inconnue", "", 0.5, -179.25};
  db.saveEntry(odd);
}

}  // namespace brivane::testing
