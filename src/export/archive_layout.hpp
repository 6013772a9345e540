#pragma once
// Where the exports put their members: the folders of the complete and Markdown archives, written
// by export_archives.cpp and read back by the import, and how a member's name is told to be a
// file of one of them.
#include <string>

namespace brivane::exporting {

inline const std::string kCompleteRoot = "journal-complet/";
inline const std::string kCompleteDocument = kCompleteRoot + "données.json";
inline const std::string kCompleteEntries = kCompleteRoot + "entrées/";
inline const std::string kCompletePhotos = kCompleteRoot + "photos/";
inline const std::string kMarkdownRoot = "journal-markdown/";

// A file right inside the folder (not in a folder below it) whose name ends with the extension.
inline bool isFileIn(const std::string& name, const std::string& folder, const std::string& extension) {
  return name.starts_with(folder) && name.size() > folder.size() + extension.size() && name.ends_with(extension) &&
         name.find('/', folder.size()) == std::string::npos;
}

inline std::string fileNameOf(const std::string& memberName) { return memberName.substr(memberName.rfind('/') + 1); }

}  // namespace brivane::exporting
