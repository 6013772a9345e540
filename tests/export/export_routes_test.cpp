/*
 * Drives the export routes through the router from makeRouter: POST /api/export/<format> answers
 * 202 with a job id right away, and GET /api/jobs/<id> reports the job's state until the export
 * ends, after which the reported file is in the download folder. Unknown formats get 400 with a
 * JSON error listing the three ids, and unknown job ids get 404.
 */
#include <gtest/gtest.h>

#include <thread>

#include "api/routes.hpp"
#include "support/temp_dir.hpp"

namespace brivane::api {
namespace {

Request request(std::string method, std::string path) {
  Request r;
  r.method = std::move(method);
  r.path = std::move(path);
  return r;
}

TEST(ExportRoutesTest, StartsAnExportJobAndReportsItUntilDone) {
  testing::TempDir temp;
  Services services(temp.path() / "data");
  // Set before the router is built from these services.
  services.downloadDir = temp.path() / "Téléchargements";
  const Router router = makeRouter(services);

  const Response started = router.handle(request("POST", "/api/export/markdown"));
  ASSERT_EQ(started.status, 202) << started.body;
  const std::string jobId = nlohmann::json::parse(started.body).at("jobId");
  nlohmann::json status;
  // The export runs outside the request, so the test polls with a short sleep until the state
  // leaves "running".
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Response polled = router.handle(request("GET", "/api/jobs/" + jobId));
    ASSERT_EQ(polled.status, 200);
    status = nlohmann::json::parse(polled.body);
  } while (status.at("state") == "running");
  EXPECT_EQ(status.at("state"), "done");
  const std::string fileName = status.at("fileName");
  EXPECT_TRUE(std::filesystem::exists(services.downloadDir / fileName)) << fileName;
}

TEST(ExportRoutesTest, RefusesUnknownFormatsAndJobs) {
  testing::TempDir temp;
  Services services(temp.path() / "data");
  const Router router = makeRouter(services);
  const Response format = router.handle(request("POST", "/api/export/pdf"));
  EXPECT_EQ(format.status, 400);
  EXPECT_EQ(format.body, R"x({"error":"unknown export format pdf (json, markdown or zip)"})x");
  EXPECT_EQ(router.handle(request("GET", "/api/jobs/999")).status, 404);
}

}  // namespace
}  // namespace brivane::api
