#include "api/photo_routes.hpp"

#include <chrono>

#include "common/user_texts.hpp"
#include "photos/convert_image.hpp"
#include "photos/new_photo.hpp"
#include "store/record_json.hpp"

namespace brivane::api {
namespace {

store::TimeMs now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The picked file's name and its media type as the platform reported it, from the query.
std::string fileName(const Request& request) {
  std::optional<std::string> name = request.queryParam("filename");
  if (!name || name->empty()) throw BadRequest("query parameter filename is required");
  return *name;
}

void requirePictureType(const Request& request) {
  if (!request.queryParam("mediaType").value_or("").starts_with("image/")) {
    throw BadRequest(texts::photos::kNotAPicture, 415);
  }
}

photos::ConvertedImage convert(const Request& request) {
  try {
    return photos::convertImage(request.body);
  } catch (const std::runtime_error& refused) {
    throw BadRequest(refused.what(), 422);
  }
}

}  // namespace

void registerPhotoRoutes(Router& router, Services& services) {
  store::JournalDatabase& journal = services.journal;
  // The body is the file's bytes as they are; the answer the stored record, without its images,
  // which the page shows from /api/store/photos/:id/thumbnail and /picture.
  router.add("POST", "/api/store/entries/:id/photos", [&journal](const Request& request, const PathParams& params) {
    const std::string name = fileName(request);
    requirePictureType(request);
    store::Photo photo = photos::newPhoto(params.at("id"), name, convert(request), now());
    if (!journal.addPhoto(photo)) throw BadRequest(texts::photos::kEntryGone, 404);
    return Response::json(store::toJson(photo), 201);
  });
}

}  // namespace brivane::api
