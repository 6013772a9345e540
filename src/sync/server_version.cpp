#include "sync/server_version.hpp"

namespace brivane::sync {

std::string versionOf(const RemoteItem& item) {
  if (!item.etag.empty()) return item.etag;
  if (item.lastModifiedText.empty() || settlesLater(item)) return {};
  // Dates are to the second: the size tells apart most writes of the same second.
  return "date:" + item.lastModifiedText + (item.size ? " size:" + std::to_string(*item.size) : std::string());
}

bool settlesLater(const RemoteItem& item) {
  if (!item.etag.empty() || item.lastModifiedText.empty() || !item.listedAt) return false;
  // A text that is not a date (NaN) compares false: it stands for itself, settled.
  return item.lastModified >= static_cast<double>(*item.listedAt / 1000 * 1000);
}

std::string versionOf(const HttpResponse& response, const std::string& listed) {
  if (auto etag = response.header("etag")) return *etag;
  if (!listed.empty()) return listed;
  if (auto date = response.header("last-modified")) return "date:" + *date;
  return {};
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
