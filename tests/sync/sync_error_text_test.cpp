// The words the dialog shows for each failure of a run or a connection test.
#include <gtest/gtest.h>

#include "http/http_client.hpp"
#include "sync/sync_error_text.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {
namespace {

constexpr const char* kFingerprint =
    "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";

// Each case pairs a failure, wrapped in a std::exception_ptr, with the exact text syncErrorText
// must return for it, so a test here fails on any change to a single character of the wording.
TEST(SyncErrorText, EachFailureSaysWhatToDoInFrench) {
  // For 401, 403 and 507 the text ignores the method, path and body. For other statuses it names
  // the status, method and path, and adds the server's answer only when the body is not empty: 502
  // has one, 500 has none. A certificate refusal with a fingerprint quotes it, and one without
  // gets the wrong-address text. The size limit 32ull << 20 = 33,554,432 bytes reads as 32 Mo. A
  // transport error's own message is not shown.
  const std::pair<std::exception_ptr, std::string> cases[] = {
      {std::make_exception_ptr(WebDAVError(401, "MKCOL", "/", "")),
       "Identifiants incorrects : le serveur a refusé le nom d’utilisateur ou le mot de passe. Vérifiez-les (avec la "
       "validation en deux étapes, créez un mot de passe d’application dans les réglages de sécurité du serveur), "
       "puis enregistrez."},
      {std::make_exception_ptr(WebDAVError(403, "PROPFIND", "/entries", "<d:error/>")),
       "Accès refusé : le serveur interdit ce dossier à ce compte. Vérifiez les droits du compte sur le dossier "
       "« Brivane » auprès de l’administrateur du serveur."},
      {std::make_exception_ptr(WebDAVError(507, "PUT", "/entries/a.json", "<d:error>Quota</d:error>")),
       "Le serveur est plein : libérez de l’espace sur votre compte ou demandez-en davantage à l’administrateur du "
       "serveur, puis relancez la synchronisation."},
      // Any other refusal: its status and a clean excerpt of the answer (white space runs made one,
      // bytes that are not UTF-8 replaced).
      {std::make_exception_ptr(WebDAVError(502, "GET", "/_library.json", "  Bad\n\n  gateway \xff ")),
       "Le serveur a refusé la demande (erreur 502 sur GET /_library.json) : réessayez plus tard ; si l’erreur "
       "persiste, signalez-la à l’administrateur du serveur. Réponse du serveur : « Bad gateway \uFFFD »"},
      {std::make_exception_ptr(WebDAVError(500, "GET", "/_metadata.json", "")),
       "Le serveur a refusé la demande (erreur 500 sur GET /_metadata.json) : réessayez plus tard ; si l’erreur "
       "persiste, signalez-la à l’administrateur du serveur."},
      {std::make_exception_ptr(HttpCertificateRefused("…", std::string(kFingerprint))),
       std::string("Certificat du serveur non reconnu : aucune autorité de confiance ne le garantit. Son empreinte "
                   "SHA-256 est ") +
           kFingerprint +
           ". Si c’est bien celle du certificat de votre serveur (son administrateur peut vous la donner), choisissez "
           "« Faire confiance à ce certificat »."},
      {std::make_exception_ptr(HttpCertificateRefused("…", std::nullopt)),
       "Certificat du serveur refusé : il ne correspond pas à l’adresse du serveur. Vérifiez l’URL : elle doit nommer "
       "le serveur comme son certificat le nomme."},
      {std::make_exception_ptr(HttpTooSlow("Operation too slow")),
       "Le serveur est trop lent ou ne répond plus : réessayez plus tard, ou vérifiez votre connexion."},
      {std::make_exception_ptr(HttpAnswerTooLarge("…", 32ull << 20)),
       "Le serveur a envoyé une réponse trop volumineuse (plus de 32 Mo) : vérifiez l’adresse du serveur ; si elle "
       "est juste, signalez-le à son administrateur."},
      {std::make_exception_ptr(HttpTransportError("Empty reply from server")),
       "Impossible de joindre le serveur — vérifiez l'URL et la connexion"},
      // A parser's message quoting bytes of a server's file: valid text whatever the bytes.
      {std::make_exception_ptr(std::runtime_error("syntax error; last read: '\xff\xfe'")),
       "syntax error; last read: '\uFFFD\uFFFD'"},
      {std::make_exception_ptr(DamagedServerFile("entries/a.json")),
       "Le fichier « entries/a.json » est endommagé sur le serveur : synchronisez depuis un appareil qui en a une "
       "bonne version, ou supprimez ce fichier du dossier « Brivane » sur le serveur."},
  };
  // syncErrorText takes the exception_ptr, so it must recover the failure's type from the pointer
  // itself to choose among these texts.
  for (const auto& [failure, text] : cases) EXPECT_EQ(syncErrorText(failure), text);
}

// Excerpts are cut by characters, not bytes, so a multi-byte character is never split.
TEST(SyncErrorText, WhatAServerSentIsCutShortOnACharacterBoundary) {
  const std::string body(WebDAVError::kExcerptCharacters + 10, 'x');
  // The body is "é" (two bytes in UTF-8, one character) followed by kExcerptCharacters + 10 'x'.
  const WebDAVError error(500, "GET", "/x", "é" + body);
  // Counting characters keeps é plus kExcerptCharacters − 1 'x', then an ellipsis; counting bytes
  // would keep one 'x' fewer.
  EXPECT_EQ(error.excerpt(), "é" + std::string(WebDAVError::kExcerptCharacters - 1, 'x') + "…");

  // The message is 11 + 1,048,576 bytes, far past the limit.
  const std::string quoted = "last read: " + std::string(1 << 20, 'y');
  // The text is cut to 500 characters: "last read: " takes 11, leaving 489 'y', then the ellipsis.
  EXPECT_EQ(syncErrorText(std::make_exception_ptr(std::runtime_error(quoted))),
            "last read: " + std::string(500 - 11, 'y') + "…");
}

}  // namespace
}  // namespace brivane::sync
