#pragma once
// One file of a run that the server refused or that could not be read: named, in French, and
// left for the next run while the others go on.
#include <string>

#include "sync/webdav_error.hpp"

namespace brivane::sync {

// A refusal that no other file would escape (the password refused, the server full): the run
// ends on it rather than naming each file.
bool endsTheRun(const WebDAVError& error);

// Why the server refused the file: its status, and a short excerpt of its answer.
std::string refusalReason(const WebDAVError& error);

// "{path} : {reason}" as a state may hold it: valid UTF-8, on one line, at most 300 characters.
std::string fileFault(const std::string& path, const std::string& reason);

}  // namespace brivane::sync
