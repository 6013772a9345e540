#pragma once
// The one certificate the person chose to trust for their sync server although no authority the
// system trusts vouches for it (a self-hosted server's own certificate). It counts for that
// server only (scheme, host and port); every other server's certificate is checked as usual.
#include <optional>
#include <string>
#include <string_view>

#include "store/journal_database.hpp"

namespace brivane::sync {

struct ServerCertificate {
  std::string server;       // "https://host:port", as serverOfAddress writes it
  std::string fingerprint;  // SHA-256, "AB:CD:…" (32 upper-case pairs)
  bool operator==(const ServerCertificate&) const = default;
};

// Whether the text is a SHA-256 fingerprint in the form above.
bool isCertificateFingerprint(std::string_view text);

// The certificate offered for trust after a refusal of the server at this address; none when
// the address cannot be read or the refusal named no fingerprint.
std::optional<ServerCertificate> offeredCertificate(std::string_view address,
                                                    const std::optional<std::string>& fingerprint);

// The trusted certificate kept in the sync settings, if any.
std::optional<ServerCertificate> readTrustedCertificate(store::JournalDatabase& journal);
// Replaces the trusted certificate. Throws std::invalid_argument for an unreadable server
// address or a text that is not a fingerprint.
void saveTrustedCertificate(store::JournalDatabase& journal, const ServerCertificate& certificate);

// The fingerprint to accept from the server at this address: the trusted certificate's when it
// is that server's, none otherwise.
std::optional<std::string> pinnedCertificateFor(const std::optional<ServerCertificate>& trusted,
                                                std::string_view address);

}  // namespace brivane::sync
