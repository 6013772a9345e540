#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/search_index.hpp"

namespace brivane::search {

// What the index keeps of an entry.
struct SearchRecord {
  std::string id;
  std::string title;
  std::string content;
};

// Hands each entry's texts to a visitor, newest first; the texts are valid during the call only.
using VisitEntryText = std::function<void(std::string_view id, std::string_view title, std::string_view content)>;

// The process's one search index. It is built once, on a thread of its own, from the entries
// stored when the workspace starts (newest first); afterwards it changes only through indexEntry
// and removeFromIndex. Safe to call from any thread.
class SearchService {
 public:
  enum class State { building, ready, failed };
  // Reads the journal's entries into the visitor: the index is built as they are read, so the
  // build never holds a copy of the journal's text.
  using ReadEntries = std::function<void(const VisitEntryText&)>;

  explicit SearchService(ReadEntries readEntries) : readEntries_(std::move(readEntries)) {}
  SearchService(const SearchService&) = delete;
  SearchService& operator=(const SearchService&) = delete;

  // Starts the build the first time; later calls do nothing. Until the build completes, queries are
  // answered with the state building and no ids. When reading the entries fails, the index stays
  // unbuilt for good (state failed).
  void startBuild();

  State state() const;

  // When the index is ready, calls visit(id) for each entry matching the query, in index order,
  // while no change can reach the index; returns the state either way.
  template <typename Visit>
  State search(std::string_view query, Visit&& visit) const {
    std::shared_lock lock(mutex_);
    if (state_ == State::ready) index_.forEachMatch(query, visit);
    return state_;
  }

  // When the index is ready, calls read(index) while no change can reach it; returns the state
  // either way.
  template <typename Read>
  State read(Read&& read) const {
    std::shared_lock lock(mutex_);
    if (state_ == State::ready) read(index_);
    return state_;
  }

  // Changes made while the build runs are applied to the built index before it is put in place,
  // so an entry created or edited during the build is found once the build completes.
  void indexEntry(std::string id, std::string title, std::string content);
  void removeFromIndex(std::string id);

 private:
  struct Change {
    SearchRecord record;
    bool removal = false;
  };
  void build(const std::stop_token& stop);
  static void apply(SearchIndex& index, const Change& change);
  void change(Change change);

  const ReadEntries readEntries_;
  std::once_flag started_;
  mutable std::shared_mutex mutex_;
  State state_ = State::building;
  SearchIndex index_;
  std::vector<Change> changesDuringBuild_;
  std::jthread builder_;  // last: a build still under way is stopped and joined first
};

}  // namespace brivane::search
