/*
 * Maps a request path to an entry of the compressed asset table and returns its decompressed bytes
 * with a content type. The path is normalised, then looked up as given, with ".html", with
 * "/index.html", and finally as the interface document, so every path gets an answer unless the
 * table lacks that document. Decompression runs the Brotli stream decoder into a fixed buffer
 * until the stream ends.
 */
#include "assets/resolve_asset.hpp"

#include <algorithm>
#include <stdexcept>

#include <brotli/decode.h>

#include "common/percent_decode.hpp"

namespace brivane::assets {
namespace {

constexpr std::string_view kDocument = "index.html";

// Table paths start with "/" while normalised paths do not, so the key gets one prepended; entries
// are compared one by one.
const AssetEntry* findAsset(std::span<const AssetEntry> table, const std::string& path) {
  const std::string key = "/" + path;
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const AssetEntry& entry) { return entry.path == key; });
  return found == table.end() ? nullptr : &*found;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The path as the table knows it: no query or fragment, one trailing "/" and one leading "/"
// removed, escapes decoded. A malformed escape keeps the raw text, which names no file.
std::string normalisePath(std::string_view requestPath) {
  // Example: "/notes/?x=1" loses the query to "/notes/", the trailing slash to "/notes", and after
  // decoding the leading slash to "notes".
  std::string_view path = requestPath.substr(0, requestPath.find_first_of("?#"));
  if (endsWith(path, "/")) path.remove_suffix(1);
  std::string decoded = percentDecodeUtf8(path).value_or(std::string(path));
  // An empty path, as from "/" or "", names the interface document.
  if (decoded.empty()) return std::string(kDocument);
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

// isDocument makes a .js or .css request that fell back to the interface document come back as
// text/html.
std::string contentTypeFor(const std::string& path, bool isDocument) {
  if (endsWith(path, ".svg")) return "image/svg+xml";
  if (isDocument) return "text/html";
  if (endsWith(path, ".js")) return "text/javascript";
  if (endsWith(path, ".css")) return "text/css";
  return "text/html";
}

}  // namespace

std::string brotliDecompress(std::string_view compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) throw std::runtime_error("brotli: cannot create a decoder");
  std::string plain;
  const auto* next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  size_t available_in = compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each pass decodes into a 16 KiB buffer and appends what was written; the loop ends on success,
  // on an error, or when the decoder needs input the stream no longer has, and the last two throw
  // below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t buffer[16384];
    uint8_t* next_out = buffer;
    size_t available_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    plain.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
  }
  // Destroyed before the result is checked, so a throw below does not leave the decoder allocated.
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) throw std::runtime_error("brotli: corrupt or truncated stream");
  return plain;
}

Asset resolveAsset(std::string_view requestPath, std::span<const AssetEntry> table) {
  const std::string path = normalisePath(requestPath);
  const AssetEntry* entry = findAsset(table, path);
  // Example: "notes" tries "/notes", "/notes.html", "/notes/index.html", then "/index.html".
  if (entry == nullptr) entry = findAsset(table, path + ".html");
  if (entry == nullptr) entry = findAsset(table, path + "/index.html");
  if (entry == nullptr) entry = findAsset(table, std::string(kDocument));
  if (entry == nullptr) throw std::logic_error("the asset table has no interface document");
  // Compared without building "/index.html": GCC 12 at -O3 reports a false -Wrestrict there.
  const bool isDocument = entry->path.starts_with('/') && entry->path.substr(1) == kDocument;
  return Asset{brotliDecompress(entry->compressed), contentTypeFor(path, isDocument)};
}

}  // namespace brivane::assets
