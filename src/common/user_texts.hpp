#pragma once
// Every text of the core that reaches the person: refusals, failures, a sync's progress and its
// result, the window's file chooser. The core speaks French to the person whatever the
// interface's language (the interface's own texts are in ui/src/i18n/); a route, a reader or the
// sync picks its text here and never writes one of its own.
//
// Texts are copied character for character: the typographic apostrophe ’ where it is written
// so and the plain ' where it is, "…" (one character), the spaces inside « » and before ":" and
// ";" (no-break spaces in the import's texts). A text with a part that varies (a status, a file
// name, a count) is a function: the caller hands it plain values and the sentence is written in
// user_texts.cpp.
//
// Not here: lines written to a log; the causes of unexpected failures (a system call's or a
// library's message, in English), which a text here may quote; the English answers to requests
// the page never makes (a malformed id, a missing parameter), which stay beside their check;
// and texts that are data other programs or devices read: file and folder names in archives
// ("entrées/", "données.json"), the Markdown export's keys and dates, the " (conflit)" title
// suffix, JSON keys, and the kinds that prefix a connection test's failure ("Error: ").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brivane::texts {

// The API's own refusals.
namespace api {

inline constexpr char kWindowOnly[] = "Cette action n’est possible que dans la fenêtre de l’application.";

// A request body above `limitBytes` (a whole number of MiB).
std::string bodyTooLarge(std::uint64_t limitBytes);

// The desktop found no application to show the download folder.
std::string folderNotShown(std::string_view folder);

}  // namespace api

// The window's file chooser for an import.
namespace window {

inline constexpr char kImportChooserTitle[] = "Importer une sauvegarde";
inline constexpr char kImportButton[] = "_Importer";
inline constexpr char kCancelButton[] = "_Annuler";
inline constexpr char kExportsFilter[] = "Exportations de Brivane (JSON, ZIP)";
inline constexpr char kAllFilesFilter[] = "Tous les fichiers";

}  // namespace window

// Adding a picture to an entry.
namespace photos {

inline constexpr char kNotAPicture[] = "Ce fichier n’est pas une image.";
inline constexpr char kEntryGone[] = "Cette entrée n’existe plus : la photo n’a pas été ajoutée.";
inline constexpr char kLibraryDidNotStart[] = "La bibliothèque d’images n’a pas pu démarrer.";
inline constexpr char kUnknownFormat[] = "Ce fichier n’est pas une image que Brivane sait lire.";
inline constexpr char kDamaged[] = "Cette image est endommagée ou incomplète : elle ne peut pas être lue.";
inline constexpr char kNotEncoded[] = "L’image n’a pas pu être convertie en WebP.";

std::string tooManyPixels(int width, int height);

}  // namespace photos

// The weather and place of a new entry: kept as the lookup's error, or stored as the place name.
namespace weather {

inline constexpr char kNoPosition[] = "Géolocalisation non disponible";
inline constexpr char kUnknownPlace[] = "Position inconnue";
inline constexpr char kPlaceFailed[] = "Erreur de localisation";
inline constexpr char kWeatherFailed[] = "Erreur météo";
inline constexpr char kNoKey[] = "aucune clé pour le service météo";
inline constexpr char kAddressUnreadable[] = "adresse du service météo illisible";
inline constexpr char kAddressWithCredentials[] = "adresse du service météo refusée : identifiants dans l’adresse";
inline constexpr char kAddressInClear[] = "adresse du service météo refusée : HTTPS requis";
inline constexpr char kAnswerWithoutMain[] = "réponse météo sans « main »";
inline constexpr char kAnswerWithoutTemp[] = "réponse météo sans « main.temp »";
inline constexpr char kAnswerWithoutConditions[] = "réponse météo sans « weather »";
inline constexpr char kAnswerWithoutDescription[] = "réponse météo sans description";
inline constexpr char kAnswerWithoutIcon[] = "réponse météo sans icône";
inline constexpr char kTempNotATemperature[] = "réponse météo : « main.temp » n’est pas une température";
inline constexpr char kNoConditions[] = "réponse météo : liste « weather » vide";
inline constexpr char kConditionUnreadable[] = "réponse météo : condition illisible";

// The service refused the request.
std::string httpStatus(long status);

std::string iconMissing(std::string_view file);

}  // namespace weather

// Reading an export back. Every refusal says that nothing was written.
namespace importing {

inline constexpr char kEmptyFile[] = "Le fichier à importer est vide.";
inline constexpr char kNotOurExport[] = "Ce fichier n’est pas une exportation de Brivane (JSON, Markdown ou ZIP complet).";
inline constexpr char kDamagedArchive[] = "L’archive est endommagée ou incomplète : elle ne peut pas être lue.";
inline constexpr char kTooLarge[] = "Le fichier est trop volumineux pour être importé.";
inline constexpr char kTooManyMembers[] =
    "L’archive contient plus de 500 000 fichiers : aucune exportation de Brivane n’en a autant, elle n’est pas importée.";
inline constexpr char kExpandsTooMuch[] = "L’archive se décompresse en beaucoup trop de données : elle n’est pas importée.";
inline constexpr char kUnreadable[] = "Le fichier ne peut pas être lu.";

// The kinds of record named in recordPosition.
inline constexpr char kEntryRecord[] = "entrée";
inline constexpr char kFolderRecord[] = "dossier";
inline constexpr char kTagRecord[] = "étiquette";
inline constexpr char kPhotoRecord[] = "photo";

// Any failure that is not a refusal, with its cause: the import is one transaction.
std::string failed(std::string_view cause);

// The system could not read the file, with its reason.
std::string unreadable(std::string_view reason);

// "entrée n°3": the record `number` (from 1) of a kind.
std::string recordPosition(std::string_view kind, std::size_t number);
std::string recordTooLarge(std::string_view position, std::uint64_t maxBytes);
std::string invalidRecord(std::string_view position, std::string_view reason);

// A member of an archive, named by its file name or path.
std::string photoRefused(std::string_view fileName, std::string_view reason);
std::string notUtf8(std::string_view fileName);
std::string notAnEntry(std::string_view fileName);
std::string pathLeavesArchive(std::string_view name);

}  // namespace importing

// The sync: its progress, its result, its failures and the files it left aside.
namespace sync {

inline constexpr char kNotConfigured[] = "Synchronisation non configurée";
inline constexpr char kStopped[] = "Synchronisation interrompue : l'application se ferme";
inline constexpr char kUnknownError[] = "Erreur inconnue";

// The run's steps, in order; uploadProgress comes between the library and the remote entries.
inline constexpr char kConnecting[] = "Connexion…";
inline constexpr char kPreparingFolders[] = "Initialisation de la structure…";
inline constexpr char kReadingLocalEntries[] = "Lecture des entrées locales…";
inline constexpr char kSyncingLibrary[] = "Synchronisation des dossiers et tags…";
inline constexpr char kCheckingRemoteEntries[] = "Vérification des entrées distantes…";
inline constexpr char kPropagatingDeletions[] = "Propagation des suppressions…";
inline constexpr char kSyncingPhotos[] = "Synchronisation des photos…";
inline constexpr char kFinishing[] = "Finalisation…";
std::string uploadProgress(std::size_t uploaded, std::size_t total);

// A run's result: what went up, and the conflicts and revived entries when there were any.
std::string synced(int entries, int photos, int conflicts, int revivedEntries);
// The files a run left aside, each already named with its reason (aboutFile).
std::string filesLeftAside(const std::vector<std::string>& unreadable, const std::vector<std::string>& refused);

// Failures that end a run or a connection test, each saying what the person can do.
inline constexpr char kPasswordRefused[] =
    "Identifiants incorrects : le serveur a refusé le nom d’utilisateur ou le mot de passe. Vérifiez-les (avec "
    "la validation en deux étapes, créez un mot de passe d’application dans les réglages de sécurité du serveur), "
    "puis enregistrez.";
inline constexpr char kForbidden[] =
    "Accès refusé : le serveur interdit ce dossier à ce compte. Vérifiez les droits du compte sur le dossier "
    "« Brivane » auprès de l’administrateur du serveur.";
inline constexpr char kServerFull[] =
    "Le serveur est plein : libérez de l’espace sur votre compte ou demandez-en davantage à l’administrateur du "
    "serveur, puis relancez la synchronisation.";
inline constexpr char kTooSlow[] =
    "Le serveur est trop lent ou ne répond plus : réessayez plus tard, ou vérifiez votre connexion.";
inline constexpr char kUnreachable[] = "Impossible de joindre le serveur — vérifiez l'URL et la connexion";
inline constexpr char kCertificateName[] =
    "Certificat du serveur refusé : il ne correspond pas à l’adresse du serveur. Vérifiez l’URL : elle doit "
    "nommer le serveur comme son certificat le nomme.";
inline constexpr char kCorsError[] = "Erreur CORS — vérifiez la configuration Nextcloud";

// The server's certificate is vouched for by no trusted authority: its fingerprint, and the
// choice that trusts it.
std::string untrustedCertificate(std::string_view fingerprint);
// Any other refusal of the server; `excerpt` (its answer's beginning) is quoted when not empty.
std::string serverRefused(long status, std::string_view method, std::string_view path, std::string_view excerpt);
std::string answerTooLarge(std::uint64_t maxBytes);
// A connection test's answer with a status other than the ones named above.
std::string serverError(long status);
// A file on the server cannot be read as what it should hold (cut short, not JSON, not a record).
std::string damagedFile(std::string_view fileName);
// The server names the file only by a weak version or none: nothing was written over it.
std::string unsafeWrite(std::string_view fileName);

// The sync's address, refused before anything is sent.
inline constexpr char kAddressWithCredentials[] =
    "Adresse refusée : elle contient un nom d’utilisateur ou un mot de passe. Retirez la partie "
    "« nom:mot-de-passe@ » de l’adresse et saisissez-les dans leurs champs.";
inline constexpr char kAddressInClear[] =
    "Adresse refusée : le mot de passe y circulerait en clair. Utilisez l’adresse en https:// de votre "
    "serveur (http:// n’est accepté que vers cet ordinateur).";

// A certificate the page asked to trust.
inline constexpr char kServerAddressUnreadable[] = "adresse du serveur illisible";
inline constexpr char kFingerprintUnreadable[] =
    "empreinte SHA-256 illisible (attendu : 32 paires hexadécimales séparées par « : »)";

// The user name or the password holds what HTTP Basic authentication cannot carry.
inline constexpr char kTheUserName[] = "Le nom d'utilisateur";
inline constexpr char kThePassword[] = "Le mot de passe";
std::string notSendable(std::string_view credential);

// The system's keyring: the entry's label, and its failures (`doing` one of the three below).
inline constexpr char kReadingPassword[] = "lecture du mot de passe";
inline constexpr char kStoringPassword[] = "enregistrement du mot de passe";
inline constexpr char kClearingPassword[] = "suppression du mot de passe";
inline constexpr char kUnknownKeyringError[] = "erreur inconnue";
std::string keyringLabel(std::string_view username);
std::string keyringUnavailable(std::string_view doing, std::string_view cause);

// One file of the server the run left aside: its path, then why.
std::string aboutFile(std::string_view path, std::string_view reason);
inline constexpr char kFileTooLarge[] = "trop volumineux";
inline constexpr char kChangedDuringUpload[] = "modifié sur le serveur pendant l’envoi (412)";
inline constexpr char kChangedDuringUploadRetried[] =
    "modifié sur le serveur pendant l’envoi (412), réessayé à la prochaine synchronisation";
inline constexpr char kNoSafeVersion[] =
    "le serveur n’en donne pas de version sûre : rien n’a été écrit par-dessus, réessayé à la prochaine synchronisation";
std::string refusedByServer(long status, std::string_view excerpt);
std::string entryIdMismatch(std::string_view id);
std::string invalidPhotoId(std::string_view photoId);

// What is wrong in a file of the server ("versions.folders", "deleted.tags": the member's path).
inline constexpr char kLibraryNotAnObject[] = "le fichier n'est pas un objet JSON";
inline constexpr char kMetadataNotAnObject[] = "_metadata.json n'est pas un objet JSON";
std::string notAnObject(std::string_view member);
std::string notAList(std::string_view member);
std::string notAText(std::string_view member);
std::string notOnlyText(std::string_view member);
std::string versionNotPositive(std::string_view id);

// A folder listing that cannot be read: its XML, or an address in it (`what` one of the two below).
inline constexpr char kListedFolder[] = "le dossier listé";
inline constexpr char kListedAddress[] = "l'adresse";
std::string listingMalformed(std::string_view description, std::ptrdiff_t offset);
std::string listingNotUtf8(std::string_view what, std::string_view text);

}  // namespace sync

}  // namespace brivane::texts
