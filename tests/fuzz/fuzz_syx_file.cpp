// Feeds arbitrary bytes to the .syx reader. A refused file names a place inside it and stores
// nothing; a taken one yields programs whose own export reads back as the same programs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/model.h"
#include "link/syxfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SyxContents contents;
  int n = ParseSyx(bytes, &contents);
  if (n < 0) {
    if (contents.fault.empty() || contents.faultOffset >= size || !contents.programs.empty()) __builtin_trap();
    return 0;
  }
  if (static_cast<std::size_t>(n) != contents.programs.size() || !contents.fault.empty()) __builtin_trap();
  std::string again;
  for (const SyxProgram& p : contents.programs) again += PatchSyx(p.name, p.params.data());
  SyxContents back;
  if (ParseSyx(again, &back) != n) __builtin_trap();
  for (int i = 0; i < n; ++i)
    if (back.programs[i].name != contents.programs[i].name || back.programs[i].params != contents.programs[i].params)
      __builtin_trap();
  return 0;
}
