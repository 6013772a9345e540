#pragma once
// The words of the sync's failures, as the dialog shows them: French, each saying what the
// person can do about it.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace brivane::sync {

inline constexpr const char* kPasswordRefusedText =
    "Identifiants incorrects : le serveur a refusé le nom d’utilisateur ou le mot de passe. Vérifiez-les (avec "
    "la validation en deux étapes, créez un mot de passe d’application dans les réglages de sécurité du serveur), "
    "puis enregistrez.";
inline constexpr const char* kForbiddenText =
    "Accès refusé : le serveur interdit ce dossier à ce compte. Vérifiez les droits du compte sur le dossier "
    "« Brivane » auprès de l’administrateur du serveur.";
inline constexpr const char* kServerFullText =
    "Le serveur est plein : libérez de l’espace sur votre compte ou demandez-en davantage à l’administrateur du "
    "serveur, puis relancez la synchronisation.";
inline constexpr const char* kTooSlowText =
    "Le serveur est trop lent ou ne répond plus : réessayez plus tard, ou vérifiez votre connexion.";
inline constexpr const char* kUnreachableText = "Impossible de joindre le serveur — vérifiez l'URL et la connexion";
inline constexpr const char* kCertificateNameText =
    "Certificat du serveur refusé : il ne correspond pas à l’adresse du serveur. Vérifiez l’URL : elle doit "
    "nommer le serveur comme son certificat le nomme.";

// The server's certificate is vouched for by no trusted authority: its fingerprint, and the
// choice that trusts it.
std::string untrustedCertificateText(const std::string& fingerprint);

// A file on the server cannot be read as what it should hold (cut short, not JSON, not a record).
std::string damagedFileText(const std::string& fileName);

// The server names the file only by a weak version or none: no write could be sure not to replace
// another device's change, so none was made.
std::string unsafeWriteText(const std::string& fileName);

class DamagedServerFile : public std::runtime_error {
 public:
  explicit DamagedServerFile(const std::string& fileName) : std::runtime_error(damagedFileText(fileName)) {}
};

// The text the sync shows for a failure: one of the texts above for the failures they name, the
// server's status with a short excerpt of its answer for any other refusal, an excerpt of the
// failure's own message for any other (valid UTF-8, at most 500 characters), "Erreur inconnue"
// when it carries none.
std::string syncErrorText(std::exception_ptr failure);

}  // namespace brivane::sync
