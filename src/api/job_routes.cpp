/*
 * Registers GET /api/jobs/:id, which answers a job's status from the job registry as JSON, or 404
 * when the job is unknown.
 */
#include "api/job_routes.hpp"

namespace brivane::api {

void registerJobRoutes(Router& router, Services& services) {
  router.add("GET", "/api/jobs/:id", [&services](const Request&, const PathParams& params) {
    const auto status = services.jobs.status(params.at("id"));
    if (!status) throw BadRequest("no job " + params.at("id"), 404);
    return Response::json(toJson(*status));
  });
}

}  // namespace brivane::api
