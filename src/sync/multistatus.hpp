#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brivane::sync {

// One member of a folder listing.
struct RemoteItem {
  std::string path;  // the member's href exactly as the server wrote it (percent-escapes kept)
  std::string name;  // the last non-empty segment of the decoded href
  bool isDirectory = false;
  // getlastmodified in milliseconds since the Unix epoch; 0 when the server gave none; NaN when
  // its text is not a date, so that it compares neither greater nor smaller than any time.
  double lastModified = 0;
  // getcontentlength; 0 when the server gave none; none when its text is not a number.
  std::optional<std::int64_t> size = 0;
  // getetag as the server wrote it (quotes kept); empty when the server gave none.
  std::string etag;
  // getlastmodified as the server wrote it; empty when the server gave none.
  std::string lastModifiedText;
  // The server's time when it answered the listing (its Date header), in milliseconds since the
  // Unix epoch; none when it gave none.
  std::optional<std::int64_t> listedAt;
};

// The answer cannot be read as a listing: it is not well-formed XML, or an href holds a
// percent-escape that does not decode to UTF-8.
class MultistatusError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The members listed in a 207 Multi-Status answer to a PROPFIND of listedAddress, in document
// order, without the listed folder itself. Elements are matched by local name whatever their
// prefix; properties that the server reports in a failed propstat (such as a 404) count as
// absent. No DTD or entity is ever expanded. Throws MultistatusError.
std::vector<RemoteItem> parseMultistatus(std::string_view text, std::string_view listedAddress);

}  // namespace brivane::sync
