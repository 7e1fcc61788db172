// Program and settings directories and the single-instance lock.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/quavelle-system-XXXXXX";
  return mkdtemp(tmpl);
}

TEST(System, ProgramDirectoryHoldsTheExecutable) {
  std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "test_platform_headless"));
}

TEST(System, SettingsDirectoryIsCreatedUnderXdgConfigHome) {
  std::string tmp = TempDir();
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
  close(other);
  EXPECT_EQ(AcquireInstanceLock(), 1);
  EXPECT_EQ(AcquireInstanceLock(), 1);  // the holder asking again
  other = open((tmp + "/quavelle.lock").c_str(), O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  std::filesystem::remove_all(tmp);
}

}  // namespace
