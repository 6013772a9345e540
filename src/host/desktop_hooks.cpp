#include "host/desktop_hooks.hpp"

#include <chrono>
#include <future>
#include <initializer_list>
#include <memory>

#include "common/user_texts.hpp"

namespace brivane::host {
namespace {

using Choice = std::optional<std::filesystem::path>;

struct ChooserRequest {
  GtkWindow* const* window;
  std::promise<Choice> choice;
};

void addFilter(GtkFileChooser* chooser, const char* name, std::initializer_list<const char*> patterns) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  for (const char* pattern : patterns) gtk_file_filter_add_pattern(filter, pattern);
  gtk_file_chooser_add_filter(chooser, filter);
}

void onChooserResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ChooserRequest> request(static_cast<ChooserRequest*>(data));
  Choice choice;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      choice = std::filesystem::path(file);
      g_free(file);
    }
  }
  request->choice.set_value(std::move(choice));
  g_object_unref(dialog);
}

// On the GTK thread: shows the chooser, which answers later through onChooserResponse.
gboolean showChooser(gpointer data) {
  auto* request = static_cast<ChooserRequest*>(data);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      texts::window::kImportChooserTitle, *request->window, GTK_FILE_CHOOSER_ACTION_OPEN, texts::window::kImportButton,
      texts::window::kCancelButton);
  addFilter(GTK_FILE_CHOOSER(chooser), texts::window::kExportsFilter, {"*.json", "*.zip", "*.JSON", "*.ZIP"});
  addFilter(GTK_FILE_CHOOSER(chooser), texts::window::kAllFilesFilter, {"*"});
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  g_signal_connect(chooser, "response", G_CALLBACK(onChooserResponse), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  return G_SOURCE_REMOVE;
}

Choice chooseImportFile(GtkWindow* const* window, const std::function<bool()>& stopRequested) {
  auto* request = new ChooserRequest{window, {}};
  std::future<Choice> choice = request->choice.get_future();
  g_idle_add(showChooser, request);
  while (choice.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    // Closing the application ends the wait; the dialog goes with the window.
    if (stopRequested()) return std::nullopt;
  }
  return choice.get();
}

struct FolderRequest {
  std::string folder;
  std::promise<bool> shown;
};

// On the GTK thread: hands the folder to the desktop's default application for it.
gboolean openFolder(gpointer data) {
  const std::unique_ptr<std::shared_ptr<FolderRequest>> owned(static_cast<std::shared_ptr<FolderRequest>*>(data));
  FolderRequest& request = **owned;
  GFile* file = g_file_new_for_path(request.folder.c_str());
  gchar* uri = g_file_get_uri(file);
  GError* error = nullptr;
  // False, with the reason in error, when no application of the desktop handles folders.
  request.shown.set_value(g_app_info_launch_default_for_uri(uri, nullptr, &error) != FALSE);
  g_clear_error(&error);
  g_free(uri);
  g_object_unref(file);
  return G_SOURCE_REMOVE;
}

bool showFolder(const std::filesystem::path& folder) {
  auto request = std::make_shared<FolderRequest>();
  request->folder = folder.string();
  std::future<bool> shown = request->shown.get_future();
  g_idle_add(openFolder, new std::shared_ptr<FolderRequest>(request));
  // The GTK thread answers at once, unless the window is on its way out and never gets to it.
  constexpr auto kPatience = std::chrono::seconds(10);
  return shown.wait_for(kPatience) == std::future_status::ready && shown.get();
}

}  // namespace

api::DesktopHooks makeDesktopHooks(GtkWindow* const* window) {
  api::DesktopHooks hooks;
  hooks.chooseImportFile = [window](const std::function<bool()>& stopRequested) {
    return chooseImportFile(window, stopRequested);
  };
  hooks.showFolder = showFolder;
  return hooks;
}

}  // namespace brivane::host
