#pragma once
#include <string>
#include <string_view>

namespace brivane::sync {

// "Basic " and the Base64 form (with padding) of username ":" password, each character taken as
// one ISO-8859-1 byte (é is 0xE9), as browsers send Basic credentials. Throws
// CredentialsEncodingError, naming which of the two cannot be encoded but never its value,
// when a character lies beyond U+00FF.
std::string basicAuthHeader(std::string_view username, std::string_view password);

}  // namespace brivane::sync
