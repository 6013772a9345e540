#pragma once
// The core services the host creates once at start-up and hands to the Router.
#include <filesystem>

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
};

}  // namespace brivane::api
