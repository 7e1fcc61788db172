// quavelle-libinfo verify and diff: the faults of a library file, and the differences of two
// libraries or two programs.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/compare.h"
#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "tools/libinfo/libinfo.h"

namespace {

// --- verify

// What the reader met in a file that the library it built does not show.
std::vector<std::string> RecordFaults(const std::vector<LibraryRecord>& records) {
  std::vector<std::string> faults;
  std::map<std::pair<std::string, std::string>, int> firstLine;  // group and name -> line
  for (const LibraryRecord& r : records) {
    std::string at = std::to_string(r.line) + ": ";
    std::string program = "program '" + ShownText(r.name) + "' of group '" + ShownText(r.group) + "'";
    if (r.cut & kCutName)
      faults.push_back(at + "the program name is longer than " + std::to_string(kProgramNameLength) +
                       " characters and is read as '" + ShownText(r.name) + "'");
    if (r.cut & kCutGroup)
      faults.push_back(at + "the group name is longer than " + std::to_string(kGroupNameLength) +
                       " characters and is read as '" + ShownText(r.group) + "'");
    if (r.cut & kCutComment)
      faults.push_back(at + "the comment of " + program + " is longer than " + std::to_string(kCommentLength) +
                       " characters and is cut");
    if (!r.program) continue;
    if (!r.checksumOk) faults.push_back(at + "checksum error in " + program);
    auto [first, fresh] = firstLine.try_emplace({r.group, r.name}, r.line);
    if (!fresh)
      faults.push_back(at + program + " stands here a second time (first on line " + std::to_string(first->second) +
                       "); this record replaces the sound and comment of the first");
  }
  return faults;
}

// Verifies one file: its faults on standard output, each after the file name and its line; the
// exit code for this file.
int VerifyFile(const std::string& path) {
  std::vector<LibraryRecord> records;
  // The records are copied as the reader meets them, because a repeated program replaces the
  // earlier one in the library, where the repetition can no longer be seen.
  SetLibraryRecordObserver([&](const LibraryRecord& r) { records.push_back(r); });
  SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned style) {
    return DefaultMessageBoxButton(style);  // the checksum warnings are faults below
  });
  ClearLibrary();
  int line = LoadLibraryFile(0, path);
  int stop = LastLoadStop(), reason = LastLoadReason();
  // Undone before any return, since the observer writes into a local vector; message boxes print
  // to standard error again from here on.
  SetLibraryRecordObserver(nullptr);
  BoxesToStandardError();
  // A nonzero line without a stop means the file itself could not be read, which is trouble and
  // not a fault of its contents. With a stop, the faults met before that point are still listed
  // and the stop comes last.
  if (line != 0 && stop == kStopNone) {
    Complain(path + ": cannot be read: " + FileReasonText(reason));
    return kExitTrouble;
  }
  std::vector<std::string> faults = RecordFaults(records);
  if (line != 0) {
    std::string why = LoadStopText(stop);
    if (reason != 0) why += " (" + FileReasonText(reason) + ")";
    faults.push_back(std::to_string(line) + ": " + why + "; nothing after this is read");
  }
  for (const std::string& f : faults) std::printf("%s:%s\n", path.c_str(), f.c_str());
  if (faults.empty()) {
    std::printf("%s: sound, %d groups, %d programs\n", path.c_str(), LibraryGroupCount(), LibraryProgramCount());
    return kExitOk;
  }
  std::printf("%s: %zu fault%s\n", path.c_str(), faults.size(), faults.size() == 1 ? "" : "s");
  return kExitFound;
}

// --- diff

struct Snapshot {
  std::vector<std::string> groups;  // in library order
  std::vector<std::pair<std::string, LibraryEntry>> programs;  // group and program, in library order
  // Points into programs of the same Snapshot, so it holds only while that vector does not grow
  // and the Snapshot is not copied.
  std::map<std::pair<std::string, std::string>, const LibraryEntry*> find;
};

// The library as it is, kept while another one is loaded.
void Take(Snapshot& s) {
  for (const LibraryGroup& g : Library.groups) {
    s.groups.push_back(g.name);
    for (const LibraryEntry& e : g.entries) s.programs.push_back({g.name, e});
  }
  // Filled in a second pass, once programs has its final size; push_back may move the entries and
  // would leave earlier pointers dangling.
  for (const auto& [group, entry] : s.programs) s.find[{group, entry.name}] = &entry;
}

// Builds one output line with tabs between its columns; an empty name drops the last column, which
// is how group lines are made.
std::string Tabbed(const char* what, const std::string& group, const std::string& name = "") {
  return std::string(what) + "\t" + ShownText(group) + (name.empty() ? "" : "\t" + ShownText(name));
}

// The lines of a program's differences, each behind a tab.
std::vector<std::string> ProgramLines(const LibraryEntry& a, const LibraryEntry& b) {
  // Both callers take an empty result as no difference, so whatever is to count as a change must
  // add a line here.
  std::vector<std::string> lines;
  if (a.comment != b.comment)
    lines.push_back("Comment: \"" + ShownText(a.comment) + "\"" + kCompareArrow + "\"" + ShownText(b.comment) + "\"");
  for (const ParameterDifference& d : ComparePrograms(a.params.data(), b.params.data()))
    lines.push_back(DifferenceLine(d));
  return lines;
}

// Matches by group and program name, so a renamed program shows as one removed and one added.
// Group lines come first, then removed programs, then added and changed ones in the order of the
// second library. A group of 2 programs found only in the first library gives one group line and
// two program lines.
int DiffLibraries(const std::string& pathA, const std::string& pathB) {
  Snapshot a, b;
  if (!LoadWhole(pathA)) return kExitTrouble;
  // The copy has to be made here, because the next LoadWhole clears the library.
  Take(a);
  if (!LoadWhole(pathB)) return kExitTrouble;
  Take(b);
  ClearLibrary();
  std::vector<std::string> out;
  std::map<std::string, bool> groupsA, groupsB;
  for (const std::string& g : a.groups) groupsA[g] = true;
  for (const std::string& g : b.groups) groupsB[g] = true;
  for (const std::string& g : a.groups)
    if (!groupsB.count(g)) out.push_back(Tabbed("removed group", g));
  for (const std::string& g : b.groups)
    if (!groupsA.count(g)) out.push_back(Tabbed("added group", g));
  for (const auto& [group, entry] : a.programs)
    if (!b.find.count({group, entry.name})) out.push_back(Tabbed("removed", group, entry.name));
  for (const auto& [group, entry] : b.programs) {
    auto before = a.find.find({group, entry.name});
    if (before == a.find.end()) {
      out.push_back(Tabbed("added", group, entry.name));
      continue;
    }
    std::vector<std::string> lines = ProgramLines(*before->second, entry);
    if (lines.empty()) continue;
    out.push_back(Tabbed("changed", group, entry.name));
    for (const std::string& l : lines) out.push_back("\t" + l);
  }
  for (const std::string& line : out) std::printf("%s\n", line.c_str());
  return out.empty() ? kExitOk : kExitFound;
}

// One program of a library file, copied out; false after saying why.
bool ProgramOf(const std::string& path, const std::string& group, const std::string& name, LibraryEntry* entry) {
  if (!LoadWhole(path)) return false;
  const std::uint8_t* params = GetProgramParams(group, name);
  if (!params) {
    Complain(path + ": there is no program '" + name + "' in a group '" + group + "'");
    return false;
  }
  std::memcpy(entry->params.data(), params, kParamBytes);
  entry->comment = *GetProgramComment(group, name);
  return true;
}

// Words 0 to 2 name the first program and 3 to 5 the second. Each is copied out before the next
// load clears the library, so both may come from the same file. The second is not tried when the
// first fails.
int DiffPrograms(const Args& args) {
  LibraryEntry a, b;
  if (!ProgramOf(args[0], args[1], args[2], &a) || !ProgramOf(args[3], args[4], args[5], &b)) return kExitTrouble;
  ClearLibrary();
  std::vector<std::string> lines = ProgramLines(a, b);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return lines.empty() ? kExitOk : kExitFound;
}

}  // namespace

// Goes on to the next file even after one had faults or could not be read. The largest exit code
// wins, so the result depends on the numeric order of those codes.
int VerifyCommand(const Args& args) {
  if (args.empty()) {
    Complain("verify takes one or more library files");
    return kExitTrouble;
  }
  int worst = kExitOk;
  for (const std::string& path : args) worst = std::max(worst, VerifyFile(path));
  return worst;
}

// The word count is settled here because DiffPrograms reads up to args[5] without a test of its
// own.
int DiffCommand(const Args& args) {
  if (args.size() == 2) return DiffLibraries(args[0], args[1]);
  if (args.size() == 6) return DiffPrograms(args);
  Complain("diff takes two library files, or a library file, group and program twice");
  return kExitTrouble;
}
