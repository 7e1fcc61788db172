// quavelle-libinfo: what a library file holds, and the library commands for scripts (libinfo.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "tools/libinfo/libinfo.h"

namespace {

// Goes to standard output when help is asked for and to standard error when no command is given.
// Its exit code paragraph restates the enum in libinfo.h, so a change to either has to be made in
// both.
constexpr const char kHelp[] =
    "usage: quavelle-libinfo COMMAND ARGUMENTS\n"
    "\n"
    "  FILE.5RW                          list the groups and programs of a library\n"
    "  list [--json] FILE.5RW            the same; --json as JSON with every parameter byte\n"
    "  verify FILE.5RW...                check layout and checksums; one line per fault\n"
    "  diff A.5RW B.5RW                  programs added, removed and changed, with their\n"
    "                                    parameter differences\n"
    "  diff A.5RW GROUP PROGRAM B.5RW GROUP PROGRAM\n"
    "                                    the parameter differences of two programs\n"
    "  export-syx FILE.5RW GROUP [PROGRAM] OUT.syx [--first-slot N]\n"
    "                                    a group as program dumps, each with the write request\n"
    "                                    to its slot (A0 up, or AN up); one program as its dump\n"
    "  import-syx FILE.5RW IN.syx GROUP  the program dumps of IN.syx into GROUP (a new FILE.5RW\n"
    "                                    when there is none), saved with its backup\n"
    "  merge FILE.5RW OTHER.5RW... [-o OUT.5RW]\n"
    "                                    the programs of the others into FILE.5RW (or OUT.5RW);\n"
    "                                    a same-named program of a group is replaced\n"
    "  --make-demo FILE.5RW              write the demo library\n"
    "  --help                            this text\n"
    "\n"
    "Exit code: 0 done (the file is sound, the libraries are the same); 1 faults found, the\n"
    "libraries differ, or a listed file did not read to its end; 2 wrong arguments or a file\n"
    "that cannot be read or written (nothing was written then). Messages go to standard error.\n";

// The demo library: invented programs in a few groups, and one empty group.
struct DemoProgram {
  const char* group;
  const char* name;
  const char* comment;
};
// The position of a row feeds the parameter bytes MakeDemo computes, so moving or inserting a row
// changes the data of the programs after it.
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

// Builds the demo in the shared library rather than in a copy: it empties the library, stores one
// program per row of kDemo, then saves the result to path.
int MakeDemo(const std::string& path) {
  ClearLibrary();
  int n = 0;
  for (const DemoProgram& p : kDemo) {
    ProgramParams params;
    // The mask keeps each value within 0 to 127. For the third program (n = 2), byte 5 is 5 * 37 +
    // 2 * 11 = 207, stored as 79. Byte 0 is n * 11, at most 99 for the ten rows, so no two demo
    // programs have equal parameters.
    for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>((i * 37 + n * 11) & 0x7F);
    StoreProgram(p.group, p.name, params.data(), p.comment);
    ++n;
  }
  // No row of kDemo names this group, so it has to be created on its own to appear without
  // programs.
  EnsureGroup("Unsorted");
  // SaveWhole has already reported the reason when it fails, so only the exit code is left to set.
  return SaveWhole(path) ? kExitOk : kExitTrouble;
}

// Prints whatever the library holds at the moment, so after a load that stopped early it shows a
// partial library.
void ListText() {
  std::printf("%d groups, %d programs\n", LibraryGroupCount(), LibraryProgramCount());
  for (const LibraryGroup& g : Library.groups) {
    std::printf("%s (%d)\n", ShownText(g.name).c_str(), g.programCount);
    // The %*s with an empty string writes only padding, which lines up the comments. Its width
    // counts the bytes of the stored name, one per character, because the UTF-8 form can be
    // longer. The min keeps the unsigned subtraction from wrapping on an overlong name.
    for (const LibraryEntry& e : g.entries)
      std::printf("  %s%*s  %s\n", ShownText(e.name).c_str(), static_cast<int>(kProgramNameLength - std::min<std::size_t>(e.name.size(), kProgramNameLength)), "",
                  ShownText(e.comment).c_str());
  }
}

// A JSON string of the library's text.
std::string Json(const std::string& text) {
  std::string out = "\"";
  // Escaping works on the UTF-8 form. Bytes of multi-byte characters are all 0x80 or above, so
  // none can be mistaken for a quote or backslash.
  for (char c : ShownText(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
      // escaped as control characters.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The complete flag lets a script tell a partial listing from a full one by the output alone.
void ListJson(bool complete) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::printf("{\"complete\": %s, \"groups\": [", complete ? "true" : "false");
  // Each separator starts empty and becomes a comma after the first item, so no trailing comma
  // appears, which JSON forbids.
  const char* groupSeparator = "";
  for (const LibraryGroup& g : Library.groups) {
    std::printf("%s\n  {\"name\": %s, \"programs\": [", groupSeparator, Json(g.name).c_str());
    const char* separator = "";
    for (const LibraryEntry& e : g.entries) {
      std::string hex;
      // Two digits per byte, high half first: 79 is written as 4F.
      for (std::uint8_t b : e.params) hex += {kDigits[b >> 4], kDigits[b & 15]};
      std::printf("%s\n    {\"name\": %s, \"comment\": %s, \"params\": \"%s\"}", separator, Json(e.name).c_str(),
                  Json(e.comment).c_str(), hex.c_str());
      separator = ",";
    }
    std::printf("]}");
    groupSeparator = ",";
  }
  std::printf("]}\n");
}

}  // namespace

int ListCommand(const Args& args) {
  bool json = !args.empty() && args[0] == "--json";
  // With --json alone the size is 1 instead of 2, so the option is never taken for the path. Past
  // this check, the last argument is the file in both forms.
  if (args.size() != (json ? 2u : 1u)) {
    Complain("list takes one library file (and --json before it)");
    return kExitTrouble;
  }
  const std::string& path = args.back();
  ClearLibrary();
  int line = LoadLibraryFile(0, path);
  // The listing comes before the result is acted on, so a failed load still shows what the library
  // holds, followed by the complaint and exit code 1.
  if (json) ListJson(line == 0);
  else ListText();
  if (line == 0) return kExitOk;
  Complain(path + ": " + LoadErrorText(line, LastLoadReason()));
  return kExitFound;
}

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  // Has to come before any command runs, since the library code they call may raise message boxes.
  BoxesToStandardError();
  if (args.empty()) {
    std::fputs(kHelp, stderr);
    return kExitTrouble;
  }
  std::string command = args[0];
  Args rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return kExitOk;
  }
  if (command == "--make-demo" && rest.size() == 1) return MakeDemo(rest[0]);
  if (command == "list") return ListCommand(rest);
  if (command == "verify") return VerifyCommand(rest);
  if (command == "diff") return DiffCommand(rest);
  if (command == "export-syx") return ExportSyxCommand(rest);
  if (command == "import-syx") return ImportSyxCommand(rest);
  if (command == "merge") return MergeCommand(rest);
  // rfind with position 0 tests only the start of the word, so a mistyped option such as --jsn is
  // reported as unknown instead of being opened as a file. All of args is passed because the first
  // word is the path here, not a command name.
  if (args.size() == 1 && command.rfind("-", 0) != 0) return ListCommand(args);  // a library file alone
  Complain("unknown command '" + command + "'; quavelle-libinfo --help lists the commands");
  return kExitTrouble;
}
