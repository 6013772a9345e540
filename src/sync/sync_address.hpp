#pragma once
// The addresses the sync may send the account's password to: HTTPS, or plain HTTP to this
// machine only, and never an address that holds user information itself (it would be stored in
// the settings with it).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brivane::sync {

// The address was refused before anything was stored or sent; the message says why, in French.
class SyncAddressRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why the password may not go to this address, in French; none when it may. An address that
// cannot be read is left to the request, which fails without sending anything.
std::optional<std::string> syncAddressRefusal(std::string_view address);

// Throws SyncAddressRefused when syncAddressRefusal gives a reason.
void checkSyncAddress(std::string_view address);

}  // namespace brivane::sync
