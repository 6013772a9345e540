// What a run decides for each entry from the local entries, its bookkeeping, the server's listing
// and the tombstones, without a server.
#include <gtest/gtest.h>

#include "sync/sync_plan.hpp"

namespace brivane::sync {
namespace {

constexpr store::TimeMs kSeen = 1'000;    // dateModified as last exchanged
constexpr store::TimeMs kEdited = 2'000;  // dateModified after an edit here

// One entry "e1" as the device and the server hold it.
struct Case {
  const char* name;
  std::optional<store::TimeMs> local;         // the entry here (its dateModified), or none
  std::optional<store::SyncRecord> record;    // its bookkeeping, or none
  std::optional<std::string> listed;          // its file's listed version, or none
  bool serverDeleted = false;                 // the metadata names it
  bool deletedHere = false;                   // deleted here, not reported yet
  bool withdrawing = false;                   // its tombstone withdrawn here, not written yet
  EntryAction action;
  bool revived = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const store::SyncRecord kExchanged{.remoteTag = "\"v1\"", .dateModified = kSeen};

const Case kCases[] = {
    // Both sides as last exchanged, or only one side changed.
    {"never sent", kEdited, std::nullopt, std::nullopt, false, false, false, EntryAction::create},
    {"unchanged", kSeen, kExchanged, "\"v1\"", false, false, false, EntryAction::keep},
    {"unchanged, the listing names the version weakly", kSeen, kExchanged, "W/\"v1\"", false, false, false, EntryAction::keep},
    {"edited here", kEdited, kExchanged, "\"v1\"", false, false, false, EntryAction::replace},
    {"edited on the server", kSeen, kExchanged, "\"v2\"", false, false, false, EntryAction::download},
    {"edited on both sides, whatever the clocks", kEdited, kExchanged, "\"v2\"", false, false, false, EntryAction::resolve},
    {"on both sides, never exchanged", kSeen, std::nullopt, "\"v1\"", false, false, false, EntryAction::resolve},
    {"version unknown since the last exchange", kSeen, store::SyncRecord{.remoteTag = "", .dateModified = kSeen}, "\"v1\"", false, false, false, EntryAction::download},
    {"its file lost on the server", kSeen, kExchanged, std::nullopt, false, false, false, EntryAction::create},
    {"only on the server", std::nullopt, std::nullopt, "\"v1\"", false, false, false, EntryAction::download},
    // Deleted on another device.
    {"deleted elsewhere, unchanged here", kSeen, kExchanged, std::nullopt, true, false, false, EntryAction::deleteHere},
    {"deleted elsewhere, its file not removed yet", kSeen, kExchanged, "\"v1\"", true, false, false, EntryAction::deleteHere},
    {"deleted elsewhere, a file of it left on the server", std::nullopt, std::nullopt, "\"v1\"", true, false, false, EntryAction::keep},
    {"deleted elsewhere, edited here", kEdited, kExchanged, std::nullopt, true, false, false, EntryAction::create, true},
    {"deleted elsewhere, edited here, its file still there", kEdited, kExchanged, "\"v1\"", true, false, false, EntryAction::replace, true},
    {"deleted elsewhere, sent back by a run cut short", kSeen, kExchanged, "\"v1\"", true, false, true, EntryAction::keep, true},
    // Deleted here.
    {"deleted here", std::nullopt, kExchanged, "\"v1\"", false, true, false, EntryAction::reportDeleted},
    {"deleted here, the file already gone", std::nullopt, kExchanged, std::nullopt, false, true, false, EntryAction::reportDeleted},
    {"deleted here before any exchange", std::nullopt, std::nullopt, "\"v1\"", false, true, false, EntryAction::reportDeleted},
    {"deleted here, edited elsewhere meanwhile", std::nullopt, kExchanged, "\"v2\"", false, true, false, EntryAction::download, true},
    {"deleted on both devices", std::nullopt, kExchanged, "\"v1\"", true, true, false, EntryAction::reportDeleted},
};

class SyncPlanTest : public ::testing::TestWithParam<Case> {};

TEST_P(SyncPlanTest, DecidesEachEntryFromTheBookkeepingAlone) {
  const Case& c = GetParam();
  PlanInput input;
  if (c.local) input.local.push_back({"e1", *c.local});
  // A deletion made here keeps the version last exchanged in place of the entry's record.
  if (c.record && !c.deletedHere) input.records["e1"] = *c.record;
  if (c.deletedHere) input.deletedHere["e1"] = c.record ? c.record->remoteTag : "";
  if (c.listed) input.listing.push_back({"e1.json", *c.listed});
  if (c.serverDeleted) input.serverDeleted.insert("e1");
  if (c.withdrawing) input.withdrawing.insert("e1");

  const SyncPlan plan = planSync(input);
  ASSERT_EQ(plan.steps.size(), 1u);
  const EntryStep& step = plan.steps[0];
  EXPECT_EQ(step.id, "e1");
  EXPECT_EQ(static_cast<int>(step.action), static_cast<int>(c.action));
  EXPECT_EQ(step.revived, c.revived);
  EXPECT_EQ(step.version, c.listed.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncPlanTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST(SyncPlan, KeepsTheLocalOrderThenTheListingsAndTakesTheLaterOfTwoFilesWithOneName) {
  PlanInput input;
  input.local = {{"b", kEdited}, {"a", kEdited}};
  input.listing = {{"z.json", "\"1\""}, {"notes.txt", "\"x\""}, {"a.json", "\"old\""}, {"y.json", "\"2\""}, {"a.json", "\"new\""}};
  input.deletedHere = {{"gone", "\"3\""}};
  std::vector<std::pair<std::string, std::string>> steps;
  for (const EntryStep& step : planSync(input).steps) steps.emplace_back(step.id, step.version);
  EXPECT_EQ(steps, (std::vector<std::pair<std::string, std::string>>{
                       {"b", ""}, {"a", "\"new\""}, {"z", "\"1\""}, {"y", "\"2\""}, {"gone", ""}}));
}

TEST(SyncPlan, TheIdOfAFileIsItsNameWithoutItsFinalJson) {
  EXPECT_EQ(idOfFile("e1.json"), "e1");
  EXPECT_EQ(idOfFile("a.json.json"), "a.json");
  EXPECT_EQ(idOfFile("a.jsonb.json"), "a.jsonb");
  EXPECT_EQ(idOfFile(".json"), std::nullopt);
  EXPECT_EQ(idOfFile("e1.json.tmp"), std::nullopt);
  EXPECT_EQ(idOfFile("photo.webp"), std::nullopt);
}

}  // namespace
}  // namespace brivane::sync
