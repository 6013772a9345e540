#pragma once
// An import refused before anything was written: the file is not one of the journal's exports, is
// damaged, or is unsafe to read. The message is the French text the user sees, one of
// texts::importing (common/user_texts.hpp).
#include <stdexcept>

namespace brivane::importing {

struct ImportRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace brivane::importing
