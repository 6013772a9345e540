#pragma once
#include "api/router.hpp"
#include "api/services.hpp"

namespace brivane::api {

// One endpoint per StorageAdapter operation over Services::journal (table in README.md).
void registerStoreRoutes(Router& router, Services& services);

// Largest JSON record the store endpoints accept; photos travel as raw bytes instead.
inline constexpr std::size_t kMaxRecordBody = 16 * 1024 * 1024;

}  // namespace brivane::api
