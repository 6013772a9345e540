#include "search/search_service.hpp"

#include <malloc.h>

namespace brivane::search {
namespace {

// Ends a build whose service is going away.
struct BuildStopped {};

}  // namespace

void SearchService::startBuild() {
  std::call_once(started_, [this] { builder_ = std::jthread([this](std::stop_token stop) { build(stop); }); });
}

void SearchService::build(const std::stop_token& stop) {
  SearchIndex built;
  try {
    readEntries_([&](std::string_view id, std::string_view title, std::string_view content) {
      if (stop.stop_requested()) throw BuildStopped();
      built.indexEntry(id, title, content);
    });
  } catch (const BuildStopped&) {
    return;
  } catch (const std::exception&) {
    // A failed read leaves the index unbuilt: every search finds nothing, as the page shows.
    std::unique_lock lock(mutex_);
    state_ = State::failed;
    changesDuringBuild_.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  for (const Change& pending : changesDuringBuild_) apply(built, pending);
  changesDuringBuild_.clear();
  index_ = std::move(built);
  state_ = State::ready;
  lock.unlock();
  // The build's passing allocations (the texts read, the lists grown) sit in this thread's heap
  // arena, which glibc does not give back by itself: the process would keep them for good.
  malloc_trim(0);
}

SearchService::State SearchService::state() const {
  std::shared_lock lock(mutex_);
  return state_;
}

void SearchService::indexEntry(std::string id, std::string title, std::string content) {
  change(Change{SearchRecord{std::move(id), std::move(title), std::move(content)}, false});
}

void SearchService::removeFromIndex(std::string id) {
  change(Change{SearchRecord{std::move(id), {}, {}}, true});
}

void SearchService::change(Change change) {
  std::unique_lock lock(mutex_);
  switch (state_) {
    case State::building: changesDuringBuild_.push_back(std::move(change)); break;
    case State::ready: apply(index_, change); break;
    case State::failed: break;
  }
}

void SearchService::apply(SearchIndex& index, const Change& change) {
  if (change.removal) {
    index.removeFromIndex(change.record.id);
  } else {
    index.indexEntry(change.record.id, change.record.title, change.record.content);
  }
}

}  // namespace brivane::search
