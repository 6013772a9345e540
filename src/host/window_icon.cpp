/*
 * Renders an interface asset into the window icon. The asset's bytes are fed to a GdkPixbufLoader
 * chosen by the asset's content type and scaled to kWindowIconSize on both sides. The result is
 * copied into a new pixbuf with an alpha channel, owned by the caller. Each failure throws through
 * iconFailure, which frees any GError it is given.
 */
#include "host/window_icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdexcept>
#include <string>

#include "assets/resolve_asset.hpp"

namespace brivane::host {
namespace {

[[noreturn]] void iconFailure(std::string_view assetPath, GError* error) {
  std::string message = "cannot draw the window icon from " + std::string(assetPath);
  if (error) {
    message += ": " + std::string(error->message);
    g_error_free(error);
  }
  throw std::runtime_error(message);
}

}  // namespace

GdkPixbuf* drawWindowIcon(std::string_view assetPath) {
  const assets::Asset drawing = assets::resolveAsset(assetPath);
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(drawing.contentType.c_str(), &error);
  if (!loader) iconFailure(assetPath, error);
  gdk_pixbuf_loader_set_size(loader, kWindowIconSize, kWindowIconSize);
  const bool loaded =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(drawing.bytes.data()), drawing.bytes.size(), &error) &&
      gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* drawn = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The icon is 8-bit RGBA whatever the loader produced.
  GdkPixbuf* icon = drawn ? gdk_pixbuf_add_alpha(drawn, FALSE, 0, 0, 0) : nullptr;
  // When writing or closing failed, the loader is closed again with nullptr so that error keeps
  // the first failure. icon is a separate pixbuf, so it outlives the loader.
  if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
  if (!icon) iconFailure(assetPath, error);
  return icon;
}

}  // namespace brivane::host
