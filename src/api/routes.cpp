#include "api/routes.hpp"

#include "api/context_routes.hpp"
#include "api/export_routes.hpp"
#include "api/import_routes.hpp"
#include "api/host_routes.hpp"
#include "api/job_routes.hpp"
#include "api/photo_routes.hpp"
#include "api/store_routes.hpp"
#include "api/search_routes.hpp"
#include "api/sync_routes.hpp"

namespace brivane::api {

Router makeRouter(Services& services) {
  Router router;
  registerHostRoutes(router, services);
  registerStoreRoutes(router, services);
  registerPhotoRoutes(router, services);
  registerSearchRoutes(router, services);
  registerJobRoutes(router, services);
  registerExportRoutes(router, services);
  registerContextRoutes(router, services);
  registerImportRoutes(router, services);
  registerSyncRoutes(router, services);
  return router;
}

}  // namespace brivane::api
