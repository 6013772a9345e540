#pragma once
#include <span>
#include <string>
#include <string_view>

#include "assets/asset_table.hpp"

namespace brivane::assets {

struct Asset {
  std::string bytes;
  std::string contentType;
};

// Answers any request path of the application origin from the table; every path gets an
// answer, the interface document when it names no file.
Asset resolveAsset(std::string_view requestPath, std::span<const AssetEntry> table = assetTable());

// Plain bytes of one Brotli stream; throws std::runtime_error on a corrupt stream.
std::string brotliDecompress(std::string_view compressed);

}  // namespace brivane::assets
