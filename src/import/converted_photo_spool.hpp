#pragma once
// The pictures an import has converted, kept on disk until the journal's write takes them: the
// conversion runs before the write (so the journal answers the page meanwhile), and an archive's
// photos together would not fit in memory. The file has no name (it goes with the process, even
// a killed one) and only this process can read it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace brivane::importing {

class ConvertedPhotoSpool {
 public:
  struct Slot {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
  };

  ConvertedPhotoSpool();
  Slot keep(std::string_view bytes);
  std::string read(Slot slot) const;

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> file_;
  std::uint64_t end_ = 0;
};

}  // namespace brivane::importing
