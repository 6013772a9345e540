/*
 * Builds the core's French sentences that carry a varying part. Each function takes plain values
 * (counts, statuses, names, byte limits) and splices them into fixed wording through three local
 * helpers. Byte limits are shown in whole MiB by shifting right 20 bits, and counts and statuses
 * go through std::to_string. Optional clauses are added only when their value is non-empty or
 * positive. The functions share no state, so they can be called in any order.
 */
#include "common/user_texts.hpp"

namespace brivane::texts {
namespace {

std::string str(std::string_view text) { return std::string(text); }

// Wraps a value in « » with a space inside each mark; the import's texts write their guillemets
// directly instead of calling this.
std::string quoted(std::string_view text) { return "« " + str(text) + " »"; }

// Puts the separator only before a part that follows non-empty text, so an empty list gives "",
// {"a","b"} with " ; " gives "a ; b", and a leading empty part adds no separator before the next
// one.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : str(separator)) + part;
  return text;
}

}  // namespace

namespace api {

std::string bodyTooLarge(std::uint64_t limitBytes) {
  // limitBytes >> 20 is the whole number of MiB, rounded down: 52428800 gives 50, so the text
  // reads "50 Mo au plus", and a limit under 1 MiB would read 0.
  return "Ces données sont trop volumineuses : " + std::to_string(limitBytes >> 20) + " Mo au plus.";
}

std::string folderNotShown(std::string_view folder) {
  return "Aucune application de ce bureau n’a pu ouvrir le dossier " + str(folder) + ".";
}

}  // namespace api

namespace photos {

// The 250 million limit is written into the sentence itself; only the two sides come from the
// caller, so 20000 and 15000 give "(20000 × 15000 pixels)".
std::string tooManyPixels(int width, int height) {
  return "Cette image est trop grande (" + std::to_string(width) + " × " + std::to_string(height) +
         " pixels) : une photo peut avoir au plus 250 millions de pixels.";
}

}  // namespace photos

namespace weather {

std::string httpStatus(long status) { return "HTTP " + std::to_string(status); }

std::string iconMissing(std::string_view file) { return "icône météo indisponible : " + str(file); }

}  // namespace weather

namespace importing {

// The cause is appended in parentheses after the statement that nothing was changed.
std::string failed(std::string_view cause) { return "L’import a échoué ; rien n’a été modifié. (" + str(cause) + ")"; }

std::string unreadable(std::string_view reason) { return "Le fichier ne peut pas être lu : " + str(reason); }

std::string recordPosition(std::string_view kind, std::size_t number) { return str(kind) + " n°" + std::to_string(number); }

// The position is written as given, for example recordPosition's "entrée n°3", and maxBytes >> 20
// rounds the limit down to whole MiB.
std::string recordTooLarge(std::string_view position, std::uint64_t maxBytes) {
  return "Le fichier contient un enregistrement trop volumineux (" + str(position) + " : plus de " +
         std::to_string(maxBytes >> 20) + " Mio) : rien n’a été importé.";
}

std::string invalidRecord(std::string_view position, std::string_view reason) {
  return "Le fichier contient un enregistrement invalide (" + str(position) + " : " + str(reason) +
         ") : rien n’a été importé.";
}

std::string photoRefused(std::string_view fileName, std::string_view reason) {
  return "La photo « " + str(fileName) + " » de l’archive est refusée (" + str(reason) + ") : rien n’a été importé.";
}

std::string notUtf8(std::string_view fileName) {
  return "Le fichier « " + str(fileName) + " » de l’archive n’est pas un texte UTF-8 valide.";
}

std::string notAnEntry(std::string_view fileName) {
  return "Le fichier « " + str(fileName) + " » de l’archive n’est pas une entrée exportée par Brivane.";
}

std::string pathLeavesArchive(std::string_view name) {
  return "L’archive contient un chemin qui sort de l’archive (« " + str(name) + " ») : elle n’est pas importée.";
}

}  // namespace importing

namespace sync {

// Writes the two counts as a fraction: 4 of 10 gives "Upload des entrées (4/10)…".
std::string uploadProgress(std::size_t uploaded, std::size_t total) {
  return "Upload des entrées (" + std::to_string(uploaded) + "/" + std::to_string(total) + ")…";
}

// The first part is always written, so synced(3, 1, 0, 0) gives "Synchronisé — 3 entrée(s)
// uploadée(s), 1 photo(s)" and nothing more.
std::string synced(int entries, int photos, int conflicts, int revivedEntries) {
  std::string text = "Synchronisé — " + std::to_string(entries) + " entrée(s) uploadée(s), " + std::to_string(photos) +
                     " photo(s)";
  // Each of the two clauses below is appended only for a positive count; zero or a negative value
  // leaves it out.
  if (conflicts > 0) {
    text += ", " + std::to_string(conflicts) +
            " conflit(s) : les deux versions sont gardées (copie du serveur titrée « (conflit) »)";
  }
  if (revivedEntries > 0) {
    text += ", " + std::to_string(revivedEntries) +
            " entrée(s) supprimée(s) sur un appareil et modifiée(s) sur un autre : gardée(s) avec la modification";
  }
  return text;
}

// Each list adds one sentence only when it holds something, its items separated by " ; ". The
// sentences are then joined with ". ", so two empty lists give an empty text.
std::string filesLeftAside(const std::vector<std::string>& unreadable, const std::vector<std::string>& refused) {
  std::vector<std::string> parts;
  if (!unreadable.empty()) {
    parts.push_back("Fichier(s) illisible(s) sur le serveur, laissé(s) de côté : " + joined(unreadable, " ; "));
  }
  if (!refused.empty()) {
    parts.push_back("Fichier(s) non synchronisé(s), réessayé(s) à la prochaine synchronisation : " +
                    joined(refused, " ; "));
  }
  return joined(parts, ". ");
}

// The fingerprint is inserted as given, between the sentence that explains the refusal and the one
// that offers trust.
std::string untrustedCertificate(std::string_view fingerprint) {
  return "Certificat du serveur non reconnu : aucune autorité de confiance ne le garantit. Son empreinte SHA-256 "
         "est " +
         str(fingerprint) +
         ". Si c’est bien celle du certificat de votre serveur (son administrateur peut vous la donner), choisissez "
         "« Faire confiance à ce certificat ».";
}

std::string serverRefused(long status, std::string_view method, std::string_view path, std::string_view excerpt) {
  std::string text = "Le serveur a refusé la demande (erreur " + std::to_string(status) + " sur " + str(method) + " " +
                     str(path) +
                     ") : réessayez plus tard ; si l’erreur persiste, signalez-la à l’administrateur du serveur.";
  // The server's answer is quoted only when an excerpt was handed over; an empty one leaves the
  // sentence ending after the advice.
  if (!excerpt.empty()) text += " Réponse du serveur : " + quoted(excerpt);
  return text;
}

std::string answerTooLarge(std::uint64_t maxBytes) {
  // The byte count is rounded down to whole MiB for the message.
  return "Le serveur a envoyé une réponse trop volumineuse (plus de " + std::to_string(maxBytes >> 20) +
         " Mo) : vérifiez l’adresse du serveur ; si elle est juste, signalez-le à son administrateur.";
}

std::string serverError(long status) { return "Erreur serveur (" + std::to_string(status) + ")"; }

std::string damagedFile(std::string_view fileName) {
  return "Le fichier " + quoted(fileName) +
         " est endommagé sur le serveur : synchronisez depuis un appareil qui en a une bonne version, ou supprimez "
         "ce fichier du dossier « Brivane » sur le serveur.";
}

std::string unsafeWrite(std::string_view fileName) {
  return "Le serveur ne donne pas de version sûre du fichier " + quoted(fileName) +
         " : rien n’a été écrit, pour ne pas remplacer les changements d’un autre appareil. Relancez la "
         "synchronisation dans un moment ; si l’erreur persiste, signalez-la à l’administrateur du serveur.";
}

std::string notSendable(std::string_view credential) {
  // The credential's label (kTheUserName or kThePassword) starts the sentence, which is why those
  // labels are capitalized.
  return str(credential) +
         " contient un caractère que l'authentification du serveur ne peut pas transmettre (caractère de contrôle ou "
         "texte non UTF-8)";
}

std::string keyringLabel(std::string_view username) { return "Brivane — synchronisation (" + str(username) + ")"; }

std::string keyringUnavailable(std::string_view doing, std::string_view cause) {
  return "Le trousseau de mots de passe du système (Secret Service) est indisponible : " + str(doing) +
         " impossible (" + str(cause) + ")";
}

std::string aboutFile(std::string_view path, std::string_view reason) { return str(path) + " : " + str(reason); }

// Builds a reason for aboutFile rather than a full sentence: refusedByServer(403, "") gives
// "refusé par le serveur (403)", and a non-empty excerpt follows after " : " in guillemets.
std::string refusedByServer(long status, std::string_view excerpt) {
  std::string reason = "refusé par le serveur (" + std::to_string(status) + ")";
  if (!excerpt.empty()) reason += " : " + quoted(excerpt);
  return reason;
}

std::string entryIdMismatch(std::string_view id) { return "l'entrée porte l'identifiant " + quoted(id); }

std::string invalidPhotoId(std::string_view photoId) { return "identifiant de photo invalide " + quoted(photoId); }

std::string notAnObject(std::string_view member) { return quoted(member) + " n'est pas un objet"; }

std::string notAList(std::string_view member) { return quoted(member) + " n'est pas une liste"; }

std::string notAText(std::string_view member) { return quoted(member) + " n'est pas un texte"; }

std::string notOnlyText(std::string_view member) { return quoted(member) + " contient autre chose que du texte"; }

std::string versionNotPositive(std::string_view id) {
  return "la version de " + quoted(id) + " n'est pas un entier positif";
}

// The parser's byte offset is written as a plain decimal number after "octet".
std::string listingMalformed(std::string_view description, std::ptrdiff_t offset) {
  return "Liste WebDAV illisible: XML mal formé (" + str(description) + ", octet " + std::to_string(offset) + ")";
}

std::string listingNotUtf8(std::string_view what, std::string_view text) {
  return "Liste WebDAV illisible: " + str(what) + " " + str(text) + " n'est pas encodé en UTF-8 valide";
}

}  // namespace sync

}  // namespace brivane::texts
