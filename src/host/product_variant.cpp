#include "host/app_window.hpp"

namespace brivane::host {

// The product: the interface, no automation.
WindowVariant windowVariant() { return {}; }

}  // namespace brivane::host
