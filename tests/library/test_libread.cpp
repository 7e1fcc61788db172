// The library file reader: layout tolerance, errors by line number, checksum warnings, merging,
// files that are not regular, read errors and the size bound, and the reasons a load gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/system.h"
#include "tests/library/files.h"
#include "tests/support/msgbox_script.h"

namespace {

// The library as text, one "group/name/comment/first byte" item per program, "group/" for an
// empty group.
std::string Dump() {
  std::string out;
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) {
    if (g->entries.empty()) out += "[" + g->name + "/]";
    for (const LibraryEntry& e : g->entries)
      out += "[" + g->name + "/" + e.name + "/" + e.comment + "/" + std::to_string(e.params[0]) + "]";
  }
  return out;
}

// Hex digits of the checksum and 154 bytes, all of value first except byte 0; on one line.
std::string Hex(int first, int rest = 0, bool badSum = false) {
  static const char digits[] = "0123456789ABCDEF";
  int sum = first ^ rest ^ (badSum ? 1 : 0);  // 153 bytes of rest cancel out to one
  std::string out;
  auto put = [&](int b) {
    out += digits[b >> 4];
    out += digits[b & 15];
  };
  put(sum);
  put(first);
  for (int i = 1; i < kParamBytes; ++i) put(rest);
  return out;
}

std::string Prg(const std::string& name, const std::string& group, int first = 0,
                const std::string& comment = "") {
  return ".Prg :" + name + "\n:" + group + "\n:" + comment + "\n" + Hex(first) + "\n\n";
}

const std::string kBegin = "header\r\n## BEGIN ##\r\n";

struct ReadCase {
  const char* what;
  std::string text;
  int result;
  std::string library;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class Reader : public ::testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override { ClearLibrary(); }
  void TearDown() override { ClearLibrary(); }
  MessageBoxScript boxes;
};

TEST_P(Reader, ReadsTheFileOrStopsAtTheRightLine) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(LoadLibraryText(0, c.text), c.result);
  EXPECT_EQ(Dump(), c.library);
  EXPECT_TRUE(boxes.calls.empty());
}

// Line numbers: the header is lines 1 and 2, the marker line 2; each record adds its line ends.
INSTANTIATE_TEST_SUITE_P(
    Layout, Reader,
    ::testing::Values(
        ReadCase{"plain", kBegin + Prg("Piano", "Keys", 7, "nice") + ".End\r\n", 0,
                 "[Keys/Piano/nice/7]"},
        ReadCase{"indented, split over lines",
                 kBegin + "   .Prg\n   :Piano\n\t :Keys\n :c\n  " + Hex(1) + "\n  .End\n", 0,
                 "[Keys/Piano/c/1]"},
        ReadCase{"name cut at 10, rest of line skipped",
                 kBegin + Prg("Lead Synth Extra", "A group name too long", 2) + ".End", 0,
                 "[A group name too/Lead Synth//2]"},
        ReadCase{"trailing blanks trimmed, leading kept",
                 kBegin + Prg(" Pad   ", "G  ", 0, "  c  ") + ".End", 0, "[G/ Pad/  c/0]"},
        ReadCase{"empty fields", kBegin + Prg("", "", 3) + ".End", 0, "[///3]"},
        ReadCase{"group record", kBegin + ".PGrp :Empty\n\n.PGrp :Empty\n.End", 0, "[Empty/]"},
        ReadCase{"text after End ignored", kBegin + ".End\nrubbish\x01\x02", 0, ""},
        ReadCase{"End without line end", kBegin + Prg("A", "G") + ".End", 0, "[G/A//0]"},
        ReadCase{"lower-case and mixed digits, digit pairs split",
                 kBegin + ".Prg :A\n:G\n:\n" + "ab" + "Ab" + std::string(2 * 153, '0') +
                     ".Prg :B\n:G\n:\nA\r\nB A\nB" + std::string(2 * 153, '0') + ".End",
                 0, "[G/A//171][G/B//171]"},
        ReadCase{"CR LF and LF mixed",
                 "x\r\n## BEGIN ##\n.Prg :A\r\n:G\n:c\r\n" + Hex(5) + "\r\n\n.End\r\n", 0,
                 "[G/A/c/5]"},
        ReadCase{"same program twice: replaced, kept once",
                 kBegin + Prg("A", "G", 1, "one") + Prg("B", "G", 2) + Prg("A", "G", 3, "two") + ".End",
                 0, "[G/A/two/3][G/B//2]"},
        ReadCase{"empty file", "", 1, ""},
        ReadCase{"no marker: line feeds plus one", "one\ntwo\r\nthree\n", 4, ""},
        ReadCase{"marker with one hash too many", "### BEGIN ##", 1, ""},
        ReadCase{"marker with a NUL inside", std::string("## BEG\0IN ##\n", 13), 2, ""},
        ReadCase{"lower-case end is no keyword", kBegin + ".end\n", 4, ""},
        ReadCase{"keyword longer than 10", kBegin + ".PrgPrgPrgPrg :A\n", 3, ""},
        ReadCase{"missing full stop", kBegin + "Prg :A\n", 3, ""},
        ReadCase{"missing colon", kBegin + ".Prg A\n", 3, ""},
        ReadCase{"NUL instead of a record", kBegin + std::string(1, '\0') + ".End", 3, ""},
        ReadCase{"missing End", kBegin + Prg("A", "G", 1), 8, "[G/A//1]"},
        ReadCase{"bad hex digit keeps the records before",
                 kBegin + Prg("A", "G", 1) + ".Prg :B\n:G\n:\n00G0\n.End", 11, "[G/A//1]"},
        ReadCase{"file cut in the hex block", kBegin + ".Prg :A\n:G\n:\n00000", 6, ""},
        ReadCase{"file cut in a field", kBegin + ".Prg :A\n:G", 4, ""},
        ReadCase{"file cut in an overlong field", kBegin + ".Prg :" + std::string(100000, 'n'), 3,
                 ""},
        ReadCase{"overlong line skipped",
                 kBegin + ".Prg :" + std::string(100000, 'n') + "\n:G\n:\n" + Hex(4) + "\n.End", 0,
                 "[G/nnnnnnnnnn//4]"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

TEST(ReaderChecksum, WarnsOncePerBadProgramAndLoadsEverything) {
  ClearLibrary();
  MessageBoxScript boxes;
  std::string bad = ".Prg :Brass 1\n:Horns\n:\n" + Hex(9, 0, true) + "\n";
  std::string text = kBegin + bad + Prg("Good", "Horns", 3) + ".Prg :Brass 2\n:Horns\n:x\n" +
                     Hex(1, 0, true) + "\n.End\n";
  EXPECT_EQ(LoadLibraryText(0, text), 0);
  EXPECT_EQ(Dump(), "[Horns/Brass 1//9][Horns/Good//3][Horns/Brass 2/x/1]");
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text,
            "Checksum error in Program 'Brass 1' (in group 'Horns').\n"
            "This sound might not be loaded correctly.");
  EXPECT_EQ(boxes.calls[1].text.substr(0, 34), "Checksum error in Program 'Brass 2");
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Loading file");
  EXPECT_EQ(boxes.calls[0].style, unsigned{MB_OK | MB_ICONEXCLAMATION});
  ClearLibrary();
}

TEST(ReaderMerge, AddsToTheLibraryReplacingSameNamesInPlace) {
  ClearLibrary();
  MessageBoxScript boxes;
  ASSERT_EQ(LoadLibraryText(0, kBegin + Prg("A", "Keys", 1) + Prg("B", "Keys", 2) + ".End"), 0);
  ASSERT_EQ(LoadLibraryText(0, kBegin + Prg("New", "Pads", 5) + Prg("B", "Keys", 9, "merged") +
                            Prg("C", "Keys", 3) + ".PGrp :Keys\n.End"),
            0);
  EXPECT_EQ(Dump(), "[Keys/A//1][Keys/B/merged/9][Keys/C//3][Pads/New//5]");
  EXPECT_EQ(LibraryProgramCount(), 4);
  EXPECT_EQ(LibraryGroupCount(), 2);
  ClearLibrary();
}

TEST(ReaderFile, ReadsFromDiskAndReportsAMissingFileAsLineOne) {
  ClearLibrary();
  TempDir dir;
  WriteWholeFile(dir / "a.5RW", kBegin + Prg("A", "G", 1) + ".End\r\n");
  EXPECT_EQ(LoadLibraryFile(0, dir / "a.5RW"), 0);
  EXPECT_EQ(LastLoadReason(), 0);
  EXPECT_EQ(Dump(), "[G/A//1]");
  EXPECT_EQ(LoadLibraryFile(0, dir / "missing.5RW"), 1);
  EXPECT_EQ(LastLoadReason(), ENOENT);
  EXPECT_EQ(LoadLibraryText(0, "no marker"), 1);
  EXPECT_EQ(LastLoadReason(), 0) << "a fault in the text has no reason beyond its line";
  ClearLibrary();
}

// The reader spun for ever on /dev/zero and blocked on a FIFO that nobody wrote to.
TEST(ReaderFile, AnythingButARegularFileIsRefusedAtOnce) {
  ClearLibrary();
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe.5RW").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.5RW");
  WriteWholeFile(dir / "real.5RW", kBegin + Prg("A", "G", 1) + ".End");
  std::filesystem::create_symlink("real.5RW", dir / "link.5RW");
  struct Case {
    std::string path;
    int result, reason;
  } cases[] = {
      {dir / "pipe.5RW", 1, kFileNotRegular}, {"/dev/zero", 1, kFileNotRegular},
      {dir / "zero.5RW", 1, kFileNotRegular}, {dir.path, 1, kFileNotRegular},
      {dir / "link.5RW", 0, 0},
  };
  alarm(20);  // a reader that blocks ends the test instead of hanging it
  for (const Case& c : cases) {
    EXPECT_EQ(LoadLibraryFile(0, c.path), c.result) << c.path;
    EXPECT_EQ(LastLoadReason(), c.reason) << c.path;
  }
  alarm(0);
  EXPECT_EQ(Dump(), "[G/A//1]");
  ClearLibrary();
}

TEST(ReaderFile, TheBoxTextAddsTheReasonOnASecondLine) {
  struct Case {
    int line, reason;
    std::string text;
  } cases[] = {
      {1, ENOENT, "Error in line 1 of file. Load aborted.\nNo such file or directory."},
      {1, EACCES, "Error in line 1 of file. Load aborted.\nPermission denied."},
      {1, kFileNotRegular, "Error in line 1 of file. Load aborted.\nNot a regular file."},
      {812, EIO, "Error in line 812 of file. Load aborted.\nInput/output error."},
      {9, kFileTooLarge, "Error in line 9 of file. Load aborted.\nToo large to be read."},
      {27, 0, "Error in line 27 of file. Load aborted."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadErrorText(c.line, c.reason), c.text);
}

// The file of a library of n programs, as the writer makes it.
std::string LibraryOf(int programs) {
  ClearLibrary();
  for (int i = 0; i < programs; ++i) {
    ProgramParams p;
    p.fill(static_cast<std::uint8_t>(i));
    StoreProgram("G", "P" + std::to_string(i), p.data(), "");
  }
  std::string text = LibraryFileText();
  ClearLibrary();
  return text;
}

struct ReadHook {
  ReadHook() { g_reads = 0; }
  ~ReadHook() { LibraryCalls = kSystemFileCalls; }
  static inline int g_reads = 0;
  static inline int g_failAt = 0;  // the read that fails
  static inline int g_error = 0;
};

// A read error in the middle of a file ended the load like a cut-off file, with no word of why.
TEST(ReaderFile, AReadErrorStopsTheLoadWithItsReason) {
  TempDir dir;
  std::string text = LibraryOf(400);  // about 140 KB: three reads
  WriteWholeFile(dir / "big.5RW", text);
  struct Case {
    int failAt, error, result, reason;
  } cases[] = {
      {2, EIO, -1, EIO},  // result -1: some line past the first chunk
      {1, EIO, 1, EIO},
      {2, EINTR, 0, 0},  // interrupted reads are made again
  };
  for (const Case& c : cases) {
    ClearLibrary();
    ReadHook hook;
    ReadHook::g_failAt = c.failAt;
    ReadHook::g_error = c.error;
    LibraryCalls.read = [](int fd, void* data, std::size_t size) -> ssize_t {
      if (++ReadHook::g_reads == ReadHook::g_failAt) return errno = ReadHook::g_error, -1;
      return ::read(fd, data, size);
    };
    int result = LoadLibraryFile(0, dir / "big.5RW");
    if (c.result < 0) {
      EXPECT_GT(result, 100) << c.failAt;
      EXPECT_GT(LibraryProgramCount(), 100) << "what was read before stays";
    } else {
      EXPECT_EQ(result, c.result) << c.failAt;
    }
    EXPECT_EQ(LastLoadReason(), c.reason) << c.failAt;
  }
  EXPECT_EQ(LibraryProgramCount(), 400);
  ClearLibrary();
}

// Files are read up to LibraryReadLimit bytes; what lies beyond is never read.
TEST(ReaderFile, ALongerFileIsReadUpToTheLimit) {
  TempDir dir;
  std::string text = LibraryOf(3);  // ends in ".End\r\n"
  std::size_t endsAt = text.size() - 2;  // just after ".End"
  WriteWholeFile(dir / "lib.5RW", text + std::string(100000, 'x'));
  struct Case {
    std::size_t limit;
    int result, reason;
  } cases[] = {
      {endsAt, 0, 0},                    // "End" is the last byte read
      {endsAt + 1, 0, 0},
      {endsAt - 1, 29, kFileTooLarge},  // ".En" at the limit: the load stops in its line
      {10, 1, kFileTooLarge},           // in the header
  };
  for (const Case& c : cases) {
    ClearLibrary();
    LibraryReadLimit = c.limit;
    EXPECT_EQ(LoadLibraryFile(0, dir / "lib.5RW"), c.result) << c.limit;
    EXPECT_EQ(LastLoadReason(), c.reason) << c.limit;
  }
  LibraryReadLimit = kLibraryReadLimit;
  ClearLibrary();
}

// Garbage must end in a line-numbered error, streamed, whatever it holds.
TEST(ReaderGarbage, FiftyMegabytesOfRandomBytesFailWithTheLineCount) {
  ClearLibrary();
  std::mt19937 random(5);
  std::string text(50u << 20, '\0');
  int lineFeeds = 0;
  for (char& c : text) {
    c = static_cast<char>(random() % 251);  // no hash marks
    if (c == '#') c = '$';
    if (c == '\n') ++lineFeeds;
  }
  if (text[0] == '\n') --lineFeeds;
  text[0] = 'x';  // no record can start behind the marker
  TempDir dir;
  WriteWholeFile(dir / "garbage.5RW", text);
  EXPECT_EQ(LoadLibraryFile(0, dir / "garbage.5RW"), lineFeeds + 1);
  EXPECT_EQ(LoadLibraryText(0, kBegin + text), 3);
  EXPECT_EQ(LibraryProgramCount(), 0);
}

}  // namespace
