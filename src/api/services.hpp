#pragma once
// The core services the host creates once at start-up and hands to the Router.
#include <filesystem>

#include "common/job_registry.hpp"
#include "export/download_file.hpp"
#include "store/journal_database.hpp"
#include "sync/sync_engine.hpp"
#include "workspace/search_service.hpp"

namespace brivane::api {

struct Services {
  explicit Services(std::filesystem::path dataDir)
      : dataDir(std::move(dataDir)), journal(this->dataDir / "brivane.sqlite3"), search([this] { return searchRecords(); }) {
    // The index follows the store by itself: no writer has to remember it.
    journal.subscribe([this](const store::JournalChange& change) { followJournal(change); });
  }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  std::filesystem::path dataDir;
  // The journal, opened by its first use and closed when the services go.
  store::JournalDatabase journal;
  // Built from the journal when the workspace first asks for it, then kept current by the
  // journal's change feed; goes before the journal.
  workspace::SearchService search;
  // The one sync engine of the process: one run at a time.
  sync::SyncEngine sync{journal};
  // Where exports are saved: the user's download folder.
  std::filesystem::path downloadDir = exporting::userDownloadDir();
  // Long work followed by the page. Last: its running jobs stop before the services they use go.
  JobRegistry jobs;

 private:
  std::vector<workspace::SearchRecord> searchRecords() {
    std::vector<workspace::SearchRecord> records;
    journal.forEachEntryText([&](std::string_view id, std::string_view title, std::string_view content) {
      records.push_back({std::string(id), std::string(title), std::string(content)});
    });
    return records;
  }

  void followJournal(const store::JournalChange& change) {
    for (const store::Entry& entry : change.savedEntries) search.indexEntry(entry.id, entry.title, entry.content);
    for (const std::string& id : change.deletedEntryIds) search.removeFromIndex(id);
  }
};

}  // namespace brivane::api
