#pragma once
// An import refused before anything was written: the file is not one of the journal's exports, is
// damaged, or is unsafe to read. The message is the French text the user sees.
#include <stdexcept>
#include <string>

namespace brivane::importing {

struct ImportRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const std::string kNotOurExport = "Ce fichier n’est pas une exportation de Brivane (JSON, Markdown ou ZIP complet).";
inline const std::string kDamagedArchive = "L’archive est endommagée ou incomplète : elle ne peut pas être lue.";
inline const std::string kTooLarge = "Le fichier est trop volumineux pour être importé.";
inline const std::string kTooManyMembers =
    "L’archive contient plus de 500 000 fichiers : aucune exportation de Brivane n’en a autant, elle n’est pas importée.";
inline const std::string kExpandsTooMuch = "L’archive se décompresse en beaucoup trop de données : elle n’est pas importée.";

}  // namespace brivane::importing
