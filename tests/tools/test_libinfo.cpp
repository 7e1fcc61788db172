// quavelle-libinfo as a script runs it: its output, messages and exit code for each command, on
// sound and damaged files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/libfile.h"
#include "library/model.h"
#include "link/syxfile.h"
#include "tests/support/msgbox_script.h"

// POSIX leaves the declaration of environ to the program. Run hands it to posix_spawn, so the tool
// starts with the environment of the test.
extern char** environ;

namespace {

struct Result {
  // Stays -1 if the tool could not be started or was ended by a signal, so it cannot be taken for
  // one of the codes 0 to 2.
  int exit = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
// ends as they are on disk.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, so the file is closed by the end of the
// statement and the tool can read it at once.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Tests build a library in this process with StoreProgram, write it out with Save and start the
// tool with Run. The tool is a process of its own and sees only the files, so a change to the
// library in memory reaches it only through another Save.
class Libinfo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quavelle-libinfo-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    // The library is global to the process, so it is emptied before as well as after each test.
    ClearLibrary();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    ClearLibrary();
  }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }

  // Runs the tool in the test's folder with its output and messages in files.
  Result Run(std::vector<std::string> args) {
    Result r;
    // Files rather than pipes: the tool cannot block on a full pipe, and both texts are read after
    // it has ended.
    std::string outPath = At(".out"), errPath = At(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC matters because a test calls Run several times; a shorter output would otherwise
    // keep the tail of the longer one before it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The pointers lead into args, a copy held by this call, so they stay valid throughout.
    // posix_spawn needs the program name first and a null pointer last.
    std::vector<char*> argv = {const_cast<char*>(QUAVELLE_LIBINFO_PROGRAM)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, QUAVELLE_LIBINFO_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
  }

  // Writes the library as it stands to a file of the test's folder.
  std::string Save(const std::string& name) {
    MessageBoxScript boxes;
    EXPECT_EQ(SaveLibraryFile(0, At(name), At(name + ".bak")), 0);
    std::filesystem::remove(At(name + ".bak"));
    return At(name);
  }

  std::string dir_;
};

// Everything but byte 47 is zero, so two programs with different seeds differ in one parameter,
// and the tests can write out the whole expected diff or hex dump.
ProgramParams Params(int seed) {
  ProgramParams p{};
  p[47] = static_cast<std::uint8_t>(seed);  // OSC1 VDF attack time
  return p;
}

// Keys: Piano, Organ; Pads: Choir; an empty group.
void SmallLibrary() {
  // Starts from an empty library, so a test can call this again to undo its changes. The order of
  // storing is the order the listings are expected to show.
  ClearLibrary();
  StoreProgram("Keys", "Piano", Params(10).data(), "bright");
  StoreProgram("Keys", "Organ", Params(20).data(), "");
  StoreProgram("Pads", "Choir", Params(30).data(), "slow");
  EnsureGroup("Empty");
}

// Wrong arguments must give exit code 2, nothing on standard output and the exact message on
// standard error. The names a and b are not created by the test, as the complaint is about the
// arguments, not about reading files. A100 is refused since the bank ends at A99.
TEST_F(Libinfo, HelpAndWrongArguments) {
  Result help = Run({"--help"});
  EXPECT_EQ(help.exit, 0);
  for (const char* command : {"list", "verify", "diff", "export-syx", "import-syx", "merge", "--make-demo"})
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  EXPECT_EQ(Run({}).exit, 2);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"frobnicate", "a", "b"}, "quavelle-libinfo: unknown command 'frobnicate'; quavelle-libinfo --help lists the commands\n"},
      {{"verify"}, "quavelle-libinfo: verify takes one or more library files\n"},
      {{"diff", "a"}, "quavelle-libinfo: diff takes two library files, or a library file, group and program twice\n"},
      {{"list", "--json"}, "quavelle-libinfo: list takes one library file (and --json before it)\n"},
      {{"export-syx", "a", "b", "--first-slot", "A100"},
       "quavelle-libinfo: --first-slot takes a slot of bank A, 0 to 99 (or A0 to A99)\n"},
      {{"merge", "a"},
       "quavelle-libinfo: merge takes the library to merge into and one or more libraries to merge (and -o OUT.5RW)\n"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exit, 2) << c.args[0];
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Libinfo, ListsAsBeforeAndAsJson) {
  SmallLibrary();
  // The name holds two bytes above 0x7F, expected as two-byte UTF-8 sequences in both outputs; the
  // quotes and backslash of the comment are escaped in the JSON only. In the plain listing the
  // name is padded by its 3 characters, not its 5 bytes: 9 spaces bring it to 12 columns.
  StoreProgram("Keys", "\xC9t\xE9", Params(1).data(), "say \"hi\"\\");
  std::string file = Save("small.5RW");
  Result plain = Run({file});
  EXPECT_EQ(plain.exit, 0);
  EXPECT_EQ(plain.out, "3 groups, 4 programs\nKeys (3)\n  Piano       bright\n  Organ       \n  \xC3\x89t\xC3\xA9         say \"hi\"\\\n"
                       "Pads (1)\n  Choir       slow\nEmpty (0)\n");
  EXPECT_EQ(Run({"list", file}).out, plain.out);
  Result json = Run({"list", "--json", file});
  EXPECT_EQ(json.exit, 0);
  // Two hex digits per byte: 94 zeros for bytes 0 to 46, the two digits of byte 47, then zeros to
  // the end. Seeds 10, 20 and 30 show as 0A, 14 and 1E.
  std::string zeros(2 * 47, '0'), rest(2 * (kParamBytes - 48), '0');
  EXPECT_EQ(json.out, "{\"complete\": true, \"groups\": [\n"
                      "  {\"name\": \"Keys\", \"programs\": [\n"
                      "    {\"name\": \"Piano\", \"comment\": \"bright\", \"params\": \"" + zeros + "0A" + rest + "\"},\n"
                      "    {\"name\": \"Organ\", \"comment\": \"\", \"params\": \"" + zeros + "14" + rest + "\"},\n"
                      "    {\"name\": \"\xC3\x89t\xC3\xA9\", \"comment\": \"say \\\"hi\\\"\\\\\", \"params\": \"" + zeros + "01" + rest + "\"}]},\n"
                      "  {\"name\": \"Pads\", \"programs\": [\n"
                      "    {\"name\": \"Choir\", \"comment\": \"slow\", \"params\": \"" + zeros + "1E" + rest + "\"}]},\n"
                      "  {\"name\": \"Empty\", \"programs\": []}]}\n");
  // A file that stops early: what was read, then the reason; exit 1 as before.
  WriteFile(At("cut.5RW"), ReadFile(file).substr(0, 400));
  Result cut = Run({"list", "--json", At("cut.5RW")});
  EXPECT_EQ(cut.exit, 1);
  // Only the start is compared: complete is false, but another key still follows, so a script gets
  // what was read and can tell that it is not all.
  EXPECT_EQ(cut.out.substr(0, 21), "{\"complete\": false, \"");
  EXPECT_EQ(cut.err, "quavelle-libinfo: " + At("cut.5RW") + ": Error in line 10 of file. Load aborted.\n");
}

// The file, line by line as written, with one line changed (or several lines inserted).
std::string Replace(const std::string& text, const std::string& from, const std::string& to) {
  // Changes the first match only, so the text to find has to be long enough to pick out the record
  // meant. If it is missing the test fails here, as the case would otherwise run on an unchanged
  // file.
  std::string out = text;
  std::size_t at = out.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

// Each faulty case spoils one spot of a sound file. A fault in a name, comment or checksum is
// reported on the first line of its record (21 for Choir's comment) and reading goes on; a fault
// in the structure ends the reading, and its message says so. Both kinds give exit code 1.
TEST_F(Libinfo, VerifyNamesEachKindOfFaultWithItsLine) {
  SmallLibrary();
  std::string sound = ReadFile(Save("sound.5RW"));
  // The Piano record is lines 5 to 12 of the written file, Organ 13 to 20, Choir 21 to 28.
  std::string pianoHex = sound.substr(sound.find(":bright\r\n") + 9, 2);
  struct Case {
    const char* what;
    std::string text;
    int exit;
    std::vector<std::string> faults;  // after "file:"
  } cases[] = {
      {"sound", sound, 0, {" sound, 3 groups, 3 programs"}},
      {"checksum", Replace(sound, ":bright\r\n" + pianoHex, ":bright\r\nFF"), 1,
       {"5: checksum error in program 'Piano' of group 'Keys'", " 1 fault"}},
      {"program name too long", Replace(sound, ".Prg :Organ\r\n", ".Prg :Organ Grinder\r\n"), 1,
       {"13: the program name is longer than 10 characters and is read as 'Organ Grin'", " 1 fault"}},
      {"group name too long", Replace(sound, ":Pads\r\n", ":Pads and more pads\r\n"), 1,
       {"21: the group name is longer than 16 characters and is read as 'Pads and more pa'", " 1 fault"}},
      {"comment too long", Replace(sound, ":slow\r\n", ":" + std::string(41, 's') + "\r\n"), 1,
       {"21: the comment of program 'Choir' of group 'Pads' is longer than 40 characters and is cut", " 1 fault"}},
      {"program twice", Replace(sound, ".Prg :Organ\r\n", ".Prg :Piano\r\n"), 1,
       {"13: program 'Piano' of group 'Keys' stands here a second time (first on line 5); this record replaces "
        "the sound and comment of the first",
        " 1 fault"}},
      {"no marker", Replace(sound, "## BEGIN ##", "## BEGIN #"), 1,
       {"32: no \"## BEGIN ##\" marker; nothing after this is read", " 1 fault"}},
      {"no full stop", Replace(sound, ".Prg :Organ", "Prg :Organ"), 1,
       {"13: a record must begin with \".\"; nothing after this is read", " 1 fault"}},
      {"unknown record", Replace(sound, ".Prg :Organ", ".Prog :Organ"), 1,
       {"13: a record of a kind the reader does not know (not \".Prg\", \".PGrp\" or \".End\"); nothing after this "
        "is read",
        " 1 fault"}},
      {"no colon", Replace(sound, ":Keys\r\n:\r\n", ":Keys\r\n\r\n"), 1,
       {"16: a field must begin with \":\"; nothing after this is read", " 1 fault"}},
      {"bad digit", Replace(sound, ":slow\r\n" + std::string(1, sound[sound.find(":slow\r\n") + 7]), ":slow\r\nX"), 1,
       {"24: a character that is no hexadecimal digit among the parameter bytes; nothing after this is read",
        " 1 fault"}},
      {"cut short", sound.substr(0, sound.find(".Prg :Choir") + 40), 1,
       {"24: the file ends before its \".End\" record; nothing after this is read", " 1 fault"}},
  };
  for (const Case& c : cases) {
    WriteFile(At("lib.5RW"), c.text);
    Result r = Run({"verify", At("lib.5RW")});
    EXPECT_EQ(r.exit, c.exit) << c.what;
    std::string expected;
    // Faults begin with a line number and the closing line with a space, so one join serves both:
    // "path:5: checksum error" and "path: 1 fault".
    for (const std::string& f : c.faults) expected += At("lib.5RW") + ":" + f + "\n";
    EXPECT_EQ(r.out, expected) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// The file with faults would give 1 by itself; the two unreadable paths raise it to 2 but do not
// keep the third from being checked. Faults go to standard output, reading errors to standard
// error.
TEST_F(Libinfo, VerifyOfSeveralFilesAndOfFilesThatCannotBeRead) {
  // The worst of the files decides the exit code, wherever it stands.
  Result several = Run({"verify", At("missing.5RW"), dir_, QUAVELLE_TEST_DATA "/libinfo/three_faults.5RW"});
  EXPECT_EQ(several.exit, 2);
  EXPECT_EQ(several.out,
            QUAVELLE_TEST_DATA "/libinfo/three_faults.5RW:5: checksum error in program 'Strings' of group 'Orchestra'\n"
            QUAVELLE_TEST_DATA "/libinfo/three_faults.5RW:13: the program name is longer than 10 characters and is "
                               "read as 'Brass Sect'\n"
            QUAVELLE_TEST_DATA "/libinfo/three_faults.5RW:21: program 'Strings' of group 'Orchestra' stands here a "
                               "second time (first on line 5); this record replaces the sound and comment of the first\n"
            QUAVELLE_TEST_DATA "/libinfo/three_faults.5RW: 3 faults\n");
  EXPECT_EQ(several.err, "quavelle-libinfo: " + At("missing.5RW") + ": cannot be read: No such file or directory\n"
                         "quavelle-libinfo: " + dir_ + ": cannot be read: Not a regular file\n");
}

// Exit codes follow the usual diff: 0 for no difference, 1 for a difference, 2 for a file or
// program that cannot be found.
TEST_F(Libinfo, DiffOfLibrariesAndOfPrograms) {
  SmallLibrary();
  std::string a = Save("a.5RW");
  struct Case {
    const char* what;
    void (*change)();
    int exit;
    std::string out;
  } cases[] = {
      {"the same", [] {}, 0, ""},
      {"a sound and a comment changed",
       [] {
         StoreProgram("Keys", "Organ", Params(25).data(), "");
         SetProgramComment("Pads", "Choir", "slower");
       },
       1,
       "changed\tKeys\tOrgan\n\tOSC1 VDF: Attack time: 20 -> 25\n"
       "changed\tPads\tChoir\n\tComment: \"slow\" -> \"slower\"\n"},
      {"added, removed, groups",
       [] {
         DeleteProgram("Keys", "Piano");
         StoreProgram("Leads", "Saw", Params(1).data(), "");
         DeleteGroup("Empty");
       },
       1, "removed group\tEmpty\nadded group\tLeads\nremoved\tKeys\tPiano\nadded\tLeads\tSaw\n"},
  };
  for (const Case& c : cases) {
    // Undoes the change of the case before, so b differs from a by this case alone. The file a is
    // on disk already and is not touched.
    SmallLibrary();
    c.change();
    std::string b = Save("b.5RW");
    Result r = Run({"diff", a, b});
    EXPECT_EQ(r.exit, c.exit) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
  // Each program is named by file, group and name, so both may come from one file. The comment is
  // listed before the parameters, without the indent of the library diff.
  Result programs = Run({"diff", a, "Keys", "Piano", a, "Pads", "Choir"});
  EXPECT_EQ(programs.exit, 1);
  EXPECT_EQ(programs.out, "Comment: \"bright\" -> \"slow\"\nOSC1 VDF: Attack time: 10 -> 30\n");
  EXPECT_EQ(Run({"diff", a, "Keys", "Piano", a, "Keys", "Piano"}).exit, 0);
  Result missing = Run({"diff", a, "Keys", "Flute", a, "Keys", "Piano"});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.err, "quavelle-libinfo: " + a + ": there is no program 'Flute' in a group 'Keys'\n");
  Result unreadable = Run({"diff", a, At("none.5RW")});
  EXPECT_EQ(unreadable.exit, 2);
  EXPECT_EQ(unreadable.out, "");
}

TEST_F(Libinfo, MergeAddsAndReplacesAndWritesNothingOnAFault) {
  SmallLibrary();
  std::string a = Save("a.5RW");
  std::string before = ReadFile(a);
  // The library in memory still holds the programs of a; without this they would go into b as
  // well.
  ClearLibrary();
  StoreProgram("Keys", "Piano", Params(11).data(), "brighter");  // replaces
  StoreProgram("Keys", "Organ", Params(20).data(), "");          // the same again
  StoreProgram("Keys", "Clav", Params(40).data(), "");           // added
  StoreProgram("Bass", "Sub", Params(50).data(), "");            // added, with its group
  std::string b = Save("b.5RW");

  Result toOther = Run({"merge", a, b, "-o", At("c.5RW")});
  EXPECT_EQ(toOther.exit, 0);
  // Piano is the replacement, Clav and Sub are the additions and Bass is the new group. Organ is
  // identical in both files and counts as neither.
  EXPECT_EQ(toOther.out, "replaced\tKeys\tPiano\t(by " + b + ")\n" + b + ": 2 programs added, 1 replaced, 1 group added\n");
  EXPECT_EQ(ReadFile(a), before);
  ClearLibrary();
  MessageBoxScript boxes;
  ASSERT_EQ(LoadLibraryFile(0, At("c.5RW")), 0);
  EXPECT_EQ(GetProgramParams("Keys", "Piano")[47], 11);
  EXPECT_EQ(*GetProgramComment("Keys", "Piano"), "brighter");
  EXPECT_EQ(GroupProgramCount("Keys"), 3);
  EXPECT_EQ(GroupProgramCount("Bass"), 1);
  EXPECT_EQ(GroupProgramCount("Empty"), 0);

  // Into the first file itself, keeping its backup; a damaged source writes nothing.
  WriteFile(At("bad.5RW"), ReadFile(b).substr(0, 300));
  // The readable b comes first, yet nothing of it may reach a: it must stay unchanged and get no
  // backup, so writing has to wait until the last source has been read.
  Result bad = Run({"merge", a, b, At("bad.5RW")});
  EXPECT_EQ(bad.exit, 2);
  EXPECT_EQ(bad.err, "quavelle-libinfo: " + At("bad.5RW") + ": Error in line 9 of file. Load aborted.\n  Nothing was written.\n");
  EXPECT_EQ(ReadFile(a), before);
  EXPECT_FALSE(std::filesystem::exists(At("a.5r!")));
  // Without -o the result goes into a, and its old bytes are kept in the .5r! file. The result
  // must match c.5RW byte for byte, whichever way it was asked for.
  EXPECT_EQ(Run({"merge", a, b}).exit, 0);
  EXPECT_EQ(ReadFile(At("a.5r!")), before);
  EXPECT_EQ(ReadFile(a), ReadFile(At("c.5RW")));
}

TEST_F(Libinfo, SyxExportAndImportThroughTheProgramsCode) {
  SmallLibrary();
  std::string lib = Save("lib.5RW");
  std::string group, fault;
  // Made in this process from the library in memory, to compare with the tool's file. The slot 5
  // here goes with the A5 given to the tool, and 2 is the number of programs.
  ASSERT_EQ(GroupSyx("Keys", 5, &group, &fault), 2);

  Result exported = Run({"export-syx", lib, "Keys", At("keys.syx"), "--first-slot", "A5"});
  EXPECT_EQ(exported.exit, 0);
  EXPECT_EQ(exported.out, At("keys.syx") + ": 2 programs of the group 'Keys' for the slots A5 to A6\n");
  EXPECT_EQ(ReadFile(At("keys.syx")), group);
  Result one = Run({"export-syx", lib, "Pads", "Choir", At("choir.syx")});
  EXPECT_EQ(one.exit, 0);
  EXPECT_EQ(ReadFile(At("choir.syx")), PatchSyx("Choir", Params(30).data()));

  // Into a library that does not exist yet, then again into the same group: renamed.
  Result first = Run({"import-syx", At("new.5RW"), At("keys.syx"), "From syx"});
  EXPECT_EQ(first.exit, 0);
  // The file holds four messages, two program dumps and two write requests; just the dumps are
  // taken in.
  EXPECT_EQ(first.out, "2 programs came into the group 'From syx'. Skipped 2 messages: 2 of another kind (2 program "
                       "write requests).\n");
  EXPECT_EQ(first.err, "quavelle-libinfo: " + At("new.5RW") + ": there is no such file; a new library is made\n");
  Result second = Run({"import-syx", At("new.5RW"), At("choir.syx"), "From syx"});
  EXPECT_EQ(second.exit, 0);
  // The group has had Choir since the import before, so the same dump comes in again as "Choir 2"
  // and nothing is replaced.
  EXPECT_EQ(Run({"import-syx", At("new.5RW"), At("choir.syx"), "From syx"}).out,
            "1 program came into the group 'From syx'. 1 was renamed because its name was taken.\n");
  EXPECT_EQ(Run({"list", At("new.5RW")}).out,
            "1 groups, 4 programs\nFrom syx (4)\n  Piano       \n  Organ       \n  Choir       \n  Choir 2     \n");

  // Two programs from slot 99 would need A99 and A100, so only one fits; a bare 99 means A99. A
  // library file given as SysEx has no dump, and its whole size is reported as bytes outside any
  // message.
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"export-syx", lib, "Empty", At("x.syx")}, "quavelle-libinfo: The group 'Empty' holds no programs.\n"},
      {{"export-syx", lib, "Keys", "Flute", At("x.syx")},
       "quavelle-libinfo: " + lib + ": there is no program 'Flute' in a group 'Keys'\n"},
      {{"export-syx", lib, "Keys", At("x.syx"), "--first-slot", "99"},
       "quavelle-libinfo: The group 'Keys' holds 2 programs, but only 1 fit the slots from A99 to A99.\n"},
      {{"import-syx", At("new.5RW"), lib, "G"},
       "quavelle-libinfo: The file '" + lib + "' holds no program dump of the 05R/W. " +
           std::to_string(ReadFile(lib).size()) + " bytes stood outside any message.\n"},
  };
  // A library that does not read to its end is not written over with what could be read of it.
  WriteFile(At("damaged.5RW"), ReadFile(lib).substr(0, 300));
  Result damaged = Run({"import-syx", At("damaged.5RW"), At("choir.syx"), "G"});
  EXPECT_EQ(damaged.exit, 2);
  EXPECT_EQ(damaged.err, "quavelle-libinfo: " + At("damaged.5RW") +
                             ": Error in line 9 of file. Load aborted.\n  Nothing was written.\n");
  EXPECT_EQ(ReadFile(At("damaged.5RW")), ReadFile(lib).substr(0, 300));
  // Taken after the good imports, so the check after the loop shows that the refused import left
  // the library alone.
  std::string library = ReadFile(At("new.5RW"));
  for (const Refused& r : refused) {
    Result result = Run(r.args);
    EXPECT_EQ(result.exit, 2) << r.args[0];
    EXPECT_EQ(result.err, r.message);
    EXPECT_FALSE(std::filesystem::exists(At("x.syx")));
  }
  EXPECT_EQ(ReadFile(At("new.5RW")), library);
}

}  // namespace
