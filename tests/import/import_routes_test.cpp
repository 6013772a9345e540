// The import and the export's folder through the API: the page's own file as bytes, the window's
// file chooser, and what the devserver (no window) answers instead.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "api/routes.hpp"
#include "export/export_document.hpp"
#include "support/temp_dir.hpp"

namespace brivane::api {
namespace {

// Builds a Request from method, path and an optional body, which stays empty for the POSTs that
// send nothing.
Request request(std::string method, std::string path, std::string body = {}) {
  Request r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

// Members are initialized in declaration order, and each uses the one before: services_ keeps its
// data under temp_'s folder and router_ is made over services_. Reordering these fields would hand
// on an object not yet built. Each test gets a fresh folder.
class ImportRoutesTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  Services services_{temp_.path() / "data"};
  Router router_ = makeRouter(services_);

  // The finished job's status.
  nlohmann::json jobEnded(const Response& started) {
    // An accepted import answers 202 with a body holding jobId; on failure the message shows that
    // body.
    EXPECT_EQ(started.status, 202) << started.body;
    const std::string jobId = nlohmann::json::parse(started.body).at("jobId");
    nlohmann::json status;
    // Each poll sleeps 5 ms first and calls the jobs route. It stops at the first state other than
    // "running", so the status returned is the job's last one.
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      status = nlohmann::json::parse(router_.handle(request("GET", "/api/jobs/" + jobId)).body);
    } while (status.at("state") == "running");
    return status;
  }

  // A real export document holding this one entry, with the other two lists empty.
  static std::string oneEntryDocument() {
    store::Entry entry;
    entry.id = "a0000000-0000-4000-8000-000000000001";
    entry.title = "Retrouvée";
    return exporting::exportDocument({{entry}, {}, {}}, 0);
  }
};

// A process killed during an import leaves the received copy behind; the next start removes it,
// and only it.
TEST(ReceivedImportCopies, ThoseAKilledProcessLeftAreRemovedAtStart) {
  // A folder of its own rather than the fixture's, because the leftovers must be on disk before
  // Services is built.
  testing::TempDir temp;
  const std::filesystem::path dataDir = temp.path() / "data";
  std::filesystem::create_directories(dataDir);
  // Only this name starts with ".import-". ".important" shares ".import" without the hyphen, and
  // "notes.import-a1B2c3" holds the suffix but not at the start, so both must survive.
  std::ofstream(dataDir / ".import-a1B2c3") << "le journal d’hier";
  std::ofstream(dataDir / ".important") << "à garder";
  std::ofstream(dataDir / "notes.import-a1B2c3") << "à garder";
  Services services(dataDir);
  const Router router = makeRouter(services);
  // Building Services and the router is the start; the checks come after it.
  EXPECT_FALSE(std::filesystem::exists(dataDir / ".import-a1B2c3"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / ".important"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "notes.import-a1B2c3"));
}

TEST_F(ImportRoutesTest, ImportsTheBytesThePageSentAndForgetsThem) {
  const auto status = jobEnded(router_.handle(request("POST", "/api/import", oneEntryDocument())));
  ASSERT_EQ(status.at("state"), "done") << status.dump();
  EXPECT_EQ(status.at("counts").at("entries"), (nlohmann::json{{"added", 1}, {"updated", 0}, {"unchanged", 0}}));
  EXPECT_EQ(services_.journal.getEntry("a0000000-0000-4000-8000-000000000001")->title, "Retrouvée");
  // Once the job has ended, no file in the data folder starts with ".import-": the received copy
  // is removed by the import itself, not only at a later start.
  for (const auto& file : std::filesystem::directory_iterator(services_.dataDir)) {
    EXPECT_FALSE(file.path().filename().string().starts_with(".import-")) << file.path();
  }

  // Bytes that are not an export are still accepted as a job. The refusal shows as the job's
  // failed state and its error text, not as an HTTP status.
  const auto refused = jobEnded(router_.handle(request("POST", "/api/import", "pas une sauvegarde")));
  EXPECT_EQ(refused.at("state"), "failed");
  EXPECT_NE(refused.at("error").get<std::string>().find("n’est pas une exportation de Brivane"), std::string::npos);
}

TEST_F(ImportRoutesTest, WithoutAWindowThereIsNoChooserAndTheFolderIsRefused) {
  // No desktop hooks are set in this fixture. Choosing therefore answers 200 with chooser false,
  // while showing the folder answers 501 with a message.
  const Response choose = router_.handle(request("POST", "/api/import/choose"));
  EXPECT_EQ(choose.status, 200);
  EXPECT_EQ(choose.body, R"({"chooser":false})");
  const Response folder = router_.handle(request("POST", "/api/export/show-folder"));
  EXPECT_EQ(folder.status, 501);
  EXPECT_NE(folder.body.find("que dans la fenêtre de l’application"), std::string::npos) << folder.body;
}

TEST_F(ImportRoutesTest, TheWindowsChooserPicksTheFileOrIsCancelled) {
  const auto file = temp_.path() / "journal-export-2025-03-14.json";
  std::ofstream(file, std::ios::binary) << oneEntryDocument();
  std::optional<std::filesystem::path> choice = file;
  // Both hooks capture test locals by reference, so changing choice or fileManager changes what
  // the next call answers. The chooser ignores the function it is handed.
  services_.desktop.chooseImportFile = [&choice](const std::function<bool()>&) { return choice; };
  std::filesystem::path shown;
  bool fileManager = true;
  services_.desktop.showFolder = [&shown, &fileManager](const std::filesystem::path& folder) {
    shown = folder;
    return fileManager;
  };

  const auto imported = jobEnded(router_.handle(request("POST", "/api/import/choose")));
  // The job reports only the chosen file's name, not its folder.
  EXPECT_EQ(imported.at("fileName"), "journal-export-2025-03-14.json");
  EXPECT_EQ(imported.at("counts").at("entries").at("added"), 1);
  // An empty choice stands for a cancelled chooser: the job still ends, with cancelled set to
  // true.
  choice.reset();
  EXPECT_EQ(jobEnded(router_.handle(request("POST", "/api/import/choose"))).at("cancelled"), true);

  // When the hook reports success, the route answers 204, and the hook has been given the download
  // folder.
  EXPECT_EQ(router_.handle(request("POST", "/api/export/show-folder")).status, 204);
  EXPECT_EQ(shown, services_.downloadDir);
  // A desktop without a file manager: said, not passed over as if the folder had opened.
  fileManager = false;
  const Response refused = router_.handle(request("POST", "/api/export/show-folder"));
  // A false answer from the hook becomes 503, with the folder's path in the message.
  EXPECT_EQ(refused.status, 503);
  EXPECT_NE(refused.body.find("Aucune application de ce bureau n’a pu ouvrir le dossier " + services_.downloadDir.string()),
            std::string::npos)
      << refused.body;
}

}  // namespace
}  // namespace brivane::api
