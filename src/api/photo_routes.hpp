#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// POST /api/store/entries/:id/photos: a picture file the user picked or dropped, converted and
// added to the entry.
void registerPhotoRoutes(Router& router, Services& services);

}  // namespace brivane::api
