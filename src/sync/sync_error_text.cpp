#include "sync/sync_error_text.hpp"

#include "sync/webdav_error.hpp"

namespace brivane::sync {

std::string syncErrorText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WebDAVError& error) {
    return "Erreur WebDAV " + std::to_string(error.status()) + ": " + error.what();
  } catch (const std::exception& error) {
    const std::string message = error.what();
    return message.empty() ? "Erreur inconnue" : message;
  } catch (...) {
    return "Erreur inconnue";
  }
}

}  // namespace brivane::sync
