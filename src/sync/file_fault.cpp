#include "sync/file_fault.hpp"

#include "sync/server_version.hpp"
#include "sync/text_excerpt.hpp"

namespace brivane::sync {
namespace {

// Server text quoted in a fault (a parser's message, an error page) is cut to this.
constexpr std::size_t kFaultCharacters = 300;

}  // namespace

bool endsTheRun(const WebDAVError& error) { return error.status() == 401 || error.status() == 507; }

std::string refusalReason(const WebDAVError& error) {
  if (isPreconditionFailure(error)) return "modifié sur le serveur pendant l’envoi (412)";
  std::string reason = "refusé par le serveur (" + std::to_string(error.status()) + ")";
  if (!error.excerpt().empty()) reason += " : « " + error.excerpt() + " »";
  return reason;
}

std::string fileFault(const std::string& path, const std::string& reason) {
  return textExcerpt(path + " : " + reason, kFaultCharacters);
}

}  // namespace brivane::sync
