// quavelle-libinfo: lists the groups and programs of a library file, the way the program reads it.
//   quavelle-libinfo FILE.5RW          list groups, programs and comments
//   quavelle-libinfo --make-demo FILE  write the demo library to FILE
#include <cstdio>
#include <cstring>
#include <string>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"

namespace {

// The demo library: invented programs in a few groups, and one empty group.
struct DemoProgram {
  const char* group;
  const char* name;
  const char* comment;
};
constexpr DemoProgram kDemo[] = {
    {"Keys", "Felt Piano", "Soft hammers, short release"},
    {"Keys", "Tine Keys", "Electric piano with slow tremolo"},
    {"Keys", "Reed Organ", "Breathy, for hymns and ballads"},
    {"Pads", "Slow Choir", "Voices fading in over two seconds"},
    {"Pads", "Glass Pad", "Bright and thin, sits above strings"},
    {"Pads", "Dusk Swell", "Filter opens with the mod wheel"},
    {"Bass", "Round Sub", "Sine-like, for low notes only"},
    {"Bass", "Pluck Bass", "Short decay, velocity on the filter"},
    {"Leads", "Saw Solo", "Portamento on, one voice"},
    {"Leads", "Whistle", "Vibrato after half a second"},
};

int MakeDemo(const std::string& path) {
  ClearLibrary();
  int n = 0;
  for (const DemoProgram& p : kDemo) {
    ProgramParams params;
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>((i * 37 + n * 11) & 0x7F);
    StoreProgram(p.group, p.name, params.data(), p.comment);
    ++n;
  }
  EnsureGroup("Unsorted");
  return SaveLibraryFile(0, path, BackupFileName(path)) < 0 ? 1 : 0;
}

void List() {
  std::printf("%d groups, %d programs\n", LibraryGroupCount(), LibraryProgramCount());
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) {
    std::printf("%s (%d)\n", g->name.c_str(), g->programCount);
    FirstProgram(g->name);
    while (const LibraryEntry* e = NextProgram())
      std::printf("  %-10s  %s\n", e->name.c_str(), e->comment.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-demo") == 0) return MakeDemo(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quavelle-libinfo FILE.5RW | --make-demo FILE\n");
    return 2;
  }
  ClearLibrary();
  int line = LoadLibraryFile(0, argv[1]);
  List();
  if (line == 0) return 0;
  ShowMessageBox(0, LoadErrorText(line, LastLoadReason()), std::string(kProgramTitle) + " - Open File",
                 MB_OK | MB_ICONEXCLAMATION);
  return 1;
}
