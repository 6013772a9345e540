/*
 * Tests SearchService: after startBuild it reads the journal through a ReadEntries callback, and
 * each search reports building, ready or failed. Here the callback can be held back on a shared
 * future, so searches and edits can be issued while the read waits. The tests check that a search
 * during the build yields nothing, and that edits made meanwhile survive the read. They also check
 * that a throwing read leaves the service failed, and that the service can be destroyed while the
 * build is still running.
 */
#include "search/search_service.hpp"

#include <chrono>
#include <future>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brivane::search {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = SearchService::State;

struct Answer {
  State state;
  std::vector<std::string> ids;
};

Answer search(const SearchService& service, std::string_view query) {
  // Ids arrive one by one through the visitor, and the initial state is overwritten by the state
  // search returns.
  Answer answer{State::building, {}};
  answer.state = service.search(query, [&](std::string_view id) { answer.ids.emplace_back(id); });
  return answer;
}

// A journal of these records, read once `released` is ready.
SearchService::ReadEntries journalOf(std::vector<SearchRecord> records, std::shared_future<void> released = {}) {
  // The records are moved into the callback and the future is copied, so the reader outlives
  // journalOf. A default future is not valid, so in that case there is no wait.
  return [records = std::move(records), released](const VisitEntryText& visit) {
    if (released.valid()) released.wait();
    for (const SearchRecord& record : records) visit(record.id, record.title, record.content);
  };
}

void waitUntilBuilt(const SearchService& service) {
  // The 30-second deadline keeps a stuck build from hanging the run; the expectations that follow
  // then fail instead.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (service.state() == State::building && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(SearchService, AnswersNothingUntilTheBuildCompletesThenEveryQuery) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  SearchService service(journalOf({{"new", "Été", ""}, {"old", "été aussi", ""}}, released));
  service.startBuild();
  const Answer during = search(service, "ete");
  EXPECT_EQ(during.state, State::building);
  EXPECT_THAT(during.ids, IsEmpty());
  release.set_value();
  waitUntilBuilt(service);
  const Answer after = search(service, "ete");
  EXPECT_EQ(after.state, State::ready);
  EXPECT_THAT(after.ids, ElementsAre("new", "old"));
}

TEST(SearchService, ChangesMadeDuringTheBuildAreKept) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  SearchService service(journalOf({{"a", "ancien titre", ""}, {"b", "effacé", ""}}, released));
  service.startBuild();
  service.indexEntry("c", "créée pendant la construction", "");
  // a is rewritten and b removed before the read delivers their older text, and the expectations
  // show the older versions do not override these changes.
  service.indexEntry("a", "titre modifié", "");
  service.removeFromIndex("b");
  release.set_value();
  waitUntilBuilt(service);
  EXPECT_THAT(search(service, "titre").ids, ElementsAre("a"));
  EXPECT_THAT(search(service, "modifie").ids, ElementsAre("a"));
  EXPECT_THAT(search(service, "construction").ids, ElementsAre("c"));
  EXPECT_THAT(search(service, "efface").ids, IsEmpty());
  service.indexEntry("d", "après", "");
  EXPECT_THAT(search(service, "apres").ids, ElementsAre("d"));
}

TEST(SearchService, AFailedReadLeavesTheIndexUnbuilt) {
  SearchService service([](const VisitEntryText&) { throw std::runtime_error("disk unreadable"); });
  service.startBuild();
  waitUntilBuilt(service);
  // An edit after the failure is accepted, yet the search below still reports failed with no ids.
  service.indexEntry("a", "titre", "");
  const Answer answer = search(service, "titre");
  EXPECT_EQ(answer.state, State::failed);
  EXPECT_THAT(answer.ids, IsEmpty());
}

TEST(SearchService, GoesAwayWhileTheBuildIsStillUnderWay) {
  std::vector<SearchRecord> many;
  // 20000 records keep the read busy, so the build can still be running when the service leaves
  // scope; the second startBuild call must also be tolerated.
  for (int i = 0; i < 20000; ++i) many.push_back({std::to_string(i), "titre", "texte"});
  SearchService service(journalOf(many));
  service.startBuild();
  service.startBuild();
}

}  // namespace
}  // namespace brivane::search
