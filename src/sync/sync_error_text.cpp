/*
 * Turns a failed run's exception into the text the dialog shows. It rethrows the exception and
 * chooses the text by the exception's type.
 */
#include "sync/sync_error_text.hpp"

#include "http/http_client.hpp"
#include "sync/text_excerpt.hpp"
#include "sync/webdav_error.hpp"

namespace brivane::sync {
namespace {

std::string refusalText(const WebDAVError& error) {
  // Statuses 401, 403 and 507 have their own texts; any other status, for example 409, shows the
  // status with the method, the path and an excerpt of the answer.
  switch (error.status()) {
    case 401:
      return texts::sync::kPasswordRefused;
    case 403:
      return texts::sync::kForbidden;
    case 507:
      return texts::sync::kServerFull;
    default:
      return texts::sync::serverRefused(error.status(), error.method(), error.path(), error.excerpt());
  }
}

// Other failures' messages may quote what the server sent (a parser's "last read" bytes, an href).
constexpr std::size_t kMessageCharacters = 500;

}  // namespace

std::string syncErrorText(std::exception_ptr failure) {
  // The named failures are tried first, then std::exception, then anything else.
  try {
    std::rethrow_exception(failure);
  } catch (const WebDAVError& error) {
    return refusalText(error);
  } catch (const HttpCertificateRefused& error) {
    // A refusal with no fingerprint shows the certificate-name text, and no certificate is
    // offered.
    return error.fingerprint() ? texts::sync::untrustedCertificate(*error.fingerprint()) : texts::sync::kCertificateName;
  } catch (const HttpTooSlow&) {
    return texts::sync::kTooSlow;
  } catch (const HttpAnswerTooLarge& error) {
    return texts::sync::answerTooLarge(error.maxBytes());
  } catch (const HttpTransportError&) {
    return texts::sync::kUnreachable;
  } catch (const std::exception& error) {
    // The message is cut to kMessageCharacters; an empty what() falls back to the unknown-error
    // text.
    const std::string message = textExcerpt(error.what(), kMessageCharacters);
    return message.empty() ? texts::sync::kUnknownError : message;
  } catch (...) {
    return texts::sync::kUnknownError;
  }
}

}  // namespace brivane::sync
