/*
 * Gathers the workspace's opening data from the journal in one call, seeding settings first so
 * that a journal opened for the first time already has settings to read.
 */
#include "api/workspace_start.hpp"

namespace brivane::api {

WorkspaceStart openWorkspace(store::JournalDatabase& journal, const store::WorkspaceOpening& opening) {
  journal.seedSettings();
  WorkspaceStart start;
  start.settings = journal.getSettings();
  start.folders = journal.getFolders();
  start.tags = journal.getTags();
  start.headSummariesJson = journal.getEntrySummariesHeadJson(opening);
  start.firstEntry = journal.getFirstEntry();
  return start;
}

}  // namespace brivane::api
