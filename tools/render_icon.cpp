// Build tool: draws the logo at one size as the PNG of the installed icon.
//   brivane_render_icon DRAWING.svg SIZE OUT.png
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: brivane_render_icon DRAWING.svg SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  GError* error = nullptr;
  GdkPixbuf* drawn = gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error);
  GdkPixbuf* icon = drawn ? gdk_pixbuf_add_alpha(drawn, FALSE, 0, 0, 0) : nullptr;
  const bool saved = icon && gdk_pixbuf_save(icon, argv[3], "png", &error, nullptr);
  if (!saved || gdk_pixbuf_get_width(icon) != size || gdk_pixbuf_get_height(icon) != size) {
    std::fprintf(stderr, "brivane_render_icon: cannot draw %s at %d pixels into %s: %s\n", argv[1], size, argv[3],
                 error ? error->message : "wrong size");
    return 1;
  }
  g_object_unref(icon);
  g_object_unref(drawn);
  return 0;
}
