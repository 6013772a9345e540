#pragma once
#include <string>

namespace brivane::store {

// A random UUID version 4, 36 lower-case characters, from the kernel's secure random source
// (getrandom). Throws std::system_error when that source fails: never a weaker one.
std::string generateId();

}  // namespace brivane::store
