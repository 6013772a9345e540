#include "search/text_id_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace brivane::search {
namespace {

// Random insertions and removals, against a map: what removal moves back must stay findable,
// runs that wrap around the end of the table included.
TEST(TextIdTable, FindsWhatAMapFindsThroughInsertionsAndRemovals) {
  std::vector<std::string> texts;  // by id, as the owner keeps them
  for (int i = 0; i < 3000; ++i) texts.push_back("t" + std::to_string(i * 7919 % 3001));
  const auto textOf = [&texts](std::uint32_t id) { return std::string_view(texts[id]); };

  std::mt19937 random(7);
  TextIdTable table;
  std::map<std::string, std::uint32_t> expected;
  for (int step = 0; step < 40000; ++step) {
    const auto id = static_cast<std::uint32_t>(random() % texts.size());
    if (random() % 3 == 0) {
      table.erase(texts[id], textOf);
      expected.erase(texts[id]);
    } else if (!expected.contains(texts[id])) {
      table.insert(id, textOf);
      expected.emplace(texts[id], id);
    }
    if (step % 1000 == 0 || step > 39000) {
      ASSERT_EQ(table.size(), expected.size()) << "at step " << step;
      for (std::uint32_t probe = 0; probe < texts.size(); ++probe) {
        const auto known = expected.find(texts[probe]);
        const std::optional<std::uint32_t> want = known == expected.end() ? std::nullopt : std::optional(known->second);
        ASSERT_EQ(table.find(texts[probe], textOf), want) << texts[probe] << " at step " << step;
      }
    }
  }
  EXPECT_EQ(table.find("absent", textOf), std::nullopt);
  EXPECT_EQ(TextIdTable().find("", textOf), std::nullopt);
}

}  // namespace
}  // namespace brivane::search
