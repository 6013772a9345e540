// Percent-decoding of the names in server listings. A decoded text is UTF-8 and encodes back
// to an address that decodes to it; the UTF-8 check agrees with ICU's decoder.
#include <unicode/ustring.h>

#include "common/percent_decode.hpp"
#include "common/percent_encode.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

bool icuReadsAsUtf8(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  return status != U_INVALID_CHAR_FOUND;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brivane;
  const std::string_view text = fuzz::inputText(data, size);
  if (isValidUtf8(text) != icuReadsAsUtf8(text)) fuzz::fault("isValidUtf8 and ICU disagree");
  const std::optional<std::string> decoded = percentDecodeUtf8(text);
  if (!decoded) return 0;
  if (!isValidUtf8(*decoded)) fuzz::fault("a decoded name is not UTF-8");
  if (percentDecodeUtf8(percentEncodeUriComponent(*decoded)) != decoded) {
    fuzz::fault("a decoded name does not survive encoding and decoding again");
  }
  return 0;
}
