#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// POST /api/export/:format starts an export job into the download folder.
void registerExportRoutes(Router& router, Services& services);

}  // namespace brivane::api
