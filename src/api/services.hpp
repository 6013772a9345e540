#pragma once
// The core services the host creates once at start-up and hands to the Router.
#include <filesystem>

#include "workspace/search_service.hpp"

namespace brivane::api {

struct Services {
  explicit Services(std::filesystem::path dataDir) : dataDir(std::move(dataDir)) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  std::filesystem::path dataDir;
  workspace::SearchService search;
};

}  // namespace brivane::api
