#pragma once
// Everything this program writes is the person's private journal (entries, their positions in the
// weather cache, exports, the web engine's storage): other accounts on the machine read none of it.
#include <filesystem>

namespace brivane {

// Files and folders the process and its children (WebKit's processes, SQLite) create from now on
// are the user's alone: the process's file-mode mask becomes 077. Called first thing in main.
void keepCreatedFilesPrivate();

// Creates `folder` and whichever of its parents are missing, each 0700, and makes `folder` itself
// 0700 when it already existed (an earlier version left it open to others). Throws with the path
// and the system's reason.
void createPrivateFolder(const std::filesystem::path& folder);

// The mode of a file this program creates with open().
inline constexpr int kPrivateFileMode = 0600;

}  // namespace brivane
