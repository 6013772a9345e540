#include "host/window_document.hpp"

#include <string_view>

#include <nlohmann/json.hpp>

#include "assets/resolve_asset.hpp"

namespace brivane::host {
namespace {

constexpr std::string_view kStartElement = R"(<script type="application/json" id="workspace-start">)";

// Inside a script element only "</script" or "<!--" could end or change it. In JSON text "<"
// stands only inside strings, where "\u003c" says the same.
std::string writableInScript(const std::string& json) {
  std::string text;
  text.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      text += "\\u003c";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::int64_t startOfLocalMonth(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_mday = 1;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;  // midnight on the first may fall in the other half of the year
  return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

std::string windowDocument(const api::Router& router, std::time_t now) {
  std::string document = assets::resolveAsset("/window.html").bytes;
  const std::size_t element = document.find(kStartElement);
  if (element == std::string::npos) return document;
  const std::string opening = nlohmann::ordered_json{{"since", startOfLocalMonth(now)}, {"atLeast", 2}}.dump();
  api::Request request;
  request.method = "POST";
  request.path = "/api/store/workspace/open";
  request.body = opening;
  const api::Response answer = router.handle(request);
  if (answer.status != 200) return document;
  document.insert(element + kStartElement.size(),
                  writableInScript(R"({"opening":)" + opening + R"(,"start":)" + answer.body + "}"));
  return document;
}

}  // namespace brivane::host
