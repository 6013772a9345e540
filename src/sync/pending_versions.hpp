#pragma once
// Files a run exchanged whose version, as the listing names it, the run does not know yet: files
// written with an answer that names none (Apache and nginx answer a PUT without an ETag), and
// files listed by a date of the very second of the listing (nginx lists dates only). Their
// versions are learnt from one more listing of their folders in the same run, rather than by
// reading every such file again at the next run. When that listing still names some by a date of
// its own second, the run waits for that second to pass and lists once more; a version still not
// named stays unknown, and the file is read again at the next run.
//
// A listed file is taken for the one exchanged only when its size is the size exchanged: another
// device could only have replaced it meanwhile with a text of the same size, within moments, and
// by writing against the version this run made.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "sync/webdav_client.hpp"

namespace brivane::sync {

class PendingVersions {
 public:
  using Learn = std::function<void(const std::string& listedVersion)>;

  // folder: the file's folder, such as "/entries", or "" for the program's folder.
  void add(const std::string& folder, const std::string& name, std::int64_t size, Learn learn);
  // Lists each folder that holds such files and hands each file its listed version.
  void learn(const WebDavClient& client);

 private:
  struct Exchanged {
    std::int64_t size;
    Learn learn;
  };
  // Learns what this listing names; true when some file's date settles later.
  bool learnFrom(const WebDavClient& client);

  std::map<std::string, std::map<std::string, Exchanged>> byFolder_;
};

}  // namespace brivane::sync
