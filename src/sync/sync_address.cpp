/*
 * Turns the refusal that secretAddressRefusal reports into a user text, which checkSyncAddress
 * throws as SyncAddressRefused.
 */
#include "sync/sync_address.hpp"

#include "common/user_texts.hpp"
#include "http/secret_address.hpp"

namespace brivane::sync {

std::optional<std::string> syncAddressRefusal(std::string_view address) {
  // No refusal maps to unreadable here, so an address with no refusal and an unreadable one both
  // give nullopt.
  switch (secretAddressRefusal(address).value_or(AddressRefusal::unreadable)) {
    case AddressRefusal::userInfo:
      return texts::sync::kAddressWithCredentials;
    case AddressRefusal::clearText:
      return texts::sync::kAddressInClear;
    case AddressRefusal::unreadable:
      break;
  }
  return std::nullopt;
}

void checkSyncAddress(std::string_view address) {
  if (auto refusal = syncAddressRefusal(address)) throw SyncAddressRefused(*refusal);
}

}  // namespace brivane::sync
