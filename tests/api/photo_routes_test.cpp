// Adding a picture file to an entry through the Router: converted, stored, listed on the entry and
// served by address; refused files leave the journal as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vips/vips8>

#include "support/vips_blob_bytes.hpp"
#include "api/routes.hpp"
#include "common/json_text.hpp"
#include "store/record_json.hpp"
#include "support/temp_dir.hpp"

namespace brivane::api {
namespace {

using ::testing::HasSubstr;
using store::Json;

// An all-black three-band JPEG of the given size, encoded by libvips, which VIPS_INIT starts
// before its first use.
std::string jpeg(int width, int height) {
  VIPS_INIT("photo_routes_test");
  const vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3));
  return test_support::blobBytes(image.jpegsave_buffer());
}

std::pair<int, int> webpSize(const std::string& bytes) {
  const vips::VImage image = vips::VImage::new_from_buffer(bytes, "");
  // The loader libvips picks for the bytes names their format, so bytes that are not WebP fail the
  // calling test.
  EXPECT_EQ(vips_foreign_find_load_buffer(bytes.data(), bytes.size()), std::string("VipsForeignLoadWebpBuffer"));
  return {image.width(), image.height()};
}

class PhotoRoutes : public ::testing::Test {
 protected:
  // The entry already holds one photo id, so a new id can be seen appended after it, and its
  // dateModified of 1000 shows whether adding a photo touches the entry.
  void SetUp() override {
    store::Entry entry;
    entry.id = "e1";
    entry.title = "Plage";
    entry.dateCreated = entry.dateModified = 1000;
    entry.photoIds = {"earlier"};
    services_.journal.saveEntry(entry);
  }

  Response call(std::string method, std::string target, std::string body = "") {
    Request request;
    request.method = std::move(method);
    splitTarget(target, request);
    request.body = std::move(body);
    return router_.handle(request);
  }

  // Everything a refused upload could change: the exported journal, and the photo lists of both
  // the existing entry and a missing one.
  std::string journalContents() {
    return writeJson(store::toJson(services_.journal.exportAll())) + call("GET", "/api/store/entries/e1/photos").body +
           call("GET", "/api/store/entries/gone/photos").body;
  }

  // Declared in this order so that the directory exists before the services are built on its path,
  // and the services before the router is made over them.
  testing::TempDir dir_;
  Services services_{dir_.path()};
  Router router_ = makeRouter(services_);
};

TEST_F(PhotoRoutes, APictureIsConvertedStoredOnItsEntryAndServedByAddress) {
  const Response added = call("POST", "/api/store/entries/e1/photos?filename=IMG_2041.JPG&mediaType=image%2Fjpeg", jpeg(4000, 3000));
  ASSERT_EQ(added.status, 201) << added.body;
  const Json record = Json::parse(added.body);
  const std::string id = record.at("id");
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(record.at("entryId"), "e1");
  EXPECT_EQ(record.at("filename"), "IMG_2041.webp");
  EXPECT_EQ(record.at("mimeType"), "image/webp");
  // The record sent back describes the photo; its image bytes are fetched from their own
  // addresses.
  EXPECT_FALSE(record.contains("blob"));
  EXPECT_FALSE(record.contains("thumbnailBlob"));

  // Appended to the entry's photoIds, the entry's other fields untouched.
  const Json entry = Json::parse(call("GET", "/api/store/entries/e1").body);
  EXPECT_EQ(entry.at("photoIds"), Json::array({"earlier", id}));
  EXPECT_EQ(entry.at("dateModified"), 1000);
  EXPECT_EQ(Json::parse(call("GET", "/api/store/entries/e1/photos").body), Json::array({record}));

  const Response picture = call("GET", "/api/store/photos/" + id + "/picture");
  const Response thumbnail = call("GET", "/api/store/photos/" + id + "/thumbnail");
  ASSERT_EQ(picture.status, 200);
  ASSERT_EQ(thumbnail.status, 200);
  // size counts the full picture's bytes, not the thumbnail's.
  EXPECT_EQ(record.at("size"), picture.body.size());
  // 4000 by 3000 must fit 2400 on each side: scale 0.6 gives 2400 by 1800; the thumbnail's 300
  // limit gives scale 0.075, so 300 by 225.
  EXPECT_EQ(webpSize(picture.body), std::make_pair(2400, 1800));
  EXPECT_EQ(webpSize(thumbnail.body), std::make_pair(300, 225));
}

TEST_F(PhotoRoutes, RefusedFilesStoreNothingAndSayWhyInFrench) {
  const std::string before = journalContents();
  const struct {
    std::string target;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {"/api/store/entries/e1/photos?filename=notes.jpg&mediaType=image%2Fjpeg", "Liste des courses", 422,
       "n’est pas une image que Brivane sait lire"},
      {"/api/store/entries/e1/photos?filename=coupee.jpg&mediaType=image%2Fjpeg", jpeg(800, 600).substr(0, 300), 422,
       "endommagée ou incomplète"},
      {"/api/store/entries/e1/photos?filename=notes.txt&mediaType=text%2Fplain", jpeg(10, 10), 415,
       "n’est pas une image"},
      {"/api/store/entries/e1/photos?mediaType=image%2Fjpeg", jpeg(10, 10), 400, "filename is required"},
      {"/api/store/entries/gone/photos?filename=a.jpg&mediaType=image%2Fjpeg", jpeg(10, 10), 404,
       "Cette entrée n’existe plus"},
  };
  // Each case meets a different check: bytes that are no picture, a JPEG cut after 300 bytes, a
  // media type that is not an image, a missing filename and an entry that does not exist.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Response refused = call("POST", c.target, c.body);
    EXPECT_EQ(refused.status, c.status);
    EXPECT_THAT(Json::parse(refused.body).at("error").get<std::string>(), HasSubstr(c.error));
  }
  // Compared once all cases have run: none of the five requests may have stored a photo or changed
  // e1's photoIds.
  EXPECT_EQ(journalContents(), before);
}

}  // namespace
}  // namespace brivane::api
