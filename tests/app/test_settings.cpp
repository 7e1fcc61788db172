// The settings file: reading hand-edited and damaged files, writing it whole, reporting failures.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "library/filecmds.h"
#include "link/bankrun.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"

namespace {
const std::string kDefaultText = "0 0 0 0 19 32 38 16 56 0 393 640 87 128 75";

using SettingsTest = HeadlessShellTest;

TEST_F(SettingsTest, DamagedFilesKeepTheValuesAfterTheFirstBadOne) {
  struct Case {
    const char* name;
    std::string file;
    std::string expected;  // the fifteen values after reading, as the file would hold them
  } cases[] = {
      {"empty", "", kDefaultText},
      {"port only", "3", "3 0 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"all fifteen", "1 2 3 4 5 6 7 8 9 10 11 12 13 -5 -7", "1 2 3 4 5 6 7 8 9 10 11 12 13 -5 -7"},
      {"more than fifteen", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
      {"line ends and tabs", "\r\n4\t10 \n 20\r\n", "4 10 20 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"text in the middle", "2 10 20 abc 5 6", "2 10 20 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"letters after a number", "3x 7", "3 0 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"16-bit limits", "1 -32768 32767", "1 -32768 32767 0 19 32 38 16 56 0 393 640 87 128 75"},
      // A value outside 16 bits counts as unreadable: it and those after it keep their values.
      {"above 16 bits", "2 40000 5", "2 0 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"below 16 bits", "2 5 -32769 5", "2 5 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"beyond a long", "1 99999999999999999999999 5", "1 0 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      // A port the program does not know becomes "none chosen", so the port question comes back.
      {"port 9", "9 1 2", "0 1 2 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"port -1", "-1", kDefaultText},
      {"port 65541 wraps to 5 in 16 bits", "65541", kDefaultText},
      {"MIDI driver", "5", "5 0 0 0 19 32 38 16 56 0 393 640 87 128 75"},
      {"binary garbage", std::string("\xff\x00\x01 7", 5), kDefaultText},
      {"lone minus sign", "- 3", kDefaultText},
  };
  for (const Case& c : cases) {
    ResetSettings();
    WriteSettingsFile(c.file);
    ReadSettings();
    EXPECT_EQ(FormatSettings(Settings), c.expected) << c.name;
    EXPECT_EQ(ReadFile(SettingsFile()), c.file) << c.name << ": reading never writes an existing file";
  }
}

TEST_F(SettingsTest, MissingFileIsWrittenWithTheDefaults) {
  MessageBoxScript boxes;
  ReadSettings();
  EXPECT_EQ(ReadFile(SettingsFile()), kDefaultText);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(SettingsTest, WrittenValuesReadBack) {
  for (int i = 0; i < kSettingCount; ++i) Settings[i] = int16_t(i * 1000 - 7000);
  SynthPort = 4;
  ASSERT_EQ(WriteSettings(), 0);
  std::string written = ReadFile(SettingsFile());
  EXPECT_EQ(written, FormatSettings(Settings));
  EXPECT_EQ(written.find('\n'), std::string::npos);
  SettingValues saved = Settings;
  ResetSettings();
  ReadSettings();
  EXPECT_EQ(Settings, saved);
}

// The backup switch lives in the program's own state file, beside 05RA.INI, which keeps its format.
TEST_F(SettingsTest, TheBackupSwitchIsKeptInTheProgramsOwnStateFile) {
  struct Case {
    const char* file;
    bool before, after;
  } cases[] = {{"backup=0\n", true, false}, {"backup=1\n", false, true}, {"backup=yes\n", true, true},
               {"backup=\n", false, false}, {"folder=/x\n", false, false}, {"backup=0", true, false}};
  for (const Case& c : cases) {
    BackupBeforeWrite = c.before;
    ParseProgramState(c.file);
    EXPECT_EQ(BackupBeforeWrite, c.after) << c.file;
  }
  ResetSettings();
  EXPECT_TRUE(BackupBeforeWrite) << "on by default";
  BackupBeforeWrite = false;
  ASSERT_EQ(WriteSettings(), 0);
  EXPECT_EQ(ReadFile(ProgramStatePath()), "backup=0\n");
  EXPECT_EQ(ReadFile(SettingsFile()), kDefaultText);
  ResetSettings();
  ReadSettings();
  EXPECT_FALSE(BackupBeforeWrite);
}

// A settings file that cannot be written was silently dropped; now it is reported, once per run.
TEST_F(SettingsTest, UnwritableFileIsReportedOnce) {
  // A directory where the file should be: the new content cannot take its place.
  std::filesystem::create_directories(SettingsFile() + "/blocked");
  MessageBoxScript boxes;
  ReadSettings();  // cannot open the file, tries to write it
  EXPECT_EQ(WriteSettings(), -1);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Settings");
  EXPECT_EQ(boxes.calls[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile() + ".new")) << "no temporary file left behind";
}

// A write that failed halfway left a cut-off settings file; the old file now stays whole.
TEST_F(SettingsTest, FailedWriteLeavesTheOldFileWhole) {
  WriteSettingsFile("3 1 2 3");
  std::filesystem::create_directories(SettingsFile() + ".new");  // the temporary file cannot be made
  MessageBoxScript boxes;
  SynthPort = 1;
  EXPECT_EQ(WriteSettings(), -1);
  EXPECT_EQ(ReadFile(SettingsFile()), "3 1 2 3");
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(SettingsTest, NoSettingsDirectoryIsReported) {
  std::ofstream(root + "/plainfile") << "x";
  setenv("XDG_CONFIG_HOME", (root + "/plainfile").c_str(), 1);  // a file, so no directory inside it
  MessageBoxScript boxes;
  ReadSettings();
  EXPECT_EQ(FormatSettings(Settings), kDefaultText);
  EXPECT_EQ(boxes.calls.size(), 1u);
}
// A settings file kept as a link to the user's dotfiles was replaced by a plain file on every exit.
TEST_F(SettingsTest, ALinkedSettingsFileIsWrittenWhereItPointsAndStaysALink) {
  std::filesystem::create_directories(root + "/config/quavelle");
  std::filesystem::create_directories(root + "/dotfiles");
  std::ofstream(root + "/dotfiles/05RA.INI") << "3";
  std::filesystem::create_symlink(root + "/dotfiles/05RA.INI", SettingsFile());
  ReadSettings();
  Settings[kMainLeft] = 77;
  ASSERT_EQ(WriteSettings(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile()));
  EXPECT_EQ(ReadFile(root + "/dotfiles/05RA.INI"), "3 0 0 0 19 32 38 16 56 0 393 640 87 77 75");
}

// quavelle.conf: the MIDI port names read back as written, whatever they hold; an empty value is
// left out and reads back empty.
TEST_F(SettingsTest, TheProgramsOwnStateReadsBackAsWritten) {
  struct Case {
    const char* name;
    std::string folder, in, out;
    std::string text;
  } cases[] = {
      {"nothing chosen", "", "", "", ""},
      {"ports only", "", "05RW-emulator:midi_out", "05RW-emulator:midi_in",
       "midi-in=05RW-emulator:midi_out\nmidi-out=05RW-emulator:midi_in\n"},
      {"names with blanks and signs", "/home/a b", "USB MIDI: Port 1 = A 20:0", " x",
       "folder=/home/a b\nmidi-in=USB MIDI: Port 1 = A 20:0\nmidi-out= x\n"},
      {"only the output", "", "", "synth:in", "midi-out=synth:in\n"},
  };
  for (const Case& c : cases) {
    FileDialogFolder = c.folder, MidiInputPortName = c.in, MidiOutputPortName = c.out;
    EXPECT_EQ(FormatProgramState(), c.text) << c.name;
    ResetSettings();
    ParseProgramState(c.text);
    EXPECT_EQ(FileDialogFolder, c.folder) << c.name;
    EXPECT_EQ(MidiInputPortName, c.in) << c.name;
    EXPECT_EQ(MidiOutputPortName, c.out) << c.name;
  }
  ResetSettings();
  ParseProgramState("midi=x\nmidi-in\nnewer-key=y\nmidi-out=a=b\n");  // unknown and broken lines skipped
  EXPECT_EQ(MidiInputPortName, "");
  EXPECT_EQ(MidiOutputPortName, "a=b");
}

// A settings file linked to /dev/zero grew the program to 2 GB at start-up; a FIFO blocked it.
TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsNotRead) {
  std::filesystem::create_directories(root + "/config/quavelle");
  std::filesystem::create_symlink("/dev/zero", SettingsFile());
  std::string text;
  alarm(20);  // a read that blocks or never ends fails the test instead of hanging it
  EXPECT_EQ(ReadWholeFile(SettingsFile(), text), -1);
  ReadSettings();
  EXPECT_EQ(FormatSettings(Settings), kDefaultText);
  std::filesystem::remove(SettingsFile());
  ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(SettingsFile(), text), -1);
  alarm(0);
  EXPECT_TRUE(text.empty());
  std::filesystem::remove(SettingsFile());
  WriteSettingsFile(std::string("3 1 2") + std::string(3 << 20, ' ') + "4");
  EXPECT_EQ(ReadWholeFile(SettingsFile(), text), 0);
  EXPECT_EQ(text.size(), std::size_t{1} << 20) << "only the first megabyte of a small file is read";
}
}  // namespace
