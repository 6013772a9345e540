/*
 * Decides whether a devserver request carries the token of this start, and makes that token.
 * admits tries a Bearer Authorization header first, then looks in the Cookie header for the cookie
 * named after the port; both paths, like matches, end in sameSecret. devserverToken takes the
 * token from the environment when it is set, limited to characters a cookie and an address carry
 * unescaped, or else builds it from random bytes.
 */
#include "host/devserver_access.hpp"

#include <openssl/crypto.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "common/secure_random.hpp"

namespace brivane::host {
namespace {

constexpr std::string_view kBearer = "Bearer ";
constexpr std::string_view kTokenCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Compared in constant time: how long a refusal takes says nothing of how much of a guess was right.
bool sameSecret(std::string_view offered, std::string_view secret) {
  // An empty token matches nothing, so a DevserverAccess whose token was never set admits no one.
  // The sizes are compared first because CRYPTO_memcmp reads exactly secret.size() bytes of both
  // buffers.
  return !secret.empty() && offered.size() == secret.size() &&
         CRYPTO_memcmp(offered.data(), secret.data(), secret.size()) == 0;
}

// The value of the cookie `name` in a Cookie header ("a=1; b=2"), if there is one.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
  // Pairs are split at each ';' and trimmed, and a pair without '=' is skipped. For "a=1;
  // brivane-token-8080 = abc" and the name "brivane-token-8080", "a=1" does not match, the prefix
  // up to the ';' is dropped, and the next pair yields "abc".
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    const std::string_view pair = trimmed(header.substr(0, end));
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == name) {
      return trimmed(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace

std::string DevserverAccess::cookieName() const { return "brivane-token-" + std::to_string(port); }

bool DevserverAccess::matches(std::string_view offered) const { return sameSecret(offered, token); }

bool DevserverAccess::admits(const std::optional<std::string>& authorization,
                             const std::optional<std::string>& cookie) const {
  // The prefix check is exact and case-sensitive, so "bearer x" does not count. A wrong Bearer
  // token does not refuse the request outright: the cookie is still tried.
  if (authorization && authorization->starts_with(kBearer) &&
      matches(trimmed(std::string_view(*authorization).substr(kBearer.size())))) {
    return true;
  }
  if (!cookie) return false;
  const std::optional<std::string_view> value = cookieValue(*cookie, cookieName());
  return value && matches(*value);
}

std::string DevserverAccess::admissionCookie() const {
  return cookieName() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string devserverToken() {
  const char* fixed = std::getenv("BRIVANE_DEVSERVER_TOKEN");
  if (fixed != nullptr && *fixed != '\0') {
    // Written into a cookie and an address as it is.
    const std::string_view text(fixed);
    if (text.find_first_not_of(kTokenCharacters) != std::string_view::npos) {
      throw std::invalid_argument("BRIVANE_DEVSERVER_TOKEN may hold only letters, digits, - and _");
    }
    return fixed;
  }
  // Each byte gives its high and low nibble as two lowercase hex digits (0xa7 gives "a7"), so the
  // token is 64 characters, all of them within kTokenCharacters.
  std::array<std::uint8_t, 32> bytes{};
  fillSecureRandom(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t byte : bytes) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

}  // namespace brivane::host
