#pragma once
// The document the application window starts from: window.html, with the answer to the
// workspace's opening request written inside it, so that the first frame waits for no request.
#include <cstdint>
#include <ctime>
#include <string>

#include "api/router.hpp"

namespace brivane::host {

// Midnight at the start of the local month holding `now`, in ms since the epoch.
std::int64_t startOfLocalMonth(std::time_t now);

// window.html with {"opening": {"since", "atLeast"}, "start": answer} in its "workspace-start"
// element, where answer is the Router's to POST /api/store/workspace/open for the opening the page
// asks on that day (the current month, at least two entries). The page takes it when its own
// opening is the same and asks otherwise. Left empty when the store fails: the page's own
// request then meets the failure.
std::string windowDocument(const api::Router& router, std::time_t now);

}  // namespace brivane::host
