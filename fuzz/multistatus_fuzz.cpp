// A server's answer to the PROPFIND of the journal's folder.
#include "fuzz/fuzz_input.hpp"
#include "sync/multistatus.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    brivane::sync::parseMultistatus(brivane::fuzz::inputText(data, size), "/remote.php/dav/files/alice/Brivane/");
  } catch (const brivane::sync::MultistatusError&) {
  }
  return 0;
}
