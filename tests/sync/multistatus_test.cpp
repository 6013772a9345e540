/*
 * Tests parseMultistatus, which turns a WebDAV multistatus body and the address that was listed
 * into one item per response, leaving out the listed folder's own response. Each test feeds either
 * a fixture file or a document built with listing and fileResponse. It then checks each item's
 * percent-encoded path, decoded name, directory flag, last-modified milliseconds, raw date and
 * ETag texts, and optional size. Text that is not XML, or an escape that does not decode to UTF-8,
 * must raise MultistatusError. Entity declarations must never be expanded, and damaged or very
 * deeply nested input must end in either a listing or that error.
 */
#include "sync/multistatus.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace brivane::sync {
namespace {

// The listed address used by most tests, written without a final slash. Hrefs that name this
// folder are dropped from the result, while hrefs under unrelated roots such as "/e/" are kept as
// ordinary items.
constexpr const char* kEntriesAddress = "https://cloud.example.com/remote.php/dav/files/jean%20dupont/Brivane/entries";

// Reads a fixture byte for byte, in binary mode so that its line endings reach the parser as
// stored. If the file cannot be opened, the stream buffer yields nothing and the result is an
// empty string.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(BRIVANE_SOURCE_DIR) + "/tests/fixtures/webdav/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A listing of the entries folder whose responses are given in DAV: with the prefix d.
std::string listing(const std::string& responses) {
  // The responses are inserted verbatim, so callers may pass several concatenated fileResponse
  // results or hand-built response elements.
  return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + responses + "</d:multistatus>";
}

// Builds one response with a single 200 propstat holding the given props followed by an empty
// resourcetype, which marks a file rather than a collection. With empty props, only the fields
// taken from the href are set.
std::string fileResponse(const std::string& href, const std::string& props) {
  return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + props +
         "<d:resourcetype/></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

// Milliseconds since the Unix epoch. This is the lastModified expected for every accepted date
// format in the tests below.
constexpr std::int64_t kDec14 = 1765703107000;  // Sun, 14 Dec 2025 09:05:07 GMT

TEST(ParseMultistatus, ReadsApacheListing) {
  const auto items = parseMultistatus(fixture("apache_listing.xml"), kEntriesAddress);

  ASSERT_EQ(items.size(), 3u);  // the folder itself is left out
  // path keeps the href's percent escapes exactly as sent, while name is the last segment with its
  // escapes decoded as UTF-8.
  EXPECT_EQ(items[0].path, "/remote.php/dav/files/jean%20dupont/Brivane/entries/%c3%a9t%c3%a9%202025.json");
  EXPECT_EQ(items[0].name, "été 2025.json");
  EXPECT_FALSE(items[0].isDirectory);
  // lastModified is a double holding milliseconds, so the fixture's date text is compared as a
  // whole-millisecond value.
  EXPECT_EQ(items[0].lastModified, 1765823400000.0);  // Mon, 15 Dec 2025 18:30:00 GMT
  EXPECT_EQ(items[0].size, 2);

  EXPECT_EQ(items[1].name, "archives");
  EXPECT_TRUE(items[1].isDirectory);
  EXPECT_EQ(items[1].size, 0);  // reported in a 404 propstat: absent

  EXPECT_EQ(items[2].name, "0b7e6a5c-3f1d-4c2a-9e8b-2d6f1a4c5e70.json");
  EXPECT_EQ(items[2].size, 11);
  EXPECT_FALSE(items[2].isDirectory);
}

TEST(ParseMultistatus, ReadsNextcloudListingWithUpperCaseEscapes) {
  const auto items = parseMultistatus(fixture("nextcloud_listing.xml"),
                                      "https://nc.example.com/remote.php/dav/files/Jos%C3%A9%20Dupont/Brivane/entries");

  // The listed address also uses upper-case escapes, and the folder's response still matches it
  // and is left out.
  ASSERT_EQ(items.size(), 2u);  // the folder's own href, without a final "/", is left out too
  EXPECT_EQ(items[0].name, "6f9619ff-8b86-4d11-b42d-00c04fc964ff.json");
  EXPECT_EQ(items[0].lastModified, 1765792800000.0);
  EXPECT_EQ(items[0].size, 412);
  EXPECT_EQ(items[1].name, "Noël + fête.json");
  // The path keeps the upper-case escapes as written, including the escaped plus sign, rather than
  // normalising them.
  EXPECT_EQ(items[1].path, "/remote.php/dav/files/Jos%C3%A9%20Dupont/Brivane/entries/No%C3%ABl%20%2B%20f%C3%AAte.json");
  EXPECT_EQ(items[1].size, 0);
}

// Elements are matched on their local name alone. The DAV: namespace may therefore be the default
// one, bound to any prefix, or bound to two prefixes in the same document.
TEST(ParseMultistatus, MatchesElementsByLocalNameWhateverThePrefix) {
  const std::string props = "<getlastmodified>Sun, 14 Dec 2025 09:05:07 GMT</getlastmodified>"
                            "<getcontentlength>7</getcontentlength>";
  const std::string documents[] = {
      // The default namespace.
      "<multistatus xmlns=\"DAV:\"><response><href>/e/a.json</href><propstat><prop>" + props +
          "<resourcetype/></prop></propstat></response></multistatus>",
      // Upper-case D, and properties under another prefix of the same namespace.
      "<D:multistatus xmlns:D=\"DAV:\" xmlns:lp1=\"DAV:\"><D:response><D:href>/e/a.json</D:href><D:propstat>"
      "<D:prop><lp1:getlastmodified>Sun, 14 Dec 2025 09:05:07 GMT</lp1:getlastmodified>"
      "<lp1:getcontentlength>7</lp1:getcontentlength></D:prop></D:propstat></D:response></D:multistatus>",
  };
  for (const auto& document : documents) {
    // Names the document in any failure message, so a failing case can be told apart within the
    // loop.
    SCOPED_TRACE(document);
    const auto items = parseMultistatus(document, kEntriesAddress);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "a.json");
    EXPECT_EQ(items[0].lastModified, kDec14);
    EXPECT_EQ(items[0].size, 7);
  }
}

// etag and lastModifiedText keep the property text exactly as written, including a weak W/ prefix
// and the quotes. The second response has an empty getetag in its 200 propstat and a value only in
// a 404 propstat, and both give an empty text.
TEST(ParseMultistatus, KeepsTheVersionTextsAsWritten) {
  const auto items = parseMultistatus(
      "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/e/a.json</d:href><d:propstat><d:prop>"
      "<d:getetag>W/\"1a-62f\"</d:getetag><d:getlastmodified>Sun, 14 Dec 2025 09:05:07 GMT</d:getlastmodified>"
      "</d:prop></d:propstat></d:response><d:response><d:href>/e/b.json</d:href><d:propstat><d:prop><d:getetag/>"
      "</d:prop></d:propstat><d:propstat><d:prop><d:getetag>\"hidden\"</d:getetag></d:prop>"
      "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response></d:multistatus>",
      kEntriesAddress);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].etag, "W/\"1a-62f\"");
  EXPECT_EQ(items[0].lastModifiedText, "Sun, 14 Dec 2025 09:05:07 GMT");
  EXPECT_EQ(items[1].etag, "");  // empty, or only in a failed propstat
  EXPECT_EQ(items[1].lastModifiedText, "");
}

// Only an href naming the listed folder as a whole segment is dropped. A sibling whose name merely
// ends in the folder's name, such as myentries, is kept.
TEST(ParseMultistatus, LeavesOutTheListedFolderOnlyByWholeName) {
  // The first href is absolute and ends in a slash, yet it is still recognised as the listed
  // folder. The other two hrefs start at a different root than the listed address's path.
  const auto items = parseMultistatus(
      listing(fileResponse("https://cloud.example.com/remote.php/dav/files/jean%20dupont/Brivane/entries/", "") +
              fileResponse("/Brivane/entries/myentries", "") + fileResponse("/Brivane/entries/a.json", "")),
      kEntriesAddress);

  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "myentries");
  EXPECT_EQ(items[1].name, "a.json");

  // A listed address given with a final "/" names the same folder.
  EXPECT_EQ(parseMultistatus(listing(fileResponse("/Brivane/entries/", "") + fileResponse("/Brivane/entries/b", "")),
                             std::string(kEntriesAddress) + "/")
                .size(),
            1u);
}

TEST(ParseMultistatus, ReadsDatesAndSizesAsServersWriteThem) {
  struct Case {
    std::string props;
    double lastModified;  // NaN: not a date
    // nullopt means the property was present but did not read as a number. An absent or
    // empty-valued property gives 0 instead.
    std::optional<std::int64_t> size;
  };
  // NaN never equals itself, so the cases marked with it are checked apart from EXPECT_EQ.
  const double notADate = std::nan("");
  // Dates are trimmed of surrounding whitespace and read in all three HTTP-date forms, and an
  // empty date gives 0. Sizes accept leading spaces and a sign and stop at the first non-digit, so
  // "  42 octets" gives 42 and "-3" stays -3. A size with no digits, or one too large for int64,
  // gives nullopt.
  const Case cases[] = {
      {"", 0, 0},  // neither property given
      {"<d:getlastmodified/><d:getcontentlength>12</d:getcontentlength>", 0, 12},
      {"<d:getlastmodified>\n  Sun, 14 Dec 2025 09:05:07 GMT\n</d:getlastmodified>", kDec14, 0},
      {"<d:getlastmodified>Sunday, 14-Dec-25 09:05:07 GMT</d:getlastmodified>", kDec14, 0},
      {"<d:getlastmodified>Sun Dec 14 09:05:07 2025</d:getlastmodified>", kDec14, 0},
      {"<d:getlastmodified>hier</d:getlastmodified>", notADate, 0},
      {"<d:getcontentlength>  42 octets</d:getcontentlength>", 0, 42},
      {"<d:getcontentlength>-3</d:getcontentlength>", 0, -3},
      {"<d:getcontentlength>+8</d:getcontentlength>", 0, 8},
      {"<d:getcontentlength>douze</d:getcontentlength>", 0, std::nullopt},
      {"<d:getcontentlength></d:getcontentlength>", 0, std::nullopt},
      {"<d:getcontentlength>99999999999999999999</d:getcontentlength>", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.props);
    const auto items = parseMultistatus(listing(fileResponse("/Brivane/entries/a.json", c.props)), kEntriesAddress);
    ASSERT_EQ(items.size(), 1u);
    if (std::isnan(c.lastModified)) {
      // A time that is not a date is neither newer nor older than any entry.
      EXPECT_FALSE(items[0].lastModified > 0 || items[0].lastModified < 0 || items[0].lastModified == 0);
      // An item dated at the reference time does not count as newer than a NaN time either.
      EXPECT_FALSE(static_cast<double>(kDec14) > items[0].lastModified);
    } else {
      EXPECT_EQ(items[0].lastModified, c.lastModified);
    }
    EXPECT_EQ(items[0].size, c.size);
  }
}

// The 404 propstat claims a 999-byte collection, while only the 200 propstat counts. The item is
// therefore a 5-byte file.
TEST(ParseMultistatus, IgnoresPropertiesOfFailedPropstats) {
  const std::string response =
      "<d:response><d:href>/Brivane/entries/a.json</d:href>"
      "<d:propstat><d:prop><d:getcontentlength>999</d:getcontentlength><d:resourcetype><d:collection/>"
      "</d:resourcetype></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
      "<d:propstat><d:prop><d:getcontentlength>5</d:getcontentlength><d:resourcetype/></d:prop>"
      "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
  const auto items = parseMultistatus(listing(response), kEntriesAddress);

  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].size, 5);
  EXPECT_FALSE(items[0].isDirectory);
}

// A response nested in a foreign element is still found, and only the first href of a response is
// read. A response with no href at all still yields an item, with an empty path and name.
TEST(ParseMultistatus, FindsResponsesAtAnyDepthAndTheFirstHref) {
  const std::string document =
      "<d:multistatus xmlns:d=\"DAV:\"><x:wrapper xmlns:x=\"urn:x\">"
      "<d:response><d:href>/Brivane/entries/first.json</d:href><d:href>/Brivane/entries/second.json</d:href>"
      "</d:response></x:wrapper><d:response><d:propstat/></d:response></d:multistatus>";
  const auto items = parseMultistatus(document, kEntriesAddress);

  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "first.json");
  EXPECT_EQ(items[1].path, "");  // no href at all
  EXPECT_EQ(items[1].name, "");
}

// Each href has a bad escape: one whose byte is not valid UTF-8 on its own, a bare % at the end,
// and non-hex digits. The whole parse throws, even though a good response comes before the bad
// one.
TEST(ParseMultistatus, FailsOnAnEscapeThatIsNotUtf8) {
  for (const std::string href : {"/Brivane/entries/caf%E9.json", "/Brivane/entries/100%.json", "/Brivane/entries/%zz"}) {
    SCOPED_TRACE(href);
    const std::string document =
        listing(fileResponse("/Brivane/entries/good.json", "") + fileResponse(href, ""));
    EXPECT_THROW(parseMultistatus(document, kEntriesAddress), MultistatusError);
  }
}

// Builds nested entities: lol1 through lol9 each repeat the previous one ten times, so lol9 would
// expand to 10^9 copies of "lol", or 3×10^9 characters. An external entity naming a local file is
// added as well, and neither kind may be expanded.
TEST(ParseMultistatus, NeverExpandsEntities) {
  std::string laughs = "<!DOCTYPE d:multistatus [<!ENTITY lol0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    const std::string previous = "&lol" + std::to_string(i - 1) + ";";
    std::string ten;
    for (int k = 0; k < 10; ++k) ten += previous;
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + ten + "\">";
  }
  laughs += "<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>";
  const std::string document =
      "<?xml version=\"1.0\"?>" + laughs + "<d:multistatus xmlns:d=\"DAV:\">" +
      fileResponse("/Brivane/entries/&lol9;", "<d:getcontentlength>&secret;</d:getcontentlength>") +
      fileResponse("/Brivane/entries/a&amp;b&#233;", "") + "</d:multistatus>";

  // The parse must succeed despite the DOCTYPE with its internal subset.
  const auto items = parseMultistatus(document, kEntriesAddress);

  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "&lol9;");  // left as written, never expanded
  EXPECT_EQ(items[0].size, std::nullopt);  // "&secret;" is no number: the file was never read
  EXPECT_EQ(items[1].name, "a&bé");  // the predefined entities and character references are read
}

// Empty text, plain text, HTML and an unclosed multistatus all throw, rather than yielding an
// empty listing.
TEST(ParseMultistatus, RejectsWhatIsNotXml) {
  for (const std::string text : {"", "Internal Server Error", "<html><body>Erreur</body>",
                                 "<d:multistatus xmlns:d=\"DAV:\"><d:response>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseMultistatus(text, kEntriesAddress), MultistatusError);
  }
}

// Damaged answers either fail with MultistatusError or give a listing; none may crash or hang.
TEST(ParseMultistatus, SurvivesTruncatedAndGarbledAnswers) {
  const std::string original = fixture("apache_listing.xml");
  const auto survives = [](const std::string& text) {
    try {
      parseMultistatus(text, kEntriesAddress);
    } catch (const MultistatusError&) {
    }
  };
  // Tries every prefix of the fixture, from the empty string up to one byte short of the whole
  // text.
  for (std::size_t length = 0; length < original.size(); ++length) survives(original.substr(0, length));

  // The fixed seed produces the same garbled inputs on every run, so any failure can be
  // reproduced.
  std::mt19937 random(20251214);
  for (int round = 0; round < 2000; ++round) {
    std::string garbled = original;
    // Each round makes between 1 and 8 single-byte replacements.
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) {
      // Replacement bytes cover the full 0 to 255 range, including NUL and bytes that break UTF-8.
      garbled[random() % garbled.size()] = static_cast<char>(random() % 256);
    }
    survives(garbled);
  }
  // 4096 random bytes drawn from the same generator after the 2000 rounds.
  std::string random_bytes(4096, '\0');
  for (char& c : random_bytes) c = static_cast<char>(random() % 256);
  survives(random_bytes);

  std::string deep;
  // 200,000 nested opening tags that are never closed, which would exhaust the stack of a parser
  // that recursed once per element.
  for (int i = 0; i < 200000; ++i) deep += "<d:response>";
  survives("<d:multistatus xmlns:d=\"DAV:\">" + deep);
  std::string closed = deep;
  for (int i = 0; i < 200000; ++i) closed += "</d:response>";
  // Once properly closed, each of the 200,000 nested responses, none with an href, becomes an
  // item. Responses inside responses are therefore collected too.
  EXPECT_EQ(parseMultistatus("<d:multistatus xmlns:d=\"DAV:\">" + closed + "</d:multistatus>", kEntriesAddress).size(),
            200000u);
}

}  // namespace
}  // namespace brivane::sync
