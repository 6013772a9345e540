// The complete archive's photos are converted before the journal is written: their thumbnails
// come from the photo conversion, and the journal answers the page while the import prepares.
#include <gtest/gtest.h>

#include <vips/vips8>

#include <chrono>
#include <future>

#include "support/vips_blob_bytes.hpp"
#include "import_test_support.hpp"
#include "rich_journal.hpp"

namespace brivane::importing {
namespace {

using exporting::ExportFormat;
using vips::VImage;

constexpr const char* kPictureId = "5a000000-0000-4000-8000-00000000005a";
constexpr const char* kEntryWithPhotos = "a0000000-0000-4000-8000-000000000001";

// A picture as the journal stores one: WebP, 1200 × 800.
std::string storedPicture() {
  const VImage image = VImage::black(1200, 800).new_from_image({40, 120, 200}).copy(
      VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  return test_support::blobBytes(image.webpsave_buffer());
}

class ImportPreparationTest : public testing::ImportTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("import_preparation_test"), 0); }
  void SetUp() override { testing::fillRichJournal(source_); }
};

// Every picture gets the conversion's thumbnail, whatever the archive holds beside it.
TEST_F(ImportPreparationTest, ThumbnailsComeFromThePhotoConversion) {
  store::Photo photo = testing::samplePhoto(kPictureId, kEntryWithPhotos, 0);
  photo.blob = storedPicture();
  photo.size = static_cast<std::int64_t>(photo.blob.size());
  ASSERT_TRUE(source_.addPhoto(photo));

  EXPECT_EQ(importInto(target_, exportSource(ExportFormat::Zip)).photos, (store::ImportCounts{3, 0, 0}));
  const auto imported = target_.getPhotosByEntry(kEntryWithPhotos);
  ASSERT_EQ(imported.size(), 3u);
  for (const store::Photo& stored : imported) {
    SCOPED_TRACE(stored.id);
    EXPECT_EQ(stored.thumbnailBlob.substr(8, 4), "WEBP");
    EXPECT_NE(stored.thumbnailBlob, stored.blob);
    if (stored.id == kPictureId) {
      const VImage thumbnail = VImage::new_from_buffer(stored.thumbnailBlob, "");
      EXPECT_EQ(thumbnail.width(), 300);
      EXPECT_EQ(thumbnail.height(), 200);
    }
  }
}

// At every progress report before the write begins (the archive read and checked, the thumbnails
// made), another thread's read and autosave are answered: the import does not hold the journal
// then. A journal held meanwhile would leave them waiting until the import's end, which the
// generous bound below turns into a failure instead of a hang.
struct JournalProbingJob final : JobContext {
  JournalProbingJob(store::JournalDatabase& journal, std::string entryId) : journal(journal), entryId(std::move(entryId)) {}

  void setProgress(int percent) override {
    if (percent <= 0 || percent >= kImportReadShare) return;
    auto answered = std::async(std::launch::async, [this, percent] {
      if (!journal.getEntry(entryId)) return false;
      store::EntryChanges changes;
      changes.title = "Autosave at " + std::to_string(percent) + " %";
      return journal.updateEntry(entryId, changes, testing::kImportTime).has_value();
    });
    if (answered.wait_for(std::chrono::seconds(60)) == std::future_status::ready && answered.get()) {
      ++answeredCount;
      lastTitle = "Autosave at " + std::to_string(percent) + " %";
    } else {
      ++unansweredCount;
      waiting.push_back(std::move(answered));  // joined once the import has let the journal go
    }
  }
  bool stopRequested() const override { return false; }

  store::JournalDatabase& journal;
  std::string entryId;
  int answeredCount = 0;
  int unansweredCount = 0;
  std::string lastTitle;
  std::vector<std::future<bool>> waiting;
};

TEST_F(ImportPreparationTest, TheJournalAnswersWhileTheImportPreparesItsFile) {
  store::Photo photo = testing::samplePhoto(kPictureId, kEntryWithPhotos, 0);
  photo.blob = storedPicture();
  ASSERT_TRUE(source_.addPhoto(photo));
  const auto archive = exportSource(ExportFormat::Zip);
  store::Entry own;
  own.id = "f0000000-0000-4000-8000-00000000000f";
  own.title = "Écrite ici";
  own.dateCreated = own.dateModified = testing::kFriday0905Paris;
  target_.saveEntry(own);

  JournalProbingJob job(target_, own.id);
  const store::ImportResult result = importData(archive, target_, job, [] { return testing::kImportTime; });
  job.waiting.clear();

  EXPECT_GT(job.answeredCount, 0);
  EXPECT_EQ(job.unansweredCount, 0);
  EXPECT_EQ(result.entries, (store::ImportCounts{5, 0, 0}));
  EXPECT_EQ(result.photos, (store::ImportCounts{3, 0, 0}));
  EXPECT_EQ(target_.getEntry(own.id)->title, job.lastTitle);
  EXPECT_EQ(target_.exportAll().entries.size(), 6u);
}

}  // namespace
}  // namespace brivane::importing
