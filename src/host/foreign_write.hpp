#pragma once
// Which requests of the window's view may change the journal: only those of the interface itself.
// A frame or a document of another origin inside the view (a data: document, a sandboxed frame)
// sends its own Origin, or "null"; the engine sets that header and no script can change it.
// WebKit sends none with a request of the page to its own origin.
#include <string_view>

#include "api/router.hpp"

namespace brivane::host {

// GET, HEAD and OPTIONS only read.
bool isReadMethod(std::string_view method);

// An API request that is not a read and that names an Origin other than the application's own.
bool isForeignWrite(const api::Request& request);

}  // namespace brivane::host
