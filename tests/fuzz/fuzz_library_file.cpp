// Feeds arbitrary bytes to the library file reader; message boxes are answered silently.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned style) {
      return DefaultMessageBoxButton(style);
    });
    return true;
  }();
  (void)quiet;
  ClearLibrary();
  int line = LoadLibraryText(0, std::string_view(reinterpret_cast<const char*>(data), size));
  if (line < 0) __builtin_trap();  // the reader reports 0 or a line number, never less
  ClearLibrary();
  return 0;
}
