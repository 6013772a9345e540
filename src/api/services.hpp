#pragma once
// The core services the host creates once at start-up and hands to the Router.
#include <filesystem>

#include "common/job_registry.hpp"
#include "export/download_file.hpp"
#include "store/journal_database.hpp"

namespace brivane::api {

struct Services {
  explicit Services(std::filesystem::path dataDir)
      : dataDir(std::move(dataDir)), journal(this->dataDir / "brivane.sqlite3") {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  std::filesystem::path dataDir;
  // The journal, opened by its first use and closed when the services go.
  store::JournalDatabase journal;
  // Where exports are saved: the user's download folder.
  std::filesystem::path downloadDir = exporting::userDownloadDir();
  // Long work followed by the page. Last: its running jobs stop before the services they use go.
  JobRegistry jobs;
};

}  // namespace brivane::api
