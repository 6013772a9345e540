/*
 * Declares the function that registers the import endpoints on a Router.
 */
#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

void registerImportRoutes(Router& router, Services& services);

}  // namespace brivane::api
