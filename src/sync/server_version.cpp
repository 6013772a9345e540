#include "sync/server_version.hpp"

namespace brivane::sync {

std::string versionOf(const RemoteItem& item) {
  if (!item.etag.empty()) return item.etag;
  return item.lastModifiedText.empty() ? std::string() : "date:" + item.lastModifiedText;
}

std::string versionOf(const HttpResponse& response, const std::string& listed) {
  if (auto etag = response.header("etag")) return *etag;
  if (auto date = response.header("last-modified")) return "date:" + *date;
  return listed;
}

bool isWeak(const std::string& etag) { return etag.rfind("W/", 0) == 0; }

bool sameVersion(const std::string& a, const std::string& b) {
  return !a.empty() && (isWeak(a) ? a.substr(2) : a) == (isWeak(b) ? b.substr(2) : b);
}

Headers replacing(const std::string& etag) {
  if (etag.empty() || isWeak(etag) || etag.rfind("date:", 0) == 0) return {};
  return {{"If-Match", etag}};
}

bool isPreconditionFailure(const WebDAVError& error) { return error.status() == 412; }

}  // namespace brivane::sync
