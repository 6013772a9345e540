/*
 * Declares the function that registers the search endpoints on a Router.
 */
#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

void registerSearchRoutes(Router& router, Services& services);

}  // namespace brivane::api
