#pragma once
// The core services the host creates once at start-up and hands to the Router.
#include <filesystem>
#include <functional>
#include <optional>

#include "api/system_language.hpp"
#include "common/job_registry.hpp"
#include "export/download_file.hpp"
#include "search/search_service.hpp"
#include "store/journal_database.hpp"
#include "sync/automatic_sync.hpp"
#include "sync/sync_account.hpp"
#include "sync/sync_engine.hpp"
#include "weather/context_service.hpp"

namespace brivane::api {

// What only the application window can do for the page; left empty by the devserver.
struct DesktopHooks {
  // Shows the system's file chooser for an import and waits for the user's choice (none when
  // cancelled, or when stopRequested turns true first). Called on a job's thread.
  std::function<std::optional<std::filesystem::path>(const std::function<bool()>& stopRequested)> chooseImportFile;
  // Opens the folder in the system's file manager; false when no application of the desktop
  // takes it. Called on a request's thread.
  std::function<bool(const std::filesystem::path& folder)> showFolder;
};

struct Services {
  // weather: the weather service's deployment settings (built-in ones when not given).
  explicit Services(std::filesystem::path dataDir, weather::WeatherSettings weather = weather::builtInWeatherSettings())
      : dataDir(std::move(dataDir)),
        journal(this->dataDir / "brivane.sqlite3", systemSeedLanguage()),
        search([this](const search::VisitEntryText& visit) { journal.forEachEntryText(visit); }),
        context(std::move(weather), this->dataDir) {
    // The index follows the store by itself: no writer has to remember it.
    journal.subscribe([this](const store::JournalChange& change) { followJournal(change); });
    journal.subscribe([changed = autoSync.changeListener()](const store::JournalChange&) { changed(); });
  }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  std::filesystem::path dataDir;
  // The journal, opened by its first use and closed when the services go.
  store::JournalDatabase journal;
  // Built from the journal when the workspace first asks for it, then kept current by the
  // journal's change feed; goes before the journal.
  search::SearchService search;
  // The weather and place lookups of new entries, with their cache in the data folder.
  weather::ContextService context;
  // The one sync engine of the process: one run at a time.
  sync::SyncEngine sync{journal};
  // Where exports are saved: the user's download folder.
  std::filesystem::path downloadDir = exporting::userDownloadDir();
  DesktopHooks desktop;
  // Long work followed by the page: its running jobs stop before the services they use go.
  JobRegistry jobs;
  // The sync the journal makes by itself once the host starts it. After the jobs: it stops
  // starting runs before the runs under way are stopped.
  sync::AutomaticSync autoSync{[this] { return sync::wantsAutomaticSync(journal.getSettings()); },
                               [this] { sync.startSync(jobs); }};

 private:
  void followJournal(const store::JournalChange& change) {
    for (const store::Entry& entry : change.savedEntries) search.indexEntry(entry.id, entry.title, entry.content);
    for (const std::string& id : change.deletedEntryIds) search.removeFromIndex(id);
  }
};

}  // namespace brivane::api
