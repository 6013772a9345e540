#include "sync/sync_error_text.hpp"

#include "http/http_client.hpp"
#include "sync/text_excerpt.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {
namespace {

std::string refusalText(const WebDAVError& error) {
  switch (error.status()) {
    case 401:
      return kPasswordRefusedText;
    case 403:
      return kForbiddenText;
    case 507:
      return kServerFullText;
    default:
      break;
  }
  std::string text = "Le serveur a refusé la demande (erreur " + std::to_string(error.status()) + " sur " +
                     error.method() + " " + error.path() +
                     ") : réessayez plus tard ; si l’erreur persiste, signalez-la à l’administrateur du serveur.";
  if (!error.excerpt().empty()) text += " Réponse du serveur : « " + error.excerpt() + " »";
  return text;
}

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " Mo"; }

// Other failures' messages may quote what the server sent (a parser's "last read" bytes, an href).
constexpr std::size_t kMessageCharacters = 500;

}  // namespace

std::string untrustedCertificateText(const std::string& fingerprint) {
  return "Certificat du serveur non reconnu : aucune autorité de confiance ne le garantit. Son empreinte SHA-256 "
         "est " +
         fingerprint +
         ". Si c’est bien celle du certificat de votre serveur (son administrateur peut vous la donner), choisissez "
         "« Faire confiance à ce certificat ».";
}

std::string damagedFileText(const std::string& fileName) {
  return "Le fichier « " + fileName +
         " » est endommagé sur le serveur : synchronisez depuis un appareil qui en a une bonne version, ou supprimez "
         "ce fichier du dossier « Brivane » sur le serveur.";
}

std::string unsafeWriteText(const std::string& fileName) {
  return "Le serveur ne donne pas de version sûre du fichier « " + fileName +
         " » : rien n’a été écrit, pour ne pas remplacer les changements d’un autre appareil. Relancez la "
         "synchronisation dans un moment ; si l’erreur persiste, signalez-la à l’administrateur du serveur.";
}

std::string syncErrorText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WebDAVError& error) {
    return refusalText(error);
  } catch (const HttpCertificateRefused& error) {
    return error.fingerprint() ? untrustedCertificateText(*error.fingerprint()) : kCertificateNameText;
  } catch (const HttpTooSlow&) {
    return kTooSlowText;
  } catch (const HttpAnswerTooLarge& error) {
    return "Le serveur a envoyé une réponse trop volumineuse (plus de " + megabytes(error.maxBytes()) +
           ") : vérifiez l’adresse du serveur ; si elle est juste, signalez-le à son administrateur.";
  } catch (const HttpTransportError&) {
    return kUnreachableText;
  } catch (const std::exception& error) {
    const std::string message = textExcerpt(error.what(), kMessageCharacters);
    return message.empty() ? "Erreur inconnue" : message;
  } catch (...) {
    return "Erreur inconnue";
  }
}

}  // namespace brivane::sync
