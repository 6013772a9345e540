#include "sync/sync_library.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <iterator>

#include "common/json_text.hpp"
#include "common/parse_json.hpp"
#include "common/user_texts.hpp"
#include "store/plain_id.hpp"
#include "store/sync_journal.hpp"
#include "sync/file_fault.hpp"
#include "sync/library_merge.hpp"
#include "sync/server_version.hpp"

namespace brivane::sync {
namespace {

using store::LibraryState;

constexpr const char* kLibraryPath = "/_library.json";
constexpr const char* kLibraryName = "_library.json";
constexpr int kWriteAttempts = 3;
// Bookkeeping of the library file in the store's sync values: its version as listed when last
// exchanged, and its text then.
constexpr const char* kLibraryTagValue = "libraryTag";
constexpr const char* kLibraryTextValue = "libraryText";

std::string textOf(const LibraryState& library) { return writeJson(toJson(library), 2); }

// The server's library as this device last saw it or has just read it.
struct ServerLibrary {
  bool exists = false;
  LibraryState state{};
  std::string text{};  // as this program writes `state`: compared with what it would write
  std::string etag{};  // the version a write must find
  std::string listedVersion{};  // the version the listing names it by, when known

  Headers writeOver() const { return exists ? replacing(etag) : kCreating; }
};

class Exchange {
 public:
  Exchange(store::JournalDatabase& journal, const WebDavClient& client, PendingVersions& pendingVersions)
      : journal_(journal), client_(client), pendingVersions_(pendingVersions) {}

  LibraryExchange run(const std::optional<RemoteItem>& listed) {
    ServerLibrary server = known(listed);
    for (int attempt = 1;; ++attempt) {
      const LibraryState merged = mergeLibraries(journal_.libraryState(), server.state);
      if (journal_.applyLibrary(merged)) result_.entriesChanged = true;
      const std::string text = textOf(merged);
      if (server.exists && text == server.text) {
        remember(server.listedVersion, text);
        return result_;
      }
      if (server.exists && isWeak(server.etag)) {
        server = readUntilStrong(server.listedVersion);
        continue;
      }
      try {
        const std::optional<std::string> etag = client_.putJSON(kLibraryPath, toJson(merged), server.writeOver());
        remember(etag.value_or(""), text);
        std::set_difference(merged.deletedPhotos.begin(), merged.deletedPhotos.end(), server.state.deletedPhotos.begin(),
                            server.state.deletedPhotos.end(), std::back_inserter(result_.removedPhotos));
        std::erase_if(result_.removedPhotos, [](const std::string& id) { return !store::isPlainId(id); });
        return result_;
      } catch (const WebDAVError& error) {
        if (!isPreconditionFailure(error) || attempt == kWriteAttempts) throw;
      }
      server = read("");  // another device wrote it meanwhile
    }
  }

 private:
  // The server's library without a request when its listed version is the one last exchanged.
  ServerLibrary known(const std::optional<RemoteItem>& listed) {
    if (!listed) return ServerLibrary{};
    const std::string version = versionOf(*listed);
    const std::optional<std::string> text = journal_.syncValue(kLibraryTextValue);
    if (!text || !sameVersion(version, journal_.syncValue(kLibraryTagValue).value_or(""))) return read(version);
    try {
      const LibraryState state = libraryFromJson(parseJson(*text));
      return ServerLibrary{.exists = true, .state = state, .text = textOf(state), .etag = version, .listedVersion = version};
    } catch (const std::exception&) {
      return read(version);  // a value written by an earlier version: the file tells
    }
  }

  ServerLibrary read(const std::string& listedVersion) {
    const std::optional<HttpResponse> file = client_.getFile(kLibraryPath);
    if (!file) return ServerLibrary{};
    ServerLibrary server{.exists = true, .etag = versionOf(*file, listedVersion), .listedVersion = listedVersion};
    try {
      server.state = libraryFromJson(parseJson(file->body));
      server.text = textOf(server.state);
    } catch (const std::exception& error) {
      // A damaged file is written over with this device's library.
      result_.unreadableFiles.push_back(fileFault(kLibraryName, error.what()));
    }
    return server;
  }

  // A weak ETag (Apache's for a file written within the last second) allows no condition: the
  // file is read again until the server names its version for sure.
  ServerLibrary readUntilStrong(const std::string& listedVersion) {
    for (int reading = 1;; ++reading) {
      ServerLibrary server = read(listedVersion);
      if (!server.exists || !isWeak(server.etag)) return server;
      if (reading == kStrongVersionReads) throw std::runtime_error(texts::sync::unsafeWrite(kLibraryName));
      std::this_thread::sleep_for(kWeakVersionWait);
    }
  }

  // A version the listing does not name yet is learnt later in the run.
  void remember(const std::string& listedVersion, const std::string& text) {
    journal_.setSyncValue(kLibraryTagValue, listedVersion);
    journal_.setSyncValue(kLibraryTextValue, text);
    if (!listedVersion.empty()) return;
    pendingVersions_.add("", kLibraryName, static_cast<std::int64_t>(text.size()),
                         // A copy: the exchange is gone by the time the listing names the version.
                         [journal = journal_](const std::string& version) mutable {
                           journal.setSyncValue(kLibraryTagValue, version);
                         });
  }

  store::SyncJournal journal_;
  const WebDavClient& client_;
  PendingVersions& pendingVersions_;
  LibraryExchange result_;
};

}  // namespace

LibraryExchange exchangeLibrary(store::JournalDatabase& journal, const WebDavClient& client,
                                const std::optional<RemoteItem>& listed, PendingVersions& pendingVersions) {
  return Exchange(journal, client, pendingVersions).run(listed);
}

}  // namespace brivane::sync
