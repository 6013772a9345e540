/*
 * Checks how resolveAsset maps a request path onto the embedded asset table: which entry's bytes
 * come back, and with which content type, across query strings, fragments, trailing slashes,
 * percent escapes and paths that fall back to the interface document. Further tests walk
 * assetTable() to check script and style types, pin the interface document's head and body, and
 * rebuild the window document by inlining the program and style sheet that the interface document
 * names. The last tests fix the exact bytes of the manifest and the three logos. The interface
 * document is read once into kDocument and reused by every test that inspects or rebuilds it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "assets/resolve_asset.hpp"

namespace brivane::assets {
namespace {

// Read once during dynamic initialisation. The document test and the window-document rebuild both
// work from these bytes rather than from a literal copy.
const std::string kDocument = resolveAsset("/index.html").bytes;

// One request path, the table path whose bytes it must resolve to, and the content type expected
// for that request.
struct PathCase {
  const char* path;
  const char* expectedFile;  // the table entry whose bytes come back
  const char* contentType;
};

class ResolveAssetPaths : public testing::TestWithParam<PathCase> {};

// Compares against resolveAsset of the expected table path rather than a literal, so the cases
// keep holding when an asset's content changes. Only the chosen entry and the type are pinned.
TEST_P(ResolveAssetPaths, AnswersFromTheTable) {
  const PathCase& c = GetParam();
  const Asset asset = resolveAsset(c.path);
  EXPECT_EQ(asset.bytes, resolveAsset(c.expectedFile).bytes) << c.path;
  EXPECT_EQ(asset.contentType, c.contentType) << c.path;
}

// Empty, "/", "/index" and unknown routes such as "/journal/2024" fall back to the interface
// document as text/html. A trailing slash, a "?query" and a "#fragment" are ignored. Escapes are
// decoded before lookup, so "/%66avicon%2Esvg" reaches the favicon. Malformed escapes ("%zz", a
// lone "%"), bytes that decode to invalid UTF-8 ("%E9"), the valid but unlisted "/%C3%A9t%C3%A9"
// and the two PNG icon paths all get the document.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ResolveAssetPaths,
    testing::Values(PathCase{"/", "/index.html", "text/html"},
                    PathCase{"", "/index.html", "text/html"},
                    PathCase{"/index.html", "/index.html", "text/html"},
                    PathCase{"/index", "/index.html", "text/html"},
                    PathCase{"/journal/2024", "/index.html", "text/html"},
                    PathCase{"/favicon.svg", "/favicon.svg", "image/svg+xml"},
                    PathCase{"/favicon.svg/", "/favicon.svg", "image/svg+xml"},
                    PathCase{"/favicon.svg?v=2#top", "/favicon.svg", "image/svg+xml"},
                    PathCase{"/%66avicon%2Esvg", "/favicon.svg", "image/svg+xml"},
                    PathCase{"/pwa-192x192.png", "/index.html", "text/html"},
                    PathCase{"/apple-touch-icon.png", "/index.html", "text/html"},
                    PathCase{"/manifest.webmanifest", "/manifest.webmanifest", "text/html"},
                    PathCase{"/%E9t%C3%A9", "/index.html", "text/html"},
                    PathCase{"/%zz/%", "/index.html", "text/html"},
                    PathCase{"/%C3%A9t%C3%A9", "/index.html", "text/html"}));

// Walks every table entry instead of naming files, so the test does not depend on what the bundled
// scripts and styles are called. The two counts make sure at least one of each exists, since a
// table with neither would otherwise pass.
TEST(ResolveAsset, ServesScriptsAndStylesWithTheirTypes) {
  int scripts = 0;
  int styles = 0;
  for (const AssetEntry& entry : assetTable()) {
    const std::string path(entry.path);
    if (path.ends_with(".js")) {
      EXPECT_EQ(resolveAsset(path).contentType, "text/javascript");
      ++scripts;
    } else if (path.ends_with(".css")) {
      EXPECT_EQ(resolveAsset(path).contentType, "text/css");
      ++styles;
    }
  }
  EXPECT_GE(scripts, 1);
  EXPECT_GE(styles, 1);
}

// Pins the document's opening bytes exactly and requires the module script to come before the
// stylesheet link. The body must hold only the root element and an empty JSON script with id
// workspace-start, with exactly this whitespace.
TEST(ResolveAsset, InterfaceDocumentLoadsProgramThenStyleSheet) {
  EXPECT_TRUE(kDocument.starts_with("<!DOCTYPE html>\n<html lang=\"fr\">"));
  EXPECT_NE(kDocument.find("<title>Brivane</title>"), std::string::npos);
  const auto script = kDocument.find("<script type=\"module\"");
  const auto style = kDocument.find("<link rel=\"stylesheet\"");
  ASSERT_NE(script, std::string::npos);
  ASSERT_NE(style, std::string::npos);
  // find returns first occurrences, so this compares the first module script tag against the first
  // stylesheet link.
  EXPECT_LT(script, style);
  EXPECT_NE(kDocument.find("<body>\n    <div id=\"root\"></div>\n"
                           "    <script type=\"application/json\" id=\"workspace-start\"></script>\n  </body>"),
            std::string::npos);
}

// `tag` in `document`, its first group naming a file of the table, replaced by `opening`, the
// file's bytes and `closing`.
std::string withFileInside(const std::string& document, const std::regex& tag, const std::string& opening,
                           const std::string& closing) {
  std::smatch match;
  // Only the first match is replaced. With no match, the test is marked failed but goes on with
  // the document unchanged, so the later byte comparison fails too.
  if (!std::regex_search(document, match, tag)) {
    ADD_FAILURE() << "no " << opening << " tag in the interface document";
    return document;
  }
  // Group 1 is the src or href value, looked up through resolveAsset like any request path. The
  // whole matched tag, crossorigin attribute included, is replaced by opening + file bytes +
  // closing, with the prefix and suffix kept around it.
  return match.prefix().str() + opening + resolveAsset(match[1].str()).bytes + closing + match.suffix().str();
}

// The expected text is derived from the interface document rather than written out, so the two may
// differ only in the inlined tags. The module script becomes an inline script first, and the
// stylesheet link in that result then becomes a style element.
TEST(ResolveAsset, WindowDocumentIsTheInterfaceDocumentWithItsProgramAndStyleSheetInside) {
  std::string expected = withFileInside(kDocument, std::regex(R"re(<script type="module" crossorigin src="([^"]+)"></script>)re"),
                                        "<script type=\"module\">", "</script>");
  expected = withFileInside(expected, std::regex(R"re(<link rel="stylesheet" crossorigin href="([^"]+)">)re"), "<style>",
                            "</style>");
  EXPECT_EQ(resolveAsset("/window.html").bytes, expected);
}

// Compares the whole text, so any change to key order, spacing or the trailing newline fails here.
// The accented description is compared as UTF-8 bytes.
TEST(ResolveAsset, ManifestIsOneLineWithMembersInOrder) {
  EXPECT_EQ(resolveAsset("/manifest.webmanifest").bytes,
            "{\"name\":\"Brivane\",\"short_name\":\"Brivane\",\"start_url\":\"/\",\"display\":\"standalone\","
            "\"background_color\":\"#ffffff\",\"lang\":\"en\",\"scope\":\"/\",\"description\":\"Brivane — Votre "
            "mémoire numérique, souveraine et pérenne\",\"theme_color\":\"#1a1a2e\",\"orientation\":\"portrait\","
            "\"icons\":[{\"src\":\"pwa-192x192.png\",\"sizes\":\"192x192\",\"type\":\"image/png\"},{\"src\":"
            "\"pwa-512x512.png\",\"sizes\":\"512x512\",\"type\":\"image/png\"},{\"src\":\"pwa-512x512.png\","
            "\"sizes\":\"512x512\",\"type\":\"image/png\",\"purpose\":\"any maskable\"}]}\n");
}

// The three logos must share the 80×80 viewBox, the ground rectangle with radius 16 corners, the
// radius 27 stroke and the two curve paths. They may differ only in title, ground colour and line
// colour.
TEST(ResolveAsset, LogosDrawTheSameShapesInThreeColourways) {
  struct Logo {
    const char* path;
    const char* title;
    const char* ground;
    const char* lines;
  };
  for (const Logo& logo : {Logo{"/favicon.svg", "Brivane — 01 Géométrique fond bleu nuit", "#0d1520", "#d8d3c5"},
                           Logo{"/brivane-01-fond-creme.svg", "Brivane — 01 Géométrique fond crème", "#ede9e0", "#1a1815"},
                           Logo{"/brivane-01-fond-noir.svg", "Brivane — 01 Géométrique fond noir", "#1a1815", "#d8d3c5"}}) {
    const std::string svg = resolveAsset(logo.path).bytes;
    EXPECT_NE(svg.find("viewBox=\"0 0 80 80\" width=\"80\" height=\"80\""), std::string::npos) << logo.path;
    EXPECT_NE(svg.find(std::string("<title>") + logo.title + "</title>"), std::string::npos) << logo.path;
    EXPECT_NE(svg.find(std::string("rx=\"16\" ry=\"16\" fill=\"") + logo.ground + "\""), std::string::npos);
    EXPECT_NE(svg.find(std::string("r=\"27\" fill=\"none\" stroke=\"") + logo.lines + "\" stroke-width=\"3.5\""),
              std::string::npos);
    EXPECT_NE(svg.find("M40 49 C33 37 21 23 13 11"), std::string::npos);
    EXPECT_NE(svg.find("M40 49 C47 37 59 23 67 11"), std::string::npos);
  }
}

// Input that is not a Brotli stream must raise std::runtime_error.
TEST(BrotliDecompress, RefusesACorruptStream) {
  EXPECT_THROW(brotliDecompress("not brotli at all"), std::runtime_error);
}

}  // namespace
}  // namespace brivane::assets
