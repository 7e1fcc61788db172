// The program-name dump against a scripted synthesizer on the headless platform: the file's lines,
// the file appearing whole or not at all, every failure's box, the progress and the input dropped.
#include "library/namedump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/libfile.h"
#include "library/model.h"
#include "library/synth_hooks.h"
#include "platform/headless.h"
#include "resources/resources.h"
#include "tests/library/files.h"
#include "tests/support/msgbox_script.h"

namespace {

constexpr const char* kTitle = "Quavelle - Dump patchnames";
constexpr const char* kSynthError = "Error receiving names from synthesizer. Patchname dump aborted.";
// Only the first line of the box; the file tests append a newline, a reason and a full stop, while
// kSynthError is compared as the whole text.
constexpr const char* kFileError = "Error opening or writing to file.";

// The synthesizer as the dump reaches it: every call recorded, names by program number.
struct FakeSynth {
  std::vector<std::string> calls;
  std::array<std::array<std::uint8_t, kProgramNameLength>, kDumpPrograms> names{};
  // No program is chosen yet. With failAt at its default of -1 as well, a fetch made before any
  // FakeProgram call returns -1 before names is indexed.
  int program = -1;
  int failAt = -1;                   // the fetch of this program gets no answer
  std::function<void(int)> onFetch;  // runs inside each fetch, with the program number
};
FakeSynth g_synth;

// Pads with blanks and cuts at kProgramNameLength. The bytes are copied by length, so a name built
// with embedded zero bytes arrives intact.
void SetName(int n, const std::string& bytes) {
  g_synth.names[n].fill(' ');
  std::memcpy(g_synth.names[n].data(), bytes.data(), std::min<std::size_t>(bytes.size(), kProgramNameLength));
}

int FakeSend(std::string_view name, const std::uint8_t*) {
  g_synth.calls.push_back("send " + std::string(name));
  return 0;
}
int FakeBank() {
  g_synth.calls.push_back("bank A");
  return 0;
}
// Adds nothing to calls; the number shows up in the entry of the next fetch. That is why a
// complete dump leaves 102 entries and not 202.
int FakeProgram(int n) {
  g_synth.program = n;
  return 0;
}
// The call is recorded and onFetch run before the failure is decided, so a fetch that gets no
// answer still counts: failAt 40 gives 41 fetches, 0 to 40.
int FakeFetch(unsigned char* buffer, int size) {
  g_synth.calls.push_back("fetch " + std::to_string(g_synth.program));
  if (g_synth.onFetch) g_synth.onFetch(g_synth.program);
  if (g_synth.program == g_synth.failAt || size < 189) return -1;
  // Fills the whole buffer with the letter U (0x55), so a dump that read past the ten name bytes
  // would show it in its lines.
  std::memset(buffer, 0x55, static_cast<std::size_t>(size));
  std::memcpy(buffer, g_synth.names[g_synth.program].data(), kProgramNameLength);
  return 164;
}

int Fetches() {
  int n = 0;
  // rfind with position 0 matches at the start of the entry only, and the comparison adds 0 or 1.
  for (const std::string& c : g_synth.calls) n += c.rfind("fetch", 0) == 0;
  return n;
}
int Resends() {
  int n = 0;
  for (const std::string& c : g_synth.calls) n += c == "send ----------";
  return n;
}

// The file a complete dump writes for the names in g_synth.
std::string ExpectedFile() {
  // Two header lines, the second one empty, then one line per program. DumpLine is used here too,
  // so its own format is pinned separately by the NameDumpLines test.
  std::string text = "List of programs in 05R/W synthesizer\r\n\r\n";
  for (int n = 0; n < kDumpPrograms; ++n) text += DumpLine(n, g_synth.names[n].data()) + "\r\n";
  return text;
}

int LineCount(const std::string& text) {
  int n = 0;
  // Stepping over the pair just found keeps find from returning it again without end. Text after
  // the last line break is not counted.
  for (std::size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++n;
  return n;
}

class NameDump : public ::testing::Test {
 protected:
  // Runs once per test, not once per case: tests that loop over a table have to clear the recorded
  // calls and boxes themselves.
  void SetUp() override {
    InitHeadlessPlatform();
    g_synth = FakeSynth{};
    for (int n = 0; n < kDumpPrograms; ++n) SetName(n, "Prog " + std::to_string(n));
    LibrarySynth = {FakeSend, FakeBank, FakeProgram, FakeFetch};
    CurrentPatch = CurrentPatchState{};
    // Tests see the current patch sent back at the end of a dump unless they clear this.
    CurrentPatch.present = true;
    LibraryCalls = kSystemFileCalls;
  }
  void TearDown() override {
    LibraryCalls = kSystemFileCalls;
    LibrarySynth = {};
    CurrentPatch = CurrentPatchState{};
  }
  int Dump(const std::string& path, Window owner = 0) {
    // The answer has to be queued before the dump starts, as the dump asks for the file name
    // itself.
    HeadlessAnswerFile(path);
    return DumpProgramNames(owner);
  }
  // Lives as long as one test, so the cases of a table share the folder and whatever an earlier
  // case left in it.
  TempDir dir;
  MessageBoxScript boxes;
};

TEST(NameDumpLines, NumberBlankAndNameWithoutTrailingBlanks) {
  struct Case {
    int n;
    std::string name;  // the ten bytes, padded with blanks
    std::string line;
  } cases[] = {
      {0, "Piano", "00 Piano"},
      {7, "", "07 "},
      {99, "Full Name!", "99 Full Name!"},
      {3, std::string("Ab\r\nCd\0\tX", 10), "03 Ab  Cd  X"},  // control bytes would break the line
      {4, "  Lead", "04   Lead"},
      {5, "Caf\xE9", "05 Caf\xE9"},
      {6, std::string("Pad\0\0\0\0\0\0\0", 10), "06 Pad"},
  };
  for (const Case& c : cases) {
    // Exactly the name's length with no closing zero: "Full Name!" fills all ten bytes, so
    // DumpLine must stop by count.
    std::array<std::uint8_t, kProgramNameLength> bytes;
    bytes.fill(' ');
    std::memcpy(bytes.data(), c.name.data(), std::min<std::size_t>(c.name.size(), kProgramNameLength));
    EXPECT_EQ(DumpLine(c.n, bytes.data()), c.line) << c.n;
  }
}

TEST_F(NameDump, CompleteDumpWritesAllHundredAndTwoLines) {
  SetName(3, std::string("Ab\r\nCd\0\tX", 10));
  SetName(7, "");
  SetName(9, "Full Name!");
  std::string path = dir / "names.txt";
  EXPECT_EQ(Dump(path), 0);
  std::string text = ReadWholeFile(path);
  EXPECT_EQ(text, ExpectedFile());
  // Two header lines and 100 programs.
  EXPECT_EQ(LineCount(text), 102);
  EXPECT_NE(text.find("\r\n03 Ab  Cd  X\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n07 \r\n"), std::string::npos);
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"names.txt"}) << "no temporary left";
  EXPECT_TRUE(boxes.calls.empty());
  // One bank call, 100 fetches and one send. Program n is fetched at index n + 1, which puts fetch
  // 0 at 1 and fetch 99 at 100.
  ASSERT_EQ(g_synth.calls.size(), 102u);
  EXPECT_EQ(g_synth.calls.front(), "bank A");
  EXPECT_EQ(g_synth.calls[1], "fetch 0");
  EXPECT_EQ(g_synth.calls[100], "fetch 99");
  EXPECT_EQ(g_synth.calls.back(), "send ----------");
  EXPECT_EQ(HeadlessFileDialogTitles(), std::vector<std::string>{"Quavelle - Save text file"});
}

TEST_F(NameDump, CancelledFileDialogDoesNothing) {
  HeadlessCancelFile();
  // A cancel has a result of its own, apart from 0 for a written file and -1 for a reported
  // failure.
  EXPECT_EQ(DumpProgramNames(0), 1);
  EXPECT_TRUE(g_synth.calls.empty());
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(Names(dir.path).empty());
}

// A synthesizer that stops answering, with and without a file under the chosen name, and with or
// without a current patch to send back.
TEST_F(NameDump, SynthesizerFallingSilentLeavesNoFileAndKeepsAnOldOne) {
  struct Case {
    const char* name;
    bool oldFile;
    bool present;
  } cases[] = {{"new file", false, true}, {"old file kept", true, true}, {"no current patch", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_synth.calls.clear();
    g_synth.failAt = 40;
    CurrentPatch.present = c.present;
    boxes.calls.clear();
    std::string path = dir / "names.txt";
    // The case without a current patch follows one that leaves an old file behind; without this it
    // would start with that file in place.
    std::filesystem::remove(path);
    if (c.oldFile) WriteWholeFile(path, "the list of last year\r\n");
    EXPECT_EQ(Dump(path), -1);
    ASSERT_EQ(boxes.calls.size(), 1u) << "the receiving error once";
    EXPECT_EQ(boxes.calls[0].text, kSynthError);
    EXPECT_EQ(boxes.calls[0].title, kTitle);
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(Fetches(), 41);
    EXPECT_EQ(Resends(), c.present ? 1 : 0);
    EXPECT_EQ(Names(dir.path), c.oldFile ? std::vector<std::string>{"names.txt"} : std::vector<std::string>{});
    // A case without an old file expects an empty text, since nothing exists under the name.
    EXPECT_EQ(ReadWholeFile(path), c.oldFile ? "the list of last year\r\n" : "");
  }
}

// The system call that fails, at which of its calls, with which error; how many programs were
// fetched by then, and the reason the box gives on its second line.
struct FileFault {
  const char* name;
  const char* call;  // "write", "fsync", "close", "rename"
  int at;            // the call's number (1 = first) that fails
  int error;
  // -1 marks a fault that the dump must get over, ending with a complete file.
  int fetches;
};
FileFault g_fault;
int g_count = 0;

bool FailsNow(const char* call) {
  // The name is compared first, so g_count moves only on calls of the faulty kind. It goes on past
  // the chosen number, so the fault strikes once and a repeated call succeeds.
  if (std::strcmp(g_fault.call, call) != 0 || ++g_count != g_fault.at) return false;
  errno = g_fault.error;
  return true;
}
LibraryFileCalls FaultyCalls() {
  // Starts from the real table; calls not replaced below go straight to the system.
  LibraryFileCalls c = kSystemFileCalls;
  c.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    return FailsNow("write") ? -1 : kSystemFileCalls.write(fd, data, size);
  };
  c.fsync = [](int fd) { return FailsNow("fsync") ? -1 : kSystemFileCalls.fsync(fd); };
  c.close = [](int fd) {
    // Closing first also keeps the real close from overwriting the errno that FailsNow sets.
    int r = kSystemFileCalls.close(fd);  // the descriptor goes either way
    return FailsNow("close") ? -1 : r;
  };
  c.rename = [](const char* from, const char* to) { return FailsNow("rename") ? -1 : kSystemFileCalls.rename(from, to); };
  return c;
}

TEST_F(NameDump, WriteAndCloseErrorsKeepTheOldFileAndSayWhy) {
  // Each line is one write, the header takes two, and a program is fetched just before its line is
  // written. Program n is therefore write n + 3: write 50 is program 47, with 48 fetches done, and
  // write 102 is program 99, with all 100 done. Sync, close and rename come after the last fetch.
  const FileFault faults[] = {
      {"the header cannot be written", "write", 1, ENOSPC, 0},
      {"the disk fills at program 47", "write", 50, ENOSPC, 48},
      {"the last line does not fit", "write", 102, ENOSPC, 100},
      {"an interrupted write goes on", "write", 30, EINTR, -1},
      {"the sync fails", "fsync", 1, EIO, 100},
      {"the close fails", "close", 1, EIO, 100},
      {"the rename is refused", "rename", 1, EACCES, 100},
  };
  for (const FileFault& f : faults) {
    SCOPED_TRACE(f.name);
    g_synth.calls.clear();
    boxes.calls.clear();
    std::string path = dir / "names.txt";
    // Written anew for each fault, because the interrupted write ends in success and replaces the
    // old text.
    WriteWholeFile(path, "the list of last year\r\n");
    g_fault = f;
    // The count must start at zero for each fault, or the call numbers in the table would no
    // longer fit.
    g_count = 0;
    LibraryCalls = FaultyCalls();
    int result = Dump(path);
    LibraryCalls = kSystemFileCalls;
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"names.txt"}) << "no temporary left";
    // The current patch goes back to the synthesizer whether or not the file was written.
    EXPECT_EQ(Resends(), 1);
    if (f.fetches < 0) {  // not a failure at all
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(boxes.calls.empty());
      EXPECT_EQ(ReadWholeFile(path), ExpectedFile());
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Fetches(), f.fetches);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, std::string(kFileError) + "\n" + std::strerror(f.error) + ".");
    EXPECT_EQ(boxes.calls[0].title, kTitle);
    EXPECT_EQ(ReadWholeFile(path), "the list of last year\r\n");
  }
}

TEST_F(NameDump, FileThatCannotBeMadeIsReportedBeforeAnyFetch) {
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
  } cases[] = {
      {"missing folder", dir / "no/such/folder/names.txt", std::strerror(ENOENT)},
      {"a folder under the name", dir / "sub.txt", "Not a regular file"},
  };
  // The table above holds only path strings, so the folder can be made after it, as long as it
  // exists before the first dump.
  std::filesystem::create_directory(dir / "sub.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_synth.calls.clear();
    boxes.calls.clear();
    EXPECT_EQ(Dump(c.path), -1);
    // Bank A is chosen before the file is opened, so even a dump that fetches nothing has to send
    // the current patch back.
    EXPECT_EQ(g_synth.calls, (std::vector<std::string>{"bank A", "send ----------"}));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, std::string(kFileError) + "\n" + c.reason + ".");
  }
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"sub.txt"});
  // Nothing may be left inside the folder that has the chosen name either.
  EXPECT_TRUE(Names(dir / "sub.txt").empty());
}

TEST_F(NameDump, ThroughALinkTheFileItNamesIsWrittenAndKeepsItsMode) {
  std::filesystem::create_directory(dir / "real");
  WriteWholeFile(dir / "real/names.txt", "old\r\n");
  // Set by chmod because it ignores the umask, so the mode to compare with is exactly 0640.
  chmod((dir / "real/names.txt").c_str(), 0640);
  // The target is relative and resolves against the folder of the link, not the working directory.
  std::filesystem::create_symlink("real/names.txt", dir / "link.txt");
  EXPECT_EQ(Dump(dir / "link.txt"), 0);
  // A rename onto the link's own path would put a plain file in its place; the replacement has to
  // happen at the target.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadWholeFile(dir / "real/names.txt"), ExpectedFile());
  struct stat st;
  ASSERT_EQ(stat((dir / "real/names.txt").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"names.txt"});
}

// The owner's caption counts the programs, repainted as it goes; the wait cursor shows (the arrow
// while a box is up); input given meanwhile never runs; caption and cursor come back at the end.
TEST_F(NameDump, ProgressShowsInTheCaptionAndInputMeanwhileIsDropped) {
  Window main = CreateModelessDialog(kMainDialog, 0, [](Window, unsigned, uintptr_t, intptr_t) { return 0; });
  ShowWindow(main, true);
  SetCursor(kArrowCursor);
  std::string captionAt37;
  Cursor cursorAt37 = kNoCursor, cursorInBox = kNoCursor;
  bool clicked = false;
  // The failure at program 60 brings up a box, which is the only chance to see the cursor during
  // one.
  g_synth.failAt = 60;
  g_synth.onFetch = [&](int n) {
    // Programs count from 0 and the caption from 1, so the fetch of 36 runs under "37 of 100"; the
    // caption is set before the fetch.
    if (n == 36) {
      captionAt37 = GetWindowText(main);
      cursorAt37 = HeadlessCursor();
    }
    if (n == 50) HeadlessQueueInput([&] { clicked = true; });
  };
  SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
    cursorInBox = HeadlessCursor();
    return IDOK;
  });
  EXPECT_EQ(Dump(dir / "names.txt", main), -1);
  EXPECT_EQ(captionAt37, "Quavelle - Reading program 37 of 100");
  EXPECT_EQ(cursorAt37, kWaitCursor);
  EXPECT_EQ(cursorInBox, kArrowCursor);
  const std::vector<std::string>& shown = HeadlessShownCaptions(main);
  // The fetches of programs 0 to 60 show 61 captions, and the plain one put back at the end makes
  // 62.
  ASSERT_EQ(shown.size(), 62u);
  EXPECT_EQ(shown.front(), "Quavelle - Reading program 1 of 100");
  EXPECT_EQ(shown[60], "Quavelle - Reading program 61 of 100");
  EXPECT_EQ(shown.back(), "Quavelle");
  EXPECT_EQ(GetWindowText(main), "Quavelle");
  EXPECT_EQ(HeadlessCursor(), kArrowCursor);
  // The click queued at program 50 must be gone once the dump returns; the pump below would run it
  // if it were still waiting.
  EXPECT_EQ(HeadlessQueuedInput(), 0);
  HeadlessPump();
  EXPECT_FALSE(clicked);
  DestroyWindow(main);
}

}  // namespace
