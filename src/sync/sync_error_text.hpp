#pragma once
// Which of the sync's texts (texts::sync, common/user_texts.hpp) a failure shows in the dialog.
#include <exception>
#include <stdexcept>
#include <string>

#include "common/user_texts.hpp"

namespace brivane::sync {

// A file on the server cannot be read as what it should hold (cut short, not JSON, not a record).
class DamagedServerFile : public std::runtime_error {
 public:
  explicit DamagedServerFile(const std::string& fileName) : std::runtime_error(texts::sync::damagedFile(fileName)) {}
};

// The text the sync shows for a failure: the texts of the failures they name (the password or
// the folder refused, the server full, too slow, unreachable, its certificate refused), the
// server's status with a short excerpt of its answer for any other refusal, an excerpt of the
// failure's own message for any other (valid UTF-8, at most 500 characters), "Erreur inconnue"
// when it carries none.
std::string syncErrorText(std::exception_ptr failure);

}  // namespace brivane::sync
