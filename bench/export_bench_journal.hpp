#pragma once
// The journal of the export benchmarks: 10,000 entries of about 1 KB and 500 photos, one on every
// 20th entry, each a real 2400 × 1800 WebP picture of noise (about as large and incompressible as
// a photograph's), which an import converts as it converts any picture.
#include <filesystem>
#include <string>

#include "store/journal_database.hpp"

namespace brivane::bench {

inline constexpr int kExportBenchEntries = 10000;
inline constexpr int kExportBenchPhotos = 500;
inline constexpr std::size_t kExportBenchPhotoSize = 2 * 1024 * 1024;

// Random bytes, reproducible from the seed.
std::string randomBytes(std::size_t size, std::uint64_t seed);

// Fills an empty store with the benchmark journal.
void fillExportBenchJournal(store::JournalDatabase& db);

}  // namespace brivane::bench
