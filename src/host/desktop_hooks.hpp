#pragma once
// What the window does for the page beyond showing it: the file chooser of an import and
// opening a folder in the system's file manager.
#include <gtk/gtk.h>

#include "api/services.hpp"

namespace brivane::host {

// window: where the window will be once created (the chooser is its dialog); read on the GTK thread.
api::DesktopHooks makeDesktopHooks(GtkWindow* const* window);

}  // namespace brivane::host
