// quavelle-libinfo export-syx, import-syx and merge: .syx files out of and into a library, and
// libraries into one another. A command that changes a library writes it only when every step
// before succeeded, through the program's save with its backup.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "library/libfile.h"
#include "library/model.h"
#include "link/syxfile.h"
#include "tools/libinfo/libinfo.h"

namespace {

// "--first-slot N" (or "AN") taken out of args; false after saying why.
bool TakeFirstSlot(Args& args, int* slot) {
  *slot = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--first-slot") continue;
    std::string text = i + 1 < args.size() ? args[i + 1] : "";
    if (!text.empty() && (text[0] == 'A' || text[0] == 'a')) text.erase(0, 1);
    char* end = nullptr;
    errno = 0;
    // An empty number becomes -1 so that the range test below refuses it before *end is read,
    // since end is still null then. "A12" gives 12 with end at the terminator; "12x" also gives 12
    // but leaves end on the x and is refused.
    long n = text.empty() ? -1 : std::strtol(text.c_str(), &end, 10);
    if (n < 0 || n > 99 || errno != 0 || *end != '\0') {
      Complain("--first-slot takes a slot of bank A, 0 to 99 (or A0 to A99)");
      return false;
    }
    *slot = static_cast<int>(n);
    // Both words go, so the callers can count and index the rest as if the option had not been
    // there: five words with "--first-slot 12" among them leave three.
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return true;
}

// The library of path, or an empty one when there is no file; false after saying why.
bool LoadOrNew(const std::string& path) {
  ClearLibrary();
  int line = LoadLibraryFile(0, path);
  if (line == 0) return true;
  // A file that does not exist is the one failure taken as a new library. Any other must stop the
  // command, or the later save would write over a library that could not be read.
  if (LastLoadStop() == kStopNone && LastLoadReason() == ENOENT) {
    Complain(path + ": there is no such file; a new library is made");
    ClearLibrary();
    return true;
  }
  Complain(path + ": " + LoadErrorText(line, LastLoadReason()) + "\nNothing was written.");
  return false;
}

std::string Plural(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// Exports one program when four words are left after the slot option, or a whole group when three
// are; the output file is the last word in both forms. The library is loaded but not saved here.
int ExportSyxCommand(const Args& given) {
  Args args = given;
  int firstSlot;
  if (!TakeFirstSlot(args, &firstSlot)) return kExitTrouble;
  if (args.size() != 3 && args.size() != 4) {
    Complain("export-syx takes a library file, a group, a program (or none, for the whole group) and the .syx file");
    return kExitTrouble;
  }
  const std::string &library = args[0], &group = args[1], &out = args.back();
  if (!LoadWhole(library)) return kExitTrouble;
  if (args.size() == 4) {
    const std::uint8_t* params = GetProgramParams(group, args[2]);
    if (!params) {
      Complain(library + ": there is no program '" + args[2] + "' in a group '" + group + "'");
      return kExitTrouble;
    }
    if (ExportPatchSyxFile(0, out, args[2], params) < 0) return kExitTrouble;
    std::printf("%s: the program '%s' as its program dump\n", out.c_str(), ShownText(args[2]).c_str());
    return kExitOk;
  }
  int n = ExportGroupSyxFile(0, out, group, firstSlot);
  if (n < 0) return kExitTrouble;
  std::printf("%s: %s of the group '%s' for the slots A%d to A%d\n", out.c_str(),
              Plural(n, "program", "programs").c_str(), ShownText(group).c_str(), firstSlot, firstSlot + n - 1);
  return kExitOk;
}

// The library is loaded, or begun empty, then the import changes it in memory, and the save at the
// end writes it out. Each failure returns before that save.
int ImportSyxCommand(const Args& args) {
  if (args.size() != 3) {
    Complain("import-syx takes a library file, the .syx file and the group the programs go into");
    return kExitTrouble;
  }
  const std::string &library = args[0], &syx = args[1], &group = args[2];
  if (!LoadOrNew(library)) return kExitTrouble;
  SyxImport result;
  if (ImportSyxFile(0, syx, group, &result) < 0) return kExitTrouble;  // said why; nothing stored
  if (!SaveWhole(library)) return kExitTrouble;
  std::printf("%s\n", ShownText(SyxImportSummary(result, group)).c_str());
  return kExitOk;
}

// Loads the first library and then each further one on top of it without clearing in between, so a
// later file wins where group and program name are the same. Everything stays in memory until the
// one save after the loop, and a source that fails to load ends the command before it.
int MergeCommand(const Args& given) {
  Args args = given;
  std::string out;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "-o") continue;
    out = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    break;
  }
  if (args.size() < 2) {
    Complain("merge takes the library to merge into and one or more libraries to merge (and -o OUT.5RW)");
    return kExitTrouble;
  }
  if (out.empty()) out = args[0];
  if (!LoadWhole(args[0])) return kExitTrouble;
  std::vector<std::string> report;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // What each program record of the source does: it adds a program, replaces one (with other
    // bytes or another comment), or stores the same again.
    std::set<std::pair<std::string, std::string>> held;
    // The names are gathered anew for every source, so programs added by an earlier source count
    // as held for the next one.
    for (const LibraryGroup& g : Library.groups)
      for (const LibraryEntry& e : g.entries) held.insert({g.name, e.name});
    int groupsBefore = LibraryGroupCount(), added = 0, replaced = 0;
    SetLibraryRecordObserver([&](const LibraryRecord& r) {
      if (!r.program) return;
      // The insert also remembers a new name, so a program that comes twice in one source counts
      // as added the first time and is compared with the held one the second time.
      if (held.insert({r.group, r.name}).second) {
        ++added;
        return;
      }
      const std::uint8_t* params = GetProgramParams(r.group, r.name);
      const std::string* comment = GetProgramComment(r.group, r.name);
      if (params && comment && std::memcmp(params, r.params.data(), kParamBytes) == 0 && *comment == r.comment) return;
      ++replaced;
      report.push_back("replaced\t" + ShownText(r.group) + "\t" + ShownText(r.name) + "\t(by " + args[i] + ")");
    });
    int line = LoadLibraryFile(0, args[i]);
    // The observer refers to locals of this round, so it is taken off before the round ends, and
    // ahead of the failure return below.
    SetLibraryRecordObserver(nullptr);
    if (line != 0) {
      Complain(args[i] + ": " + LoadErrorText(line, LastLoadReason()) + "\nNothing was written.");
      return kExitTrouble;
    }
    report.push_back(args[i] + ": " + Plural(added, "program", "programs") + " added, " +
                     std::to_string(replaced) + " replaced, " +
                     Plural(LibraryGroupCount() - groupsBefore, "group", "groups") + " added");
  }
  if (!SaveWhole(out)) return kExitTrouble;
  // The report is held back until the save has succeeded, so it does not list changes that were
  // not stored.
  for (const std::string& line : report) std::printf("%s\n", line.c_str());
  return kExitOk;
}
