// The sentences the core writes around a value (a count, a status, a file name), for those that
// no test of their room shows whole. The expected texts are written out here, no-break spaces
// (\u00a0) included, so that a change to the table shows as a change to the person's text.
#include <gtest/gtest.h>

#include "common/user_texts.hpp"

namespace brivane::texts {
namespace {

// Each pair holds the text a helper builds and the full sentence it must produce, so the fixed
// wording and the placement of each value are pinned together. For example, 20000 × 15000 is 300
// million pixels, above the 250 million the sentence names.
TEST(UserTexts, SentencesAroundAValueAreWrittenWhole) {
  // Helpers compose: recordPosition feeds invalidRecord, and aboutFile puts a file name and " : "
  // before another helper's text. filesLeftAside drops its first sentence when the unreadable list
  // is empty and joins list items with " ; ". Some texts put no-break spaces before ; and : and
  // inside guillemets, others ordinary spaces, and each expected string keeps its own.
  const std::pair<std::string, std::string> cases[] = {
      {photos::tooManyPixels(20000, 15000),
       "Cette image est trop grande (20000 × 15000 pixels) : une photo peut avoir au plus 250 millions de pixels."},
      {weather::iconMissing("99x.png"), "icône météo indisponible : 99x.png"},
      {importing::failed("disk I/O error"), "L’import a échoué\u00a0; rien n’a été modifié. (disk I/O error)"},
      {importing::unreadable("Permission denied"), "Le fichier ne peut pas être lu\u00a0: Permission denied"},
      {importing::invalidRecord(importing::recordPosition(importing::kPhotoRecord, 2), "photo: field \"id\""),
       "Le fichier contient un enregistrement invalide (photo n°2 : photo: field \"id\") : rien n’a été importé."},
      {importing::photoRefused("a.webp", "trop grande"),
       "La photo «\u00a0a.webp\u00a0» de l’archive est refusée (trop grande)\u00a0: rien n’a été importé."},
      {importing::notUtf8("a.md"), "Le fichier «\u00a0a.md\u00a0» de l’archive n’est pas un texte UTF-8 valide."},
      {sync::synced(3, 1, 2, 1),
       "Synchronisé — 3 entrée(s) uploadée(s), 1 photo(s), 2 conflit(s) : les deux versions sont gardées (copie du "
       "serveur titrée « (conflit) »), 1 entrée(s) supprimée(s) sur un appareil et modifiée(s) sur un autre : "
       "gardée(s) avec la modification"},
      {sync::filesLeftAside({"entries/a.json : x", "entries/b.json : y"}, {"photos/c.webp : z"}),
       "Fichier(s) illisible(s) sur le serveur, laissé(s) de côté : entries/a.json : x ; entries/b.json : y. "
       "Fichier(s) non synchronisé(s), réessayé(s) à la prochaine synchronisation : photos/c.webp : z"},
      {sync::filesLeftAside({}, {"photos/c.webp : z"}),
       "Fichier(s) non synchronisé(s), réessayé(s) à la prochaine synchronisation : photos/c.webp : z"},
      {sync::unsafeWrite("_library.json"),
       "Le serveur ne donne pas de version sûre du fichier « _library.json » : rien n’a été écrit, pour ne pas "
       "remplacer les changements d’un autre appareil. Relancez la synchronisation dans un moment ; si l’erreur "
       "persiste, signalez-la à l’administrateur du serveur."},
      {sync::notSendable(sync::kThePassword),
       "Le mot de passe contient un caractère que l'authentification du serveur ne peut pas transmettre (caractère "
       "de contrôle ou texte non UTF-8)"},
      {sync::keyringLabel("jean"), "Brivane — synchronisation (jean)"},
      {sync::aboutFile("entries/a.json", sync::invalidPhotoId("../x")),
       "entries/a.json : identifiant de photo invalide « ../x »"},
      {sync::entryIdMismatch("b"), "l'entrée porte l'identifiant « b »"},
      {sync::aboutFile("_metadata.json", sync::notOnlyText("deleted")),
       "_metadata.json : « deleted » contient autre chose que du texte"},
      {sync::notAnObject("versions.folders"), "« versions.folders » n'est pas un objet"},
      {sync::notAList("tags"), "« tags » n'est pas une liste"},
      {sync::notAText("mergedTags.t1"), "« mergedTags.t1 » n'est pas un texte"},
      {sync::versionNotPositive("f1"), "la version de « f1 » n'est pas un entier positif"},
      {sync::listingMalformed("Start-end tags mismatch", 42),
       "Liste WebDAV illisible: XML mal formé (Start-end tags mismatch, octet 42)"},
      {sync::listingNotUtf8(sync::kListedAddress, "/%FF"),
       "Liste WebDAV illisible: l'adresse /%FF n'est pas encodé en UTF-8 valide"},
  };
  // Compares whole strings, so a changed apostrophe, guillemet or no-break space fails as surely
  // as a changed word.
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace brivane::texts
