// Feeds arbitrary bytes to the library file reader; message boxes are answered silently. The
// reader's sweep and its character-by-character reading must make the same of them: the same
// result, library and boxes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "tests/library/snapshot.h"

namespace {

std::string g_boxes;

std::string Load(std::string_view text, bool sweep) {
  ClearLibrary();
  g_boxes.clear();
  LibraryReadSweep = sweep;
  int line = LoadLibraryText(0, text);
  LibraryReadSweep = true;
  if (line < 0) __builtin_trap();  // the reader reports 0 or a line number, never less
  std::string outcome = std::to_string(line) + g_boxes + LibrarySnapshot();
  ClearLibrary();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHandler([](Window, const std::string& text, const std::string&, unsigned style) {
      g_boxes += text;
      return DefaultMessageBoxButton(style);
    });
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (Load(text, true) != Load(text, false)) __builtin_trap();
  return 0;
}
