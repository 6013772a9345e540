#pragma once
// An import ends at its next step once the application is closing; nothing has been written then.
#include <stdexcept>

#include "common/job_registry.hpp"

namespace brivane::importing {

inline void throwIfStopped(const JobContext& job) {
  if (job.stopRequested()) throw std::runtime_error("import stopped: the application is closing");
}

}  // namespace brivane::importing
