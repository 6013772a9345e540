#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// The Router with every endpoint of the API (listed in src/api/README.md).
Router makeRouter(Services& services);

}  // namespace brivane::api
