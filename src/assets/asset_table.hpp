#pragma once
// The interface files, Brotli-compressed into the binary at build time (see pack_assets.cpp).
#include <span>
#include <string_view>

namespace brivane::assets {

struct AssetEntry {
  std::string_view path;        // begins with "/"
  std::string_view compressed;  // Brotli stream of the file's bytes
};

// The generated table, sorted by path.
std::span<const AssetEntry> assetTable();

}  // namespace brivane::assets
