/*
 * Builds the Router with the host, store, search, job, export and sync endpoint groups. They are
 * registered in that order, which is also the order dispatch tries their routes.
 */
#include "api/routes.hpp"

#include "api/export_routes.hpp"
#include "api/host_routes.hpp"
#include "api/job_routes.hpp"
#include "api/store_routes.hpp"
#include "api/search_routes.hpp"
#include "api/sync_routes.hpp"

namespace brivane::api {

Router makeRouter(Services& services) {
  Router router;
  registerHostRoutes(router, services);
  registerStoreRoutes(router, services);
  registerSearchRoutes(router, services);
  registerJobRoutes(router, services);
  registerExportRoutes(router, services);
  registerSyncRoutes(router, services);
  return router;
}

}  // namespace brivane::api
