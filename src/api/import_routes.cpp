#include "api/import_routes.hpp"

#include <memory>

#include "api/received_import_file.hpp"
#include "common/user_texts.hpp"
#include "export/export_service.hpp"
#include "import/import_refused.hpp"
#include "import/import_service.hpp"

namespace brivane::api {
namespace {

// {"counts": …}. A refusal keeps its own message; any other failure is said in French too, with
// its cause: the import is one transaction, so nothing was changed either way.
nlohmann::ordered_json importFile(Services& services, const std::filesystem::path& file, JobContext& job) {
  try {
    return {{"counts", importing::toJson(importing::importData(file, services.journal, job, exporting::systemNow))}};
  } catch (const importing::ImportRefused&) {
    throw;
  } catch (const std::exception& failure) {
    throw std::runtime_error(texts::importing::failed(failure.what()));
  }
}

}  // namespace

void registerImportRoutes(Router& router, Services& services) {
  // The routes are made once at start, the data folder locked: what a killed import left goes now.
  removeLeftoverImportFiles(services.dataDir);
  // The page's own copy of the file, as raw bytes (the browser's file input).
  router.add("POST", "/api/import", [&services](const Request& request, const PathParams&) {
    if (request.body.empty()) throw BadRequest(texts::importing::kEmptyFile);
    auto file = std::make_shared<ReceivedImportFile>(services.dataDir, request.body);
    const std::string jobId = services.jobs.start([&services, file](JobContext& job) {
      return importFile(services, file->path(), job);
    });
    return Response::json({{"jobId", jobId}}, 202);
  });
  // The window's file chooser, then the import of the chosen file, as one job. Without a window
  // (the devserver) the answer says so, and the page picks the file itself.
  router.add("POST", "/api/import/choose", [&services](const Request&, const PathParams&) {
    if (!services.desktop.chooseImportFile) return Response::json({{"chooser", false}});
    const std::string jobId = services.jobs.start([&services](JobContext& job) -> nlohmann::ordered_json {
      const auto file = services.desktop.chooseImportFile([&job] { return job.stopRequested(); });
      if (!file) return {{"cancelled", true}};
      nlohmann::ordered_json result = importFile(services, *file, job);
      result["fileName"] = file->filename().string();
      return result;
    });
    return Response::json({{"jobId", jobId}}, 202);
  });
}

}  // namespace brivane::api
