#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// /api/sync/…: the sync run and its state, the connection test, the account, the deletions.
void registerSyncRoutes(Router& router, Services& services);

}  // namespace brivane::api
