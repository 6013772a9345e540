#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// The weather and place lookups of a new entry, and the condition icons, under /api/context/.
void registerContextRoutes(Router& router, Services& services);

}  // namespace brivane::api
