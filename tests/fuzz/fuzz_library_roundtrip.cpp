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

namespace {

int g_boxes = 0;

// Every group with its programs, all fields and all bytes, and the counts.
std::string Snapshot() {
  std::string out = std::to_string(LibraryGroupCount()) + "/" + std::to_string(LibraryProgramCount());
  for (const LibraryGroup& g : Library.groups) {
    out += "<" + g.name + ":" + std::to_string(g.programCount) + ">";
    for (const LibraryEntry& e : g.entries)
      out += "[" + e.name + "|" + e.comment + "|" + std::string(e.params.begin(), e.params.end()) + "]";
  }
  return out;
}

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
  std::string before = Snapshot();
  std::string file = LibraryFileText();
  ClearLibrary();
  g_boxes = 0;
  if (LoadLibraryText(0, file) != 0) __builtin_trap();  // the written file reads to its end
  if (g_boxes != 0) __builtin_trap();                   // and has no checksum fault
  if (Snapshot() != before) __builtin_trap();           // and is the same library
  if (LibraryFileText() != file) __builtin_trap();      // which writes the same file again
  ClearLibrary();
  return 0;
}
