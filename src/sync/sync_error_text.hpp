#pragma once
#include <exception>
#include <string>

namespace brivane::sync {

// The text the sync shows for a failure: "Erreur WebDAV {status}: {message}" for a WebDAVError,
// the failure's own message for any other, "Erreur inconnue" when it carries none.
std::string syncErrorText(std::exception_ptr failure);

}  // namespace brivane::sync
