#pragma once
#include <cstddef>
#include <cstdint>

namespace brivane {

// Fills `bytes` from the kernel's secure random source (getrandom). Throws std::system_error when
// that source fails: never a weaker one.
void fillSecureRandom(std::uint8_t* bytes, std::size_t size);

}  // namespace brivane
