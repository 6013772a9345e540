/*
 * Runs one export end to end. exportData sets progress 0, reads the whole journal from the store
 * once, takes the local date for the file name from the clock, and hands off to the writer for the
 * format. Each writer opens a DownloadFile and writes into its stream. It commits only once
 * everything is written, so a thrown error leaves the temporary file to DownloadFile's destructor.
 */
#include "export/export_service.hpp"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "common/rounding.hpp"
#include "export/download_file.hpp"
#include "export/export_archives.hpp"
#include "export/export_document.hpp"
#include "export/local_time_format.hpp"

namespace brivane::exporting {
namespace {

// round((done / total) × scale), a half going up, computed as the page would.
int progressOf(std::size_t done, std::size_t total, double scale) {
  // For 3 of 7 entries at scale 100: 3/7 × 100 ≈ 42.86, rounded to 43. total is never zero here,
  // since the callback is only called for an existing entry.
  return static_cast<int>(roundHalfUp(static_cast<double>(done) / static_cast<double>(total) * scale));
}

// The progress of each written entry; the only place a closing application can end an export.
EntryWritten entryProgress(JobContext& job, std::size_t total, double scale) {
  return [&job, total, scale](std::size_t index) {
    // The exception unwinds out of the archive writer past the DownloadFile, whose destructor
    // removes the temporary file.
    if (job.stopRequested()) throw std::runtime_error("export stopped: the application is closing");
    job.setProgress(progressOf(index + 1, total, scale));
  };
}

std::string exportJson(const store::ExportData& journal, const std::string& date, const std::filesystem::path& downloadDir,
                       JobContext& job, const Clock& now) {
  DownloadFile file(downloadDir, "journal-export-" + date + ".json");
  // The whole document is built in memory and written in one fwrite; progress goes from 0 to 100
  // only after the commit.
  const std::string document = exportDocument(journal, now());
  if (std::fwrite(document.data(), 1, document.size(), file.stream()) != document.size()) {
    throw std::runtime_error(std::string("cannot write the JSON export: ") + std::strerror(errno));
  }
  const std::string name = file.commit();
  job.setProgress(100);
  return name;
}

std::string exportMarkdown(const store::ExportData& journal, const std::string& date,
                           const std::filesystem::path& downloadDir, JobContext& job) {
  DownloadFile file(downloadDir, "journal-markdown-" + date + ".zip");
  ZipWriter zip(file.stream());
  // The last entry brings the progress to 100; an empty journal leaves it at 0.
  writeMarkdownArchive(zip, journal, entryProgress(job, journal.entries.size(), 100));
  zip.finish();
  return file.commit();
}

// The record of every photo of the journal's entries, without the pictures.
std::vector<store::Photo> photoRecords(const store::ExportData& journal, store::JournalDatabase& store) {
  std::vector<store::Photo> photos;
  for (const store::Entry& entry : journal.entries) {
    // Read ahead of writeCompleteArchive's own per-entry reads because données.json, which lists
    // every photo, is the first file of the archive.
    for (store::Photo& photo : store.getPhotosByEntry(entry.id, /*withPictures=*/false)) photos.push_back(std::move(photo));
  }
  return photos;
}

std::string exportComplete(const store::ExportData& journal, const std::string& date, store::JournalDatabase& store,
                           const std::filesystem::path& downloadDir, JobContext& job, const Clock& now) {
  DownloadFile file(downloadDir, "journal-complet-" + date + ".zip");
  ZipWriter zip(file.stream());
  writeCompleteArchive(zip, journal, completeArchiveDocument(journal, photoRecords(journal, store), now()), store,
                       entryProgress(job, journal.entries.size(), 90));
  job.setProgress(95);
  zip.finish();
  const std::string name = file.commit();
  job.setProgress(100);
  return name;
}

}  // namespace

std::optional<ExportFormat> exportFormatFromId(std::string_view id) {
  if (id == "json") return ExportFormat::Json;
  if (id == "markdown") return ExportFormat::Markdown;
  if (id == "zip") return ExportFormat::Zip;
  return std::nullopt;
}

store::TimeMs systemNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string exportData(ExportFormat format, store::JournalDatabase& store, const std::filesystem::path& downloadDir,
                       JobContext& job, const Clock& now) {
  job.setProgress(0);
  const store::ExportData journal = store.exportAll();
  const std::string date = formatLocalDate(now());
  switch (format) {
    case ExportFormat::Json:
      return exportJson(journal, date, downloadDir, job, now);
    case ExportFormat::Markdown:
      return exportMarkdown(journal, date, downloadDir, job);
    case ExportFormat::Zip:
      return exportComplete(journal, date, store, downloadDir, job, now);
  }
  // Reached only for a value outside the three named formats, since every case returns.
  throw std::logic_error("unknown export format");
}

}  // namespace brivane::exporting
