// The library file writer: exact layout, round trips, backups and failed saves.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "library/libfile.h"
#include "library/model.h"
#include "tests/library/files.h"
#include "tests/support/msgbox_script.h"

namespace {

const std::string kHeader =
    "This file was created using the Quavelle version 1.02\r\n"
    "Korg 05R/W program library. Everything below the marker is read back; keep it intact.\r\n"
    "\r\n## BEGIN ##\r\n";

ProgramParams Ramp(int start, int step) {
  ProgramParams p;
  for (int i = 0; i < kParamBytes; ++i) p[i] = static_cast<std::uint8_t>(start + step * i);
  return p;
}

// Every group with its programs, all fields and all bytes, for comparing two libraries.
std::string Snapshot() {
  std::string out;
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) {
    out += "<" + g->name + ">";
    for (const LibraryEntry& e : g->entries)
      out += "[" + e.name + "|" + e.comment + "|" + std::string(e.params.begin(), e.params.end()) + "]";
  }
  return out;
}

void StoreSmallLibrary() {
  ProgramParams ramp = Ramp(0, 1), ab, down = Ramp(255, -1);
  ab.fill(0xAB);
  StoreProgram("Keys", "Piano", ramp.data(), "Bright grand");
  StoreProgram("Keys", "E.Piano  ", ab.data(), "");
  EnsureGroup("Empty");
  StoreProgram("Bass", "Sub", down.data(), "d\xe9j\xe0 vu");
}

class Writer : public ::testing::Test {
 protected:
  void SetUp() override { ClearLibrary(); }
  void TearDown() override {
    ClearLibrary();
    LibraryCalls = kSystemFileCalls;
  }
  int Save(const std::string& path) { return SaveLibraryFile(0, path, BackupFileName(path)); }
  MessageBoxScript boxes;
  TempDir dir;
};

TEST_F(Writer, WritesTheFixedLayoutByteForByte) {
  StoreSmallLibrary();
  ASSERT_EQ(Save(dir / "small.5RW"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "small.5RW"),
            ReadWholeFile(std::string(QUAVELLE_TEST_DATA) + "/library_layout.5RW"));
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Writer, OneEmptyGroupIsTheHeaderAGroupRecordAndEnd) {
  EnsureGroup("Nothing");
  ASSERT_EQ(Save(dir / "e.5RW"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "e.5RW"), kHeader + ".PGrp :Nothing\r\n\r\n.End\r\n");
}

TEST_F(Writer, AllZeroParametersGiveFourLinesOfZeros) {
  ProgramParams zero{};
  StoreProgram("G", "Init", zero.data(), "");
  ASSERT_EQ(Save(dir / "z.5RW"), 0);
  std::string zeros = std::string(78, '0') + "\r\n" + std::string(78, '0') + "\r\n" +
                      std::string(78, '0') + "\r\n" + std::string(76, '0') + "\r\n";
  EXPECT_EQ(ReadWholeFile(dir / "z.5RW"),
            kHeader + ".Prg :Init\r\n:G\r\n:\r\n" + zeros + "\r\n.End\r\n");
}

// What the writer writes must read back as the same library, whatever bytes the names hold: the
// stored form of names and comments is also the form the reader gives back.
TEST_F(Writer, GeneratedLibraryReadsBackTheSame) {
  for (int g = 0; g < 6; ++g) {
    std::string group = g == 0 ? std::string("Full length grp") + char('A' + g) : "Group " + std::to_string(g);
    if (g % 3 == 2) {
      EnsureGroup(group);  // empty groups between full ones
      continue;
    }
    for (int p = 0; p < 20; ++p) {
      std::string name = p == 0 ? "TenLetters" : "P" + std::to_string(p);
      std::string comment = p == 1 ? std::string(40, 'c') : "all bytes " + std::to_string(p);
      if (p == 2) name = "Ctl\r\n\x01\t";  // control bytes: stored as blanks, then trimmed
      if (p == 3) comment = "\xff\x80 high bytes\x7f";
      StoreProgram(group, name, Ramp(p * 154 + g, 1).data(), comment);
    }
  }
  StoreProgram("Trail  ", "Blank   ", Ramp(7, 3).data(), "comment   ");
  std::string before = Snapshot();
  ASSERT_EQ(Save(dir / "round.5RW"), 0);
  ClearLibrary();
  ASSERT_EQ(LoadLibraryFile(0, dir / "round.5RW"), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST(BackupName, CutsAtTheLastFullStopOfTheFileName) {
  struct Case {
    std::string path, backup;
  } cases[] = {
      {"C:\\LIB\\MY.SET.5RW", "C:\\LIB\\MY.SET.5r!"},
      {"/lib/MY.SET.5RW", "/lib/MY.SET.5r!"},
      {"/a.b/file", "/a.b/file.5r!"},  // a full stop in a directory name is not the extension
      {"SOUNDS", "SOUNDS.5r!"},
      {"sounds.5rw", "sounds.5r!"},
      {"/x/.5RW", "/x/.5r!"},
      {"X.5r!", "X.5r!"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupFileName(c.path), c.backup) << c.path;
}

TEST_F(Writer, SavingOverAFileKeepsThePreviousVersionAsBackup) {
  std::string path = dir / "SOUNDS.5RW";
  WriteWholeFile(dir / "SOUNDS.5r!", "oldest");
  WriteWholeFile(path, "previous");
  EnsureGroup("New");
  ASSERT_EQ(Save(path), 0);
  EXPECT_EQ(ReadWholeFile(dir / "SOUNDS.5r!"), "previous");
  EXPECT_EQ(ReadWholeFile(path), kHeader + ".PGrp :New\r\n\r\n.End\r\n");
  ASSERT_EQ(Save(path), 0);
  EXPECT_EQ(ReadWholeFile(dir / "SOUNDS.5r!"), kHeader + ".PGrp :New\r\n\r\n.End\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2);
}

// Saving as the backup's own name deleted the file being written.
TEST_F(Writer, SavingUnderTheBackupNameItselfWritesTheFile) {
  std::string path = dir / "X.5r!";
  WriteWholeFile(path, "old");
  EnsureGroup("G");
  ASSERT_EQ(SaveLibraryFile(0, path, BackupFileName(path)), 0);
  EXPECT_EQ(ReadWholeFile(path), kHeader + ".PGrp :G\r\n\r\n.End\r\n");
}

// Paths were cut at 128 characters, so long paths saved and opened the wrong file.
TEST_F(Writer, LongPathsAreUsedWhole) {
  std::string sub = dir.path;
  for (int i = 0; i < 6; ++i) sub += "/" + std::string(40, char('a' + i));
  std::filesystem::create_directories(sub);
  std::string path = sub + "/" + std::string(200, 'n') + ".5RW";
  ASSERT_GT(path.size(), 400u);
  EnsureGroup("Deep");
  ASSERT_EQ(Save(path), 0);
  ClearLibrary();
  EXPECT_EQ(LoadLibraryFile(0, path), 0);
  EXPECT_NE(FindGroup("Deep"), nullptr);
}

ssize_t OneByteAtATime(int fd, const void* data, std::size_t) { return ::write(fd, data, 1); }

TEST_F(Writer, ShortWritesAreContinued) {
  StoreSmallLibrary();
  LibraryCalls.write = OneByteAtATime;
  ASSERT_EQ(Save(dir / "small.5RW"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "small.5RW"),
            ReadWholeFile(std::string(QUAVELLE_TEST_DATA) + "/library_layout.5RW"));
}

// Failures to write went unnoticed after the old file had already been moved away.
void ExpectFailedSaveKeptTheFile(const MessageBoxScript& boxes, const TempDir& dir,
                                 const std::string& reason) {
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Save File");
  EXPECT_EQ(boxes.calls[0].style, unsigned{MB_OK | MB_ICONEXCLAMATION});
  EXPECT_NE(boxes.calls[0].text.find(dir / "SOUNDS.5RW"), std::string::npos) << boxes.calls[0].text;
  EXPECT_NE(boxes.calls[0].text.find(reason), std::string::npos) << boxes.calls[0].text;
  EXPECT_EQ(ReadWholeFile(dir / "SOUNDS.5RW"), "previous version");
  EXPECT_EQ(ReadWholeFile(dir / "SOUNDS.5r!"), "older backup");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2);
}

ssize_t FailAfterAFewBytes(int fd, const void* data, std::size_t size) {
  static int calls = 0;
  if (++calls % 2 == 0) {
    errno = EIO;
    return -1;
  }
  return ::write(fd, data, size < 10 ? size : 10);
}

TEST_F(Writer, AFailingWriteLeavesTheOldFileAndBackup) {
  WriteWholeFile(dir / "SOUNDS.5RW", "previous version");
  WriteWholeFile(dir / "SOUNDS.5r!", "older backup");
  StoreSmallLibrary();
  LibraryCalls.write = FailAfterAFewBytes;
  EXPECT_EQ(Save(dir / "SOUNDS.5RW"), -1);
  ExpectFailedSaveKeptTheFile(boxes, dir, "Input/output error");
}

// A tiny tmpfs mounted over the test's directory; needs the right to mount (root in CI).
struct SmallDisk {
  explicit SmallDisk(const std::string& where) : path(where) {
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  bool ReadOnly() { return mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k") == 0; }
  std::string path;
  bool mounted = false;
};

TEST_F(Writer, AFullDiskLeavesTheOldFileAndBackup) {
  SmallDisk disk(dir.path);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteWholeFile(dir / "SOUNDS.5RW", "previous version");
  WriteWholeFile(dir / "SOUNDS.5r!", "older backup");
  for (int i = 0; i < 100; ++i) StoreProgram("G", std::to_string(i), Ramp(i, 1).data(), "");
  EXPECT_EQ(Save(dir / "SOUNDS.5RW"), -1);
  ExpectFailedSaveKeptTheFile(boxes, dir, "No space left on device");
}

TEST_F(Writer, AReadOnlyDirectoryLeavesTheOldFileAndBackup) {
  SmallDisk disk(dir.path);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteWholeFile(dir / "SOUNDS.5RW", "previous version");
  WriteWholeFile(dir / "SOUNDS.5r!", "older backup");
  ASSERT_TRUE(disk.ReadOnly());
  EnsureGroup("G");
  EXPECT_EQ(Save(dir / "SOUNDS.5RW"), -1);
  ExpectFailedSaveKeptTheFile(boxes, dir, "Read-only file system");
}

}  // namespace
