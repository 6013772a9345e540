/*
 * Fills a buffer from getrandom, looping because one call may return fewer bytes than asked.
 */
#include "common/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace brivane {

void fillSecureRandom(std::uint8_t* bytes, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      // An interrupted call is retried rather than reported.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "no secure random source");
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace brivane
