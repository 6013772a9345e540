#pragma once
// A file's version as the server names it, and the conditions that make a write replace only a
// version this device has read, or create only where nothing is.
//
// Two uses, two forms. To tell whether a file changed since the last exchange, versions are
// compared as the listing names them, never a listing's with an answer's: a server may list a date
// and answer a GET with an ETag (nginx), list ETags but answer a GET without one (lighttpd), or
// answer a PUT without any (Apache, nginx). To write conditionally, the ETag of the answer read
// is the one that counts.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "http/http_client.hpp"
#include "sync/webdav_client.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The listed file's ETag, or its modification date and size when the server gives no ETag (then
// only compared for equality, never with a clock). Empty: unknown, or not settled yet.
std::string versionOf(const RemoteItem& item);
// The listing names the file by a date of the very second it was answered in: a later write in
// that second would carry the same date, so the date names no version until that second is past.
bool settlesLater(const RemoteItem& item);
// The ETag to write against after a GET: the answer's; else `listed` (the version the listing
// named for that file), else the answer's modification date. Never recorded as the file's listed
// version.
std::string versionOf(const HttpResponse& response, const std::string& listed);

bool isWeak(const std::string& etag);

// Apache names a file written within the last second by a weak ETag, on which no write may be
// conditioned: a file is read again, after that second, this many times at most.
constexpr int kStrongVersionReads = 3;
constexpr std::chrono::milliseconds kWeakVersionWait{1100};

// One version, whether the server calls it weak or not: Apache marks a file written within the
// last second weak, and the same file strong a moment later.
bool sameVersion(const std::string& a, const std::string& b);

// Replace only the version we know: If-Match with a strong ETag; no condition without one.
Headers replacing(const std::string& etag);
// Create only where nothing is.
inline const Headers kCreating{{"If-None-Match", "*"}};

bool isPreconditionFailure(const WebDAVError& error);

}  // namespace brivane::sync
