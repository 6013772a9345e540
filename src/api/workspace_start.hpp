#pragma once
// What the workspace's first frame shows, in one request so that the window draws it whatever the
// journal's size (the window writes it into its document as it starts: host/window_document).
#include <optional>
#include <string>
#include <vector>

#include "store/journal_database.hpp"

namespace brivane::api {

struct WorkspaceStart {
  store::Settings settings;
  std::vector<store::Folder> folders;  // as getFolders
  std::vector<store::Tag> tags;        // as getTags
  // The head of getEntrySummariesJson without filter, as the opening asks.
  std::string headSummariesJson;
  std::optional<store::Entry> firstEntry;  // the first entry, read whole
};

// Seeds the settings, then reads each part. The parts are read one after another: the page reads
// the whole list next and follows the journal's changes from then on.
WorkspaceStart openWorkspace(store::JournalDatabase& journal, const store::WorkspaceOpening& opening);

}  // namespace brivane::api
