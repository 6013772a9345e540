#pragma once
#include "api/router.hpp"
#include "api/services.hpp"
#include "store/record_bounds.hpp"

namespace brivane::api {

// One endpoint per StorageAdapter operation over Services::journal (table in README.md).
void registerStoreRoutes(Router& router, Services& services);

// Largest JSON record the store endpoints accept; photos travel as raw bytes instead.
inline constexpr std::size_t kMaxRecordBody = store::kMaxRecordBytes;

}  // namespace brivane::api
