#pragma once
#include <string>

namespace brivane::api {

// The answer (501) of a request that only the application window can carry out.
inline const std::string kWindowOnly = "Cette action n’est possible que dans la fenêtre de l’application.";

}  // namespace brivane::api
