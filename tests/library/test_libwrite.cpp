// The library file writer: exact layout, round trips, backups, links, refused paths, temporaries
// left by killed saves, and failed saves.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// A save through a link replaced the link by a regular file and left the real library old.
TEST_F(Writer, SavingThroughSymbolicLinksWritesTheFileTheyName) {
  std::filesystem::create_directory(dir / "real");
  WriteWholeFile(dir / "real/MY.SET.5RW", "previous");
  std::filesystem::create_symlink("real/MY.SET.5RW", dir / "first.5RW");  // relative to its directory
  std::filesystem::create_symlink(dir / "first.5RW", dir / "second.5RW");
  EnsureGroup("G");
  ASSERT_EQ(Save(dir / "second.5RW"), 0);
  EXPECT_EQ(ReadWholeFile(dir / "real/MY.SET.5RW"), kHeader + ".PGrp :G\r\n\r\n.End\r\n");
  EXPECT_EQ(ReadWholeFile(dir / "real/MY.SET.5r!"), "previous");  // the backup beside the file
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "first.5RW"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "second.5RW"));
  EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"first.5RW", "real", "second.5RW"}));
  EXPECT_EQ(Names(dir / "real"), (std::vector<std::string>{"MY.SET.5RW", "MY.SET.5r!"}));

  // A link to a file not made yet: the file is made, the link stays.
  std::filesystem::create_symlink("real/NEW.5RW", dir / "new.5RW");
  ASSERT_EQ(Save(dir / "new.5RW"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "new.5RW"));
  EXPECT_EQ(ReadWholeFile(dir / "real/NEW.5RW"), kHeader + ".PGrp :G\r\n\r\n.End\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "real/NEW.5r!"));
  EXPECT_TRUE(boxes.calls.empty());
}

// A directory at the library's path was renamed to the backup name and the library written beside.
TEST_F(Writer, ANonRegularFileAtThePathIsRefusedAndNeverMoved) {
  std::filesystem::create_directory(dir / "folder.5RW");
  ASSERT_EQ(mkfifo((dir / "pipe.5RW").c_str(), 0600), 0);
  std::filesystem::create_symlink("folder.5RW", dir / "tofolder.5RW");
  std::filesystem::create_symlink("/dev/null", dir / "null.5RW");
  std::filesystem::create_symlink("loop.5RW", dir / "loop.5RW");
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"folder.5RW", "Not a regular file"},
      {"pipe.5RW", "Not a regular file"},
      {"tofolder.5RW", "Not a regular file"},
      {"null.5RW", "Not a regular file"},
      {"loop.5RW", "Too many levels of symbolic links"},
  };
  EnsureGroup("G");
  for (const Case& c : cases) {
    std::vector<std::string> before = Names(dir.path);
    WriteWholeFile(BackupFileName(dir / c.name), "older backup");
    EXPECT_EQ(Save(dir / c.name), -1) << c.name;
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "The file '" + dir / c.name + "' could not be saved: " + c.reason +
                                       ".\nNo file was written.");
    EXPECT_EQ(ReadWholeFile(BackupFileName(dir / c.name)), "older backup") << c.name;
    std::filesystem::remove(BackupFileName(dir / c.name));
    EXPECT_EQ(Names(dir.path), before) << c.name << ": something was moved or left";
    boxes.calls.clear();
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.5RW"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.5RW"));
}

// A kill between the steps of a save left hidden temporaries that nothing ever removed.
TEST_F(Writer, TemporariesLeftBehindAreRemovedByTheNextSaveOfTheSameLibraryOnly) {
  const std::vector<std::string> others = {
      ".quavelle-save-A.5RW-abc12",       // five random characters
      ".quavelle-save-A.5RW-abc1234",     // seven
      ".quavelle-save-A.5RW-ab-123",      // not one of the random characters
      ".quavelle-save-A.5RW-x-abc123",    // a temporary of the library "A.5RW-x"
      ".quavelle-save-B.5RW-abc123",      // of another library
      ".quavelle-save-A.5R-abc123",       // of another library
      ".quavelle-save-abc123",            // an older program's, whose library is unknown
      "A.5RW-abc123",
  };
  for (const std::string& name : others) WriteWholeFile(dir / name, "keep");
  WriteWholeFile(dir / ".quavelle-save-A.5RW-abc123", "left by a killed save");
  WriteWholeFile(dir / ".quavelle-save-A.5RW-ZZ9zz0", "left by another killed save");
  std::filesystem::create_directory(dir / ".quavelle-save-A.5RW-Dir123");  // not a file we made
  EnsureGroup("G");
  ASSERT_EQ(Save(dir / "A.5RW"), 0);
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {".quavelle-save-A.5RW-Dir123", "A.5RW"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path), expected);
  for (const std::string& name : others) EXPECT_EQ(ReadWholeFile(dir / name), "keep") << name;
}

// File names near the system's limit of 255 bytes made the temporary's name too long to create.
TEST_F(Writer, LongFileNamesGetTemporariesThatFitAndAreFoundAgain) {
  std::string path = dir / (std::string(245, 'n') + ".5RW");
  WriteWholeFile(path, "previous");
  EnsureGroup("G");
  // A save that dies after writing its temporary: the final rename and every removal fail.
  LibraryCalls.rename = [](const char*, const char*) { return errno = EIO, -1; };
  LibraryCalls.unlink = [](const char*) { return errno = EIO, -1; };
  EXPECT_EQ(Save(path), -1);
  LibraryCalls = kSystemFileCalls;
  EXPECT_EQ(Names(dir.path).size(), 3u) << "the file, the new temporary and the second name";
  boxes.calls.clear();
  ASSERT_EQ(Save(path), 0);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(ReadWholeFile(BackupFileName(path)), "previous");
  EXPECT_EQ(Names(dir.path).size(), 2u) << "the temporaries of the failed save were removed";
}

// Where the file system refuses hard links the backup is a copy, with the old file's permissions.
TEST_F(Writer, WhereLinksAreRefusedTheBackupIsACopy) {
  std::string path = dir / "SOUNDS.5RW";
  std::string old(200000, 'o');  // several reads and writes
  WriteWholeFile(path, old);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteWholeFile(dir / "SOUNDS.5r!", "older backup");
  LibraryCalls.link = [](const char*, const char*) { return errno = EPERM, -1; };
  StoreSmallLibrary();
  ASSERT_EQ(Save(path), 0);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(ReadWholeFile(dir / "SOUNDS.5r!"), old);
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(std::string(QUAVELLE_TEST_DATA) + "/library_layout.5RW"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the new file keeps the old one's permissions";
  ASSERT_EQ(stat((dir / "SOUNDS.5r!").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"SOUNDS.5RW", "SOUNDS.5r!"}));
}

// Every byte value at every place of the block comes out as its two upper-case digits, with the
// checksum in front and the line ends after 78, 156 and 234 digits.
TEST_F(Writer, EveryByteValueAtEveryPlaceIsItsTwoDigits) {
  for (int shift = 0; shift < 256; shift += 37) {
    ClearLibrary();
    ProgramParams p;
    std::uint8_t sum = 0;
    for (int i = 0; i < kParamBytes; ++i) sum ^= p[i] = static_cast<std::uint8_t>(i * 101 + shift);
    StoreProgram("G", "P", p.data(), "");
    char digits[2 * kParamBytes + 3];
    std::snprintf(digits, 3, "%02X", sum);
    for (int i = 0; i < kParamBytes; ++i) std::snprintf(digits + 2 + 2 * i, 3, "%02X", p[i]);
    std::string all(digits, 2 + 2 * kParamBytes);
    std::string block = all.substr(0, 78) + "\r\n" + all.substr(78, 78) + "\r\n" + all.substr(156, 78) + "\r\n" +
                        all.substr(234) + "\r\n\r\n";
    std::string text = LibraryFileText();
    EXPECT_NE(text.find(":G\r\n:\r\n" + block + ".End"), std::string::npos) << shift;
    EXPECT_EQ(ParamsChecksum(p.data()), sum);
  }
  ClearLibrary();
}

TEST_F(Writer, TheTextInMemoryIsTheFileOnDisk) {
  StoreSmallLibrary();
  EXPECT_EQ(LibraryFileText(), ReadWholeFile(std::string(QUAVELLE_TEST_DATA) + "/library_layout.5RW"));
}

}  // namespace
