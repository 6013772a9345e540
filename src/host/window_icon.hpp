#pragma once
// The window icon: a 32 × 32 RGBA raster drawn at start from the favicon drawing among the
// interface files, so no image file ships beside the program.
#include <string_view>

typedef struct _GdkPixbuf GdkPixbuf;

namespace brivane::host {

inline constexpr int kWindowIconSize = 32;

// The drawing of the interface file at assetPath, rendered at 32 × 32 with an alpha channel.
// Owned by the caller. Throws std::runtime_error when the drawing cannot be rendered.
GdkPixbuf* drawWindowIcon(std::string_view assetPath);

}  // namespace brivane::host
