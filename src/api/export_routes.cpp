/*
 * Registers the export routes on the router. One POST opens the download folder through the
 * desktop's showFolder hook. The other reads the export format from the path, starts a job that
 * writes the export into the download folder, and answers 202 with the job's id.
 */
#include "api/export_routes.hpp"

#include "common/user_texts.hpp"
#include "export/export_service.hpp"

namespace brivane::api {

void registerExportRoutes(Router& router, Services& services) {
  // Shows the download folder, where every export is saved, in the system's file manager.
  router.add("POST", "/api/export/show-folder", [&services](const Request&, const PathParams&) {
    // With no showFolder hook set, the answer is 501; a hook that fails to show the folder gives
    // 503.
    if (!services.desktop.showFolder) throw BadRequest(texts::api::kWindowOnly, 501);
    if (!services.desktop.showFolder(services.downloadDir)) {
      throw BadRequest(texts::api::folderNotShown(services.downloadDir.string()), 503);
    }
    return Response::noContent();
  });
  router.add("POST", "/api/export/:format", [&services](const Request&, const PathParams& params) {
    const auto format = exporting::exportFormatFromId(params.at("format"));
    if (!format) throw BadRequest("unknown export format " + params.at("format") + " (json, markdown or zip)");
    // The job captures the parsed format by value and services by reference; its JSON result
    // carries the saved file's name and the folder it went to.
    const std::string jobId = services.jobs.start([&services, format = *format](JobContext& job) {
      return nlohmann::ordered_json{
          {"fileName", exporting::exportData(format, services.journal, services.downloadDir, job)},
          {"folder", services.downloadDir.string()}};
    });
    return Response::json({{"jobId", jobId}}, 202);
  });
}

}  // namespace brivane::api
