#pragma once
// A file's version as the server names it, and the conditions that make a write replace only a
// version this device has read, or create only where nothing is.
#include <string>
#include <utility>
#include <vector>

#include "common/http_client.hpp"
#include "sync/webdav_client.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The listed file's ETag, or its modification date when the server gives no ETag (then only
// compared for equality, never with a clock). Empty: unknown.
std::string versionOf(const RemoteItem& item);
// The same from a GET's or PUT's answer; `listed` when the answer names none.
std::string versionOf(const HttpResponse& response, const std::string& listed);

bool isWeak(const std::string& etag);

// One version, whether the server calls it weak or not: Apache marks a file written within the
// last second weak, and the same file strong a moment later.
bool sameVersion(const std::string& a, const std::string& b);

// Replace only the version we know: If-Match with a strong ETag; no condition without one.
Headers replacing(const std::string& etag);
// Create only where nothing is.
inline const Headers kCreating{{"If-None-Match", "*"}};

bool isPreconditionFailure(const WebDAVError& error);

}  // namespace brivane::sync
