// Program and settings directories, the single-instance lock, and bounded reads of regular files.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the platform layer against a real Linux file system, with a fresh directory under /tmp
// for each test that writes files. The directory and lock tests first point environment variables
// at that directory, since the calls they check take no path. The file tests compare a result
// code, the text read and a reason, which is either an errno value or one of the program's own
// codes.
std::string TempDir() {
  char tmpl[] = "/tmp/quavelle-system-XXXXXX";
  return mkdtemp(tmpl);
}

TEST(System, ProgramDirectoryHoldsTheExecutable) {
  std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // The trailing slash lets a file name be appended directly. This line also ties the test to an
  // executable of exactly this name.
  EXPECT_TRUE(std::filesystem::exists(dir + "test_platform_headless"));
}

TEST(System, SettingsDirectoryIsCreatedUnderXdgConfigHome) {
  std::string tmp = TempDir();
  // Neither "deeper" nor "config" exists yet, so the call has to create the missing parents too.
  setenv("XDG_CONFIG_HOME", (tmp + "/deeper/config").c_str(), 1);
  EXPECT_EQ(SettingsDirectory(), tmp + "/deeper/config/quavelle/");
  EXPECT_TRUE(std::filesystem::is_directory(tmp + "/deeper/config/quavelle"));
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", tmp.c_str(), 1);
  EXPECT_EQ(SettingsDirectory(), tmp + "/.config/quavelle/");
  std::filesystem::remove_all(tmp);
}

TEST(System, SecondInstanceFindsTheLockTaken) {
  std::string tmp = TempDir();
  setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
  // Another instance: its own open file description holding the lock.
  int other = open((tmp + "/quavelle.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(AcquireInstanceLock(), 0);
  // Closing the only descriptor of that open file description drops its flock, so the next attempt
  // can succeed.
  close(other);
  EXPECT_EQ(AcquireInstanceLock(), 1);
  EXPECT_EQ(AcquireInstanceLock(), 1);  // the holder asking again
  other = open((tmp + "/quavelle.lock").c_str(), O_RDWR);
  // A fresh open conflicts even within one process, which proves that asking twice did not release
  // the lock.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  std::filesystem::remove_all(tmp);
}

// A settings file linked to /dev/zero grew the program to 2 GB; a FIFO blocked it at start-up.
TEST(System, OnlyRegularFilesAreReadAndNoMoreThanTheBound) {
  std::string tmp = TempDir();
  std::ofstream(tmp + "/ten") << "0123456789";
  std::ofstream(tmp + "/empty");
  ASSERT_EQ(mkfifo((tmp + "/pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", tmp + "/zero");
  std::filesystem::create_symlink("ten", tmp + "/toten");
  struct Case {
    std::string path;
    std::size_t max;
    int result;
    std::string text;
    int reason;
  } cases[] = {
      {tmp + "/ten", 100, kFileWhole, "0123456789", 0},
      {tmp + "/ten", 10, kFileWhole, "0123456789", 0},  // exactly the bound
      {tmp + "/ten", 9, kFileCut, "012345678", 0},      // one byte over: only the bound is read
      {tmp + "/ten", 0, kFileCut, "", 0},
      {tmp + "/empty", 0, kFileWhole, "", 0},
      {tmp + "/toten", 100, kFileWhole, "0123456789", 0},
      {tmp + "/pipe", 100, -1, "", kFileNotRegular},
      {tmp + "/zero", 100, -1, "", kFileNotRegular},
      {"/dev/zero", 100, -1, "", kFileNotRegular},
      {tmp, 100, -1, "", kFileNotRegular},
      {tmp + "/missing", 100, -1, "", ENOENT},
      {tmp + "/ten/below", 100, -1, "", ENOTDIR},
  };
  alarm(20);  // a read that blocks ends the test instead of hanging it
  for (const Case& c : cases) {
    // Filled beforehand so that the failing cases, which expect an empty text, show that old
    // contents are cleared.
    std::string text = "before";
    int reason = 12345;
    EXPECT_EQ(ReadRegularFile(c.path, c.max, text, &reason), c.result) << c.path << " " << c.max;
    EXPECT_EQ(text, c.text) << c.path;
    if (c.result < 0) {
      EXPECT_EQ(reason, c.reason) << c.path;
    }
  }
  int reason = 0;
  EXPECT_EQ(OpenRegularFile(tmp + "/pipe", &reason), -1);
  EXPECT_EQ(reason, kFileNotRegular);
  int fd = OpenRegularFile(tmp + "/toten", &reason);
  ASSERT_GE(fd, 0);
  char c;
  EXPECT_EQ(read(fd, &c, 1), 1);
  // The descriptor must come back in blocking mode, whatever flags were used to open it.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "a regular file is read as usual";
  close(fd);
  // Cancels the pending SIGALRM, which would otherwise end the process during a later test.
  alarm(0);
  std::filesystem::remove_all(tmp);
}

// Both kinds of reason share one int, and zero, meaning no failure, gives an empty text.
TEST(System, ReasonsReadAsText) {
  EXPECT_EQ(FileReasonText(ENOENT), "No such file or directory");
  EXPECT_EQ(FileReasonText(kFileNotRegular), "Not a regular file");
  EXPECT_EQ(FileReasonText(kFileTooLarge), "Too large to be read");
  EXPECT_EQ(FileReasonText(0), "");
}

}  // namespace
