#include "sync/sync_address.hpp"

#include "http/secret_address.hpp"

namespace brivane::sync {

std::optional<std::string> syncAddressRefusal(std::string_view address) {
  switch (secretAddressRefusal(address).value_or(AddressRefusal::unreadable)) {
    case AddressRefusal::userInfo:
      return "Adresse refusée : elle contient un nom d’utilisateur ou un mot de passe. Retirez la partie "
             "« nom:mot-de-passe@ » de l’adresse et saisissez-les dans leurs champs.";
    case AddressRefusal::clearText:
      return "Adresse refusée : le mot de passe y circulerait en clair. Utilisez l’adresse en https:// de votre "
             "serveur (http:// n’est accepté que vers cet ordinateur).";
    case AddressRefusal::unreadable:
      break;
  }
  return std::nullopt;
}

void checkSyncAddress(std::string_view address) {
  if (auto refusal = syncAddressRefusal(address)) throw SyncAddressRefused(*refusal);
}

}  // namespace brivane::sync
