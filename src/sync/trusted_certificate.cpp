/*
 * Keeps one trusted certificate as a JSON value in the sync journal, checks fingerprints by their
 * shape alone, and ties the certificate to a server through serverOfAddress. Saving stores the
 * server in that function's form, and pinnedCertificateFor compares an address in the same form,
 * so both sides of the match are normalised alike.
 */
#include "sync/trusted_certificate.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <stdexcept>

#include "common/user_texts.hpp"
#include "http/secret_address.hpp"
#include "store/sync_journal.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kTrustedCertificateValue = "trustedCertificate";
constexpr std::size_t kSha256Bytes = 32;

bool isUpperHexDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }

}  // namespace

bool isCertificateFingerprint(std::string_view text) {
  // 32 pairs of hex digits joined by 31 colons make 95 characters; the colons sit where i % 3 ==
  // 2, at 2, 5, 8 and so on.
  if (text.size() != kSha256Bytes * 3 - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % 3 == 2 ? text[i] != ':' : !isUpperHexDigit(text[i])) return false;
  }
  return true;
}

std::optional<ServerCertificate> offeredCertificate(std::string_view address,
                                                    const std::optional<std::string>& fingerprint) {
  const std::optional<std::string> server = serverOfAddress(address);
  if (!server || !fingerprint) return std::nullopt;
  return ServerCertificate{*server, *fingerprint};
}

std::optional<ServerCertificate> readTrustedCertificate(store::JournalDatabase& journal) {
  // Parsing with exceptions off turns a missing or malformed value into a discarded result, which
  // fails the object check below, so the function returns none instead of throwing.
  const nlohmann::json json = nlohmann::json::parse(store::SyncJournal(journal).syncValue(kTrustedCertificateValue).value_or(""), nullptr,
                                                    false);
  // Both fields must be strings; any other shape counts as no trusted certificate.
  if (!json.is_object() || !json.value("server", nlohmann::json()).is_string() ||
      !json.value("fingerprint", nlohmann::json()).is_string()) {
    return std::nullopt;
  }
  return ServerCertificate{json["server"].get<std::string>(), json["fingerprint"].get<std::string>()};
}

void saveTrustedCertificate(store::JournalDatabase& journal, const ServerCertificate& certificate) {
  // The server is kept in serverOfAddress's form, the form pinnedCertificateFor compares against.
  const std::optional<std::string> server = serverOfAddress(certificate.server);
  if (!server) throw std::invalid_argument(texts::sync::kServerAddressUnreadable);
  if (!isCertificateFingerprint(certificate.fingerprint)) {
    throw std::invalid_argument(texts::sync::kFingerprintUnreadable);
  }
  store::SyncJournal(journal).setSyncValue(kTrustedCertificateValue,
                       nlohmann::json{{"server", *server}, {"fingerprint", certificate.fingerprint}}.dump());
}

std::optional<std::string> pinnedCertificateFor(const std::optional<ServerCertificate>& trusted,
                                                std::string_view address) {
  // An unreadable address gives none, which never equals a stored server, so nothing is pinned for
  // it.
  if (!trusted || serverOfAddress(address) != trusted->server) return std::nullopt;
  return trusted->fingerprint;
}

}  // namespace brivane::sync
