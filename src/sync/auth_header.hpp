#pragma once
#include <string>
#include <string_view>

namespace brivane::sync {

// "Basic " and the Base64 form (with padding) of username ":" password as UTF-8 bytes
// (RFC 7617, charset UTF-8): what Nextcloud and ownCloud compare the stored password with.
// Throws CredentialsEncodingError, naming which of the two cannot be sent but never its value,
// when a text is not valid UTF-8 or holds a control character (NUL, line breaks) that no
// server can compare.
std::string basicAuthHeader(std::string_view username, std::string_view password);

}  // namespace brivane::sync
