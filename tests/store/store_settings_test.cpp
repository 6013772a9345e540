// getSettings, saveSettings, seedSettings in the language handed to the store, and generateId.
#include <regex>
#include <set>

#include "store/generate_id.hpp"
#include "store/journal_fixture.hpp"

namespace brivane::store {
namespace {

class StoreSettings : public JournalTest {
 protected:
  // Builds what seedSettings is expected to store: every default of Settings{} except id 1 and the
  // given language.
  static Settings seeded(std::string language) {
    Settings settings;
    settings.id = 1;
    settings.language = std::move(language);
    return settings;
  }
};

TEST_F(StoreSettings, WithoutRowOneTheDefaultsAreReadAndNothingIsWritten) {
  EXPECT_EQ(db().getSettings(), Settings{});
  EXPECT_FALSE(db().getSettings().id);
  SettingsChanges changes;
  changes.theme = "dark";
  // saveSettings only changes a row that already exists, so with none seeded the theme is dropped
  // and the next read still gives the defaults.
  db().saveSettings(changes);
  EXPECT_EQ(db().getSettings(), Settings{});
}

TEST_F(StoreSettings, SeedingTakesTheHandedLanguageAndNeverReplaces) {
  reopen("fr");
  db().seedSettings();
  EXPECT_EQ(db().getSettings(), seeded("fr"));

  // A second start on a system of another language adds nothing and changes nothing.
  reopen("en");
  // The row seeded under "fr" is already there, so this second seed leaves it and its language as
  // they are.
  db().seedSettings();
  EXPECT_EQ(db().getSettings(), seeded("fr"));
}

TEST_F(StoreSettings, SeedingWithoutALanguageStoresEnglish) {
  db().seedSettings();
  EXPECT_EQ(db().getSettings(), seeded("en"));
}

TEST_F(StoreSettings, SaveSettingsChangesOnlyTheNamedFields) {
  reopen("fr");
  db().seedSettings();
  SettingsChanges first;
  // A SettingsChanges field wraps the setting's own optional: setting the outer level names the
  // field, and the inner value is what gets stored, so an empty inner value further down removes
  // the setting.
  first.syncProvider = std::optional<std::string>("nextcloud");
  first.syncConfig = SyncConfig{.provider = "nextcloud", .url = "https://a", .username = "u", .password = "p"};
  db().saveSettings(first);

  SettingsChanges theme;
  theme.theme = "dark";
  db().saveSettings(theme);
  Settings expected = seeded("fr");
  expected.theme = "dark";
  expected.syncProvider = "nextcloud";
  expected.syncConfig = first.syncConfig->value();
  EXPECT_EQ(db().getSettings(), expected);

  // A nested record is replaced whole: the old password does not survive.
  SettingsChanges config;
  config.syncConfig = SyncConfig{.provider = "owncloud", .url = "https://b", .username = "v", .password = std::nullopt};
  db().saveSettings(config);
  expected.syncConfig = config.syncConfig->value();
  EXPECT_EQ(db().getSettings(), expected);

  // Naming a field with no value removes it.
  SettingsChanges removal;
  removal.syncProvider = std::optional<std::string>();
  removal.syncConfig = std::optional<SyncConfig>();
  db().saveSettings(removal);
  expected.syncProvider.reset();
  expected.syncConfig.reset();
  // The settings are read after a reopen so the check covers what reached the file, not only what
  // the open handle holds.
  reopen();
  EXPECT_EQ(db().getSettings(), expected);
}

TEST(GenerateId, RandomVersion4UuidsInLowerCase) {
  // The third group must start with the version digit 4, and the fourth with 8, 9, a or b, the RFC
  // 4122 variant bits.
  const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = generateId();
    ASSERT_EQ(id.size(), 36u);
    ASSERT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
}  // namespace brivane::store
