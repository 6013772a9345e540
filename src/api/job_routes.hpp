#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// GET /api/jobs/:id: the status of long work started by another endpoint.
void registerJobRoutes(Router& router, Services& services);

}  // namespace brivane::api
