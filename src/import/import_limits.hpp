#pragma once
// Bounds on what an import reads, far above what the journal's own exports hold, so that a
// hostile or broken file cannot exhaust the memory or the disk.
#include <cstdint>

namespace brivane::importing {

// The JSON document, read whole: the journal's records without any picture.
inline constexpr std::uint64_t kMaxDocumentBytes = 256ull << 20;
// One Markdown file: at most one entry, whose record the store takes up to 16 MiB.
inline constexpr std::uint64_t kMaxMarkdownBytes = 16ull << 20;
// One photo: pictures are WebP of at most 2400 pixels on the longer side.
inline constexpr std::uint64_t kMaxPhotoBytes = 64ull << 20;
// The archive file, and everything its members expand to together.
inline constexpr std::uint64_t kMaxArchiveBytes = 8ull << 30;
inline constexpr std::uint64_t kMaxExpandedBytes = 16ull << 30;
inline constexpr std::uint64_t kMaxMembers = 500'000;

}  // namespace brivane::importing
