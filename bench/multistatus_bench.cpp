// Reading a listing of the entries folder as Nextcloud writes it, for journals of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "sync/multistatus.hpp"

namespace {

// Percent-encoded path used for the folder's own href and as the prefix of every entry href; the
// base URL given to parseMultistatus ends with this same path minus its trailing slash.
constexpr const char* kFolder = "/remote.php/dav/files/Jos%C3%A9%20Dupont/Brivane/entries/";

// Builds the listing in a fixed order: one response for the folder itself (a collection, with a
// 200 propstat and a 404 propstat for its missing length), then one file response per entry, then
// the closing tag.
std::string nextcloudListing(int entries) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\" xmlns:s=\"http://sabredav.org/ns\" "
      "xmlns:oc=\"http://owncloud.org/ns\"><d:response><d:href>" +
      std::string(kFolder) +
      "</d:href><d:propstat><d:prop><d:getlastmodified>Sun, 14 Dec 2025 09:05:07 GMT</d:getlastmodified>"
      "<d:resourcetype><d:collection/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "<d:propstat><d:prop><d:getcontentlength/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
      "</d:response>";
  for (int i = 0; i < entries; ++i) {
    char id[40];
    // The index becomes the first 8 lowercase hex digits of a 36-character UUID-shaped id, so
    // every i below 2^32 gives a distinct file; i = 255 gives "000000ff-8b86-…".
    std::snprintf(id, sizeof id, "%08x-8b86-4d11-b42d-00c04fc964ff", i);
    text += "<d:response><d:href>" + std::string(kFolder) + id +
            ".json</d:href><d:propstat><d:prop><d:displayname>" + id +
            ".json</d:displayname><d:getlastmodified>Mon, 15 Dec 2025 10:00:00 GMT</d:getlastmodified>"
            "<d:getcontentlength>1412</d:getcontentlength><d:resourcetype/></d:prop>"
            "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
  }
  return text + "</d:multistatus>";
}

void parseEntriesListing(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  // Built once before the timed loop, so only parsing is measured.
  const std::string listing = nextcloudListing(entries);
  for (auto _ : state) {
    benchmark::DoNotOptimize(brivane::sync::parseMultistatus(
        listing, "https://cloud.example.com/remote.php/dav/files/Jos%C3%A9%20Dupont/Brivane/entries"));
  }
  // Items count entries only, so the folder's own response is left out of the per-entry rate.
  state.SetItemsProcessed(state.iterations() * entries);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listing.size()));
}
BENCHMARK(parseEntriesListing)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
