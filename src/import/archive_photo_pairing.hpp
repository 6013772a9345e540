#pragma once
// Which entry each photo of the complete archive belongs to, and under which id it is kept.
#include <string>
#include <vector>

#include "common/job_registry.hpp"
#include "import/zip_archive_reader.hpp"
#include "store/records.hpp"

namespace brivane::importing {

struct PairedPhoto {
  std::string id;
  std::string entryId;
  std::string fileName;     // the member's file name, "{day}-{slug}-{id8}.webp"
  std::size_t member = 0;   // its index in the archive
};

// Each entry's photos come just before its document, in the order of the records: a photo file
// belongs to the entry whose document follows it. Its id is the entry's listed photo whose first
// characters name the file ("…-{id8}.webp", or "…-{id8}-{n}.webp" when two names met), the first
// in the entry's list that no other file took; a file that names none of them keeps an id derived
// from the entry and its name, the same from one import to the next. Linear in the number of
// members and listed photos; throws when the job is asked to stop, and refuses (ImportRefused)
// an archive whose documents do not match its records one for one.
std::vector<PairedPhoto> pairPhotosWithEntries(const std::vector<ZipArchiveReader::Member>& members,
                                               const std::vector<store::Entry>& entries, const JobContext& job);

}  // namespace brivane::importing
