#include "sync/file_fault.hpp"

#include "common/user_texts.hpp"
#include "sync/server_version.hpp"
#include "sync/text_excerpt.hpp"

namespace brivane::sync {
namespace {

// Server text quoted in a fault (a parser's message, an error page) is cut to this.
constexpr std::size_t kFaultCharacters = 300;

}  // namespace

bool endsTheRun(const WebDAVError& error) { return error.status() == 401 || error.status() == 507; }

std::string refusalReason(const WebDAVError& error) {
  if (isPreconditionFailure(error)) return texts::sync::kChangedDuringUpload;
  return texts::sync::refusedByServer(error.status(), error.excerpt());
}

std::string fileFault(const std::string& path, const std::string& reason) {
  return textExcerpt(texts::sync::aboutFile(path, reason), kFaultCharacters);
}

}  // namespace brivane::sync
