#pragma once
// Where a secret (a password, an API key) may be sent: over HTTPS to any server, over plain HTTP
// only to this machine, and never with user information written into the address itself.
#include <optional>
#include <string>
#include <string_view>

namespace brivane {

enum class AddressRefusal {
  unreadable,  // not an address curl can read
  userInfo,    // "user:password@" in the address: it would be stored and shown with it
  clearText,   // plain HTTP (or another scheme) to another machine: the secret would travel in clear
};

// Why no secret may be sent to this address, or none when it may. An address without a scheme is
// taken as HTTPS, as the HTTP client takes it.
std::optional<AddressRefusal> secretAddressRefusal(std::string_view address);

// The server an address names, as "scheme://host:port" in lower case with the port always
// written (443 for HTTPS when absent); none when the address cannot be read.
std::optional<std::string> serverOfAddress(std::string_view address);

}  // namespace brivane
