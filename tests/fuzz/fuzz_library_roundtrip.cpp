// Round trip of the library file: whatever library the reader makes of arbitrary bytes, the file the
// writer makes of it must read back as the same library (groups, programs, their order, parameter
// bytes, comments) without a warning, and be written out again byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "tests/library/snapshot.h"

namespace {

int g_boxes = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned style) {
      ++g_boxes;
      return DefaultMessageBoxButton(style);
    });
    return true;
  }();
  (void)quiet;
  ClearLibrary();
  LoadLibraryText(0, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string before = LibrarySnapshot();
  std::string file = LibraryFileText();
  ClearLibrary();
  g_boxes = 0;
  if (LoadLibraryText(0, file) != 0) __builtin_trap();  // the written file reads to its end
  if (g_boxes != 0) __builtin_trap();                   // and has no checksum fault
  if (LibrarySnapshot() != before) __builtin_trap();           // and is the same library
  if (LibraryFileText() != file) __builtin_trap();      // which writes the same file again
  ClearLibrary();
  return 0;
}
