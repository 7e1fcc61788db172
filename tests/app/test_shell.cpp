// The shell end to end on the headless platform: start-up, the main window, its commands and
// enabling rules, the exit questions, the Options and About dialogs and the manual viewer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "library/filecmds.h"
#include "platform/system.h"
#include "resources/resources.h"
#include "shell_fixture.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator.h"

namespace {
const char* const kPortMessage =
    "Not able to open COM port. COM port may already be occupied. Check settings in Special|Port menu.";

std::string Text(Window w, int id) { return GetControlText(w, id); }
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The two version lines of the About box, opened from the Help menu.
std::vector<std::string> AboutLines() {
  std::vector<std::string> lines;
  HeadlessOnDialog("About", [&](Window w) {
    lines = {Text(w, kIdVersionLine1), Text(w, kIdVersionLine2)};
    HeadlessPress(w, IDOK);
  });
  HeadlessChooseMenu(MainWindow, kMenuAbout);
  return lines;
}

class AppTest : public HeadlessShellTest {
 protected:
  void TearDown() override {
    StopSynthEmulator();
    HeadlessShellTest::TearDown();
  }
  // Starts the emulator and points COM3 at it.
  void StartEmulator(const EmulatorFaults& faults = {}) {
    ASSERT_EQ(StartSynthEmulator(), 0);
    SetSynthEmulatorFaults(faults);
    setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
  }
  // Starts with a chosen port (no first-run question) and a library with one program.
  void StartWithChangedLibrary() {
    WriteSettingsFile("0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
    SynthPort = 0;
    HeadlessAlwaysOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
    ASSERT_EQ(StartShell(), 0);
    ProgramParams params{};
    StoreProgram("Pads", "Warm", params.data(), "soft");
    Library.isChanged = true;
  }
};

TEST_F(AppTest, FirstStartWritesDefaultsAndAsksForThePortWithCom2) {
  MessageBoxScript boxes;
  std::string fileAtQuestion;
  int com2Checked = -1;
  HeadlessOnDialog("Options", [&](Window w) {
    fileAtQuestion = ReadFile(SettingsFile());
    com2Checked = IsButtonChecked(w, kIdCom2);
    HeadlessPress(w, IDOK);
  });
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(fileAtQuestion, "0 0 0 0 19 32 38 16 56 0 393 640 87 128 75");
  EXPECT_EQ(com2Checked, 1);
  EXPECT_EQ(HeadlessDialogsOpened(), std::vector<std::string>{"Options"});
  EXPECT_EQ(SynthPort, 2);
  // COM2 names a device that does not exist here: one message, and the program runs on.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.calls[0].text), kPortMessage);
  EXPECT_TRUE(IsWindowVisible(MainWindow));
  EXPECT_TRUE(LoopRunning);
  // No query ran at start-up: the About box shows 0 and 0.
  EXPECT_EQ(AboutLines(), (std::vector<std::string>{"05R/W software version 0;", "ROM version 0"}));
}

TEST_F(AppTest, CancelledFirstQuestionKeepsCom2ForTheNextStart) {
  MessageBoxScript boxes;
  HeadlessOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
  ASSERT_EQ(StartShell(), 0);
  EXPECT_TRUE(boxes.calls.empty()) << "nothing was opened";
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuExit), 0);
  EXPECT_FALSE(LoopRunning);
  StopShell();
  EXPECT_EQ(ReadFile(SettingsFile()).substr(0, 2), "2 ");
}

// The second instance is this test program started again as a child process, running only
// SecondInstance.Child, with the parent's directories in its environment.
TEST_F(AppTest, SecondInstanceRefusesAndLeavesTheSettingsAlone) {
  WriteSettingsFile("3 1 2");
  int fd = open((root + "/run/quavelle.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // the first instance
  std::string boxFile = root + "/boxes";
  setenv("QUAVELLE_TEST_SECOND_INSTANCE", boxFile.c_str(), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char filter[] = "--gtest_filter=SecondInstance.Child";
    char* argv[] = {const_cast<char*>("test_app"), filter, nullptr};
    execv("/proc/self/exe", argv);
    _exit(127);
  }
  unsetenv("QUAVELLE_TEST_SECOND_INSTANCE");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(boxFile), "Quavelle|This program is already running.|" +
                                   std::to_string(MB_OK | MB_ICONEXCLAMATION) + "\nport 0 window 0\n");
  EXPECT_EQ(ReadFile(SettingsFile()), "3 1 2");
}

// The child side of the test above; does nothing when run on its own.
TEST(SecondInstance, Child) {
  const char* boxFile = getenv("QUAVELLE_TEST_SECOND_INSTANCE");
  if (!boxFile) GTEST_SKIP() << "runs only as the child of SecondInstanceRefusesAndLeavesTheSettingsAlone";
  std::string path = boxFile;
  alarm(20);  // a child that does not refuse must not hang the test
  InitHeadlessPlatform();
  SetMessageBoxHandler([&](Window, const std::string& text, const std::string& title, unsigned style) {
    std::ofstream(path, std::ios::app) << title << "|" << text << "|" << style << "\n";
    return IDOK;
  });
  int code = WINMAIN();
  std::ofstream(path, std::ios::app) << "port " << SynthPort << " window " << MainWindow << "\n";
  _exit(code);
}

TEST_F(AppTest, StartAndShutdownAgainstTheEmulator) {
  StartEmulator();
  WriteSettingsFile("3 0 0 0 19 32 38 16 56 0 393 640 87 300 200");
  MessageBoxScript boxes;
  ASSERT_EQ(StartShell(), 0);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(HeadlessDialogsOpened().empty()) << "a chosen port asks nothing";
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  Rect r = GetWindowRect(MainWindow);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(AboutLines(), (std::vector<std::string>{"05R/W software version 2;", "ROM version 1"}));

  HeadlessMoveWindow(MainWindow, 250, 120);
  ClearEmulatorReceived();
  Window main = MainWindow;
  HeadlessPress(MainWindow, kIdExit);  // Exit
  EXPECT_FALSE(LoopRunning);
  EXPECT_FALSE(IsWindow(main));
  StopShell();
  // The emulator reads the line on its own thread; give it time to take the last bytes.
  for (int i = 0; i < 500 && EmulatorMode() != 2; ++i) usleep(10000);
  EXPECT_EQ(EmulatorMode(), 2) << "play mode at shutdown";
  EXPECT_EQ(ReadFile(SettingsFile()), "3 0 0 0 19 32 38 16 56 0 393 640 87 250 120");
}

TEST_F(AppTest, SilentSynthesizerShowsNoneConnected) {
  EmulatorFaults faults;
  faults.silent = true;
  StartEmulator(faults);
  WriteSettingsFile("3");
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the link's retry question
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(AboutLines(), (std::vector<std::string>{"", "No 05R/W connected"}));
}

TEST_F(AppTest, MainWindowPositionFollowsMovesButNotWhenMinimised) {
  StartEmulator();
  WriteSettingsFile("3");
  ASSERT_EQ(StartShell(), 0);
  HeadlessMoveWindow(MainWindow, 40, 60);
  EXPECT_EQ(Settings[kMainLeft], 40);
  EXPECT_EQ(Settings[kMainTop], 60);
  HeadlessMinimize(MainWindow, true);
  HeadlessMoveWindow(MainWindow, 400, 300);
  EXPECT_EQ(Settings[kMainLeft], 40);
  HeadlessMinimize(MainWindow, false);
  // A modal dialog moved about leaves the main window's position alone.
  HeadlessOnDialog("About", [](Window w) {
    HeadlessMoveWindow(w, 500, 500);
    HeadlessPress(w, IDOK);
  });
  HeadlessChooseMenu(MainWindow, kMenuAbout);
  EXPECT_EQ(Settings[kMainLeft], 40);
  EXPECT_EQ(Settings[kMainTop], 60);
}

// A hand-edited position far off every screen put the main window where nobody could reach it.
TEST_F(AppTest, PositionOffEveryScreenStillShowsTheWindow) {
  StartEmulator();
  // The desktop places a window whose frame leaves the screen's available area in its middle.
  struct Case {
    const char* position;
    bool asWritten;  // placed exactly there, else somewhere on the screen
  } cases[] = {{"100 50", true}, {"-5 -7", false}, {"-20000 30000", false}, {"32767 32767", false}};
  for (const Case& c : cases) {
    WriteSettingsFile(std::string("3 0 0 0 19 32 38 16 56 0 393 640 87 ") + c.position);
    ResetSettings();
    InitHeadlessPlatform();
    ASSERT_EQ(StartShell(), 0) << c.position;
    Rect r = GetWindowRect(MainWindow);
    if (c.asWritten) {
      EXPECT_EQ(std::to_string(r.left) + " " + std::to_string(r.top), c.position);
    } else {
      EXPECT_GE(r.left, 0) << c.position;
      EXPECT_GE(r.top, 0) << c.position;
      EXPECT_LE(r.right, 1024) << c.position;
      EXPECT_LE(r.bottom, 768) << c.position;
    }
    DestroyAllWindows();
    CloseSynthPort();
  }
}

// --- Enabling rules

// The items of each rule, with menu items marked; every other item is always enabled.
struct Item {
  int id;
  bool menu;
};
const Item kNeedPresent[] = {{kMenuSendPatch, true}, {kMenuEditor, true}, {kIdSendPatch, false}, {kIdEditor, false}, {kIdPatchBox, false}, {kIdPatchNameLabel, false},
                             {kMenuExportPatchSyx, true}};
const Item kNeedPresentAndOpen[] = {{kMenuSavePatch, true}, {kIdSavePatch, false}, {kMenuCompare, true}};
const Item kNeedOpen[] = {{kMenuSave, true}, {kMenuSaveAs, true}, {kMenuDatabase, true}, {kMenuLoadPatch, true}, {kIdSaveFile, false},
                          {kIdLoadPatch, false}, {kIdFileBox, false}, {kIdFileNameLabel, false}, {kIdGroupCountLabel, false}, {kIdProgramCountLabel, false},
                          {kMenuReceiveAll, true}, {kMenuSendGroup, true}, {kMenuFind, true}, {kMenuExportGroupSyx, true},
                          {kMenuImportSyx, true}};
const Item kNeedUndo[] = {{kMenuUndoWrite, true}};
const Item kNeedPresentNotFromSynth[] = {{kIdGroupLabel, false}, {kIdCommentLabel, false}};
const Item kAlways[] = {{kMenuAbout, true}, {kMenuExit, true}, {kMenuNew, true}, {kMenuOpen, true}, {kMenuGetPatch, true}, {kMenuPort, true},
                        {kMenuImportPcg, true}, {kMenuDumpNames, true}, {kMenuManual, true}, {kMenuKeyboard, true}, {kMenuDutchManual, true}, {kIdGetPatch, false},
                        {kIdOpenFile, false}, {kIdNewFile, false}, {kIdExit, false}, {kIdKeyboard, false}, {kMenuTestConnection, true}};

bool Expected(const Item& item, bool present, bool fromSynth, bool isOpen, bool undo = false) {
  auto in = [&](const auto& list) {
    for (const Item& i : list)
      if (i.id == item.id && i.menu == item.menu) return true;
    return false;
  };
  if (in(kNeedPresent)) return present;
  if (in(kNeedPresentAndOpen)) return present && isOpen;
  if (in(kNeedOpen)) return isOpen;
  if (in(kNeedPresentNotFromSynth)) return present && !fromSynth;
  if (in(kNeedUndo)) return undo;
  return true;
}

std::vector<Item> AllItems() {
  std::vector<Item> all;
  all.insert(all.end(), std::begin(kNeedPresent), std::end(kNeedPresent));
  all.insert(all.end(), std::begin(kNeedPresentAndOpen), std::end(kNeedPresentAndOpen));
  all.insert(all.end(), std::begin(kNeedOpen), std::end(kNeedOpen));
  all.insert(all.end(), std::begin(kNeedPresentNotFromSynth), std::end(kNeedPresentNotFromSynth));
  all.insert(all.end(), std::begin(kNeedUndo), std::end(kNeedUndo));
  all.insert(all.end(), std::begin(kAlways), std::end(kAlways));
  return all;
}

TEST_F(AppTest, EnablingIsAFunctionOfFourFlags) {
  for (int bits = 0; bits < 16; ++bits) {
    bool present = bits & 1, fromSynth = bits & 2, isOpen = bits & 4, undo = bits & 8;
    for (const Item& item : AllItems())
      EXPECT_EQ(MainItemEnabled(item.id, item.menu, present, fromSynth, isOpen, undo),
                Expected(item, present, fromSynth, isOpen, undo))
          << item.id << (item.menu ? " menu" : " control") << " flags " << bits;
  }
}

TEST_F(AppTest, MainWindowFollowsEachStateChange) {
  StartEmulator();
  WriteSettingsFile("3");
  ASSERT_EQ(StartShell(), 0);
  struct Step {
    const char* name;
    bool present, fromSynth;
    const char *patch, *group, *comment;
  } steps[] = {
      {"right after start-up", false, true, "", "", ""},
      {"as after Get patch", true, true, "Strings", "", ""},
      {"as after Load patch", true, false, "Warm", "Pads", "soft and slow"},
  };
  for (const Step& s : steps) {
    CurrentPatch.present = s.present;
    CurrentPatch.fromSynth = s.fromSynth;
    CurrentPatch.name = s.patch;
    CurrentPatch.group = s.group;
    CurrentPatch.comment = s.comment;
    RefreshMainWindow();
    for (const Item& item : AllItems()) {
      bool enabled = item.menu ? IsMenuItemEnabled(MainWindow, item.id) : IsControlEnabled(MainWindow, item.id);
      EXPECT_EQ(enabled, Expected(item, s.present, s.fromSynth, true)) << s.name << ": " << item.id;
    }
    EXPECT_EQ(Text(MainWindow, kIdPatchName), s.patch) << s.name;
    EXPECT_EQ(Text(MainWindow, kIdPatchGroup), s.group) << s.name;
    EXPECT_EQ(Text(MainWindow, kIdPatchComment), s.comment) << s.name;
    EXPECT_EQ(Text(MainWindow, kIdFileName), "<No Name>") << s.name;
    EXPECT_EQ(Text(MainWindow, kIdGroupCount), "0") << s.name;
    EXPECT_EQ(Text(MainWindow, kIdProgramCount), "0") << s.name;
  }
  // The counts follow the library while it is open, and keep their text while it is not.
  ProgramParams params{};
  StoreProgram("Pads", "Warm", params.data(), "");
  StoreProgram("Pads", "Cold", params.data(), "");
  RefreshMainWindow();
  EXPECT_EQ(Text(MainWindow, kIdGroupCount), "1");
  EXPECT_EQ(Text(MainWindow, kIdProgramCount), "2");
  Library.isOpen = false;
  ClearLibrary();
  RefreshMainWindow();
  EXPECT_EQ(Text(MainWindow, kIdGroupCount), "1");
  EXPECT_EQ(Text(MainWindow, kIdProgramCount), "2");
  // The six fields are black on cyan, nothing else is coloured.
  for (int id : {kIdPatchName, kIdPatchGroup, kIdFileName, kIdGroupCount, kIdProgramCount, kIdPatchComment}) {
    ControlColor color{};
    ASSERT_TRUE(HeadlessControlColor(MainWindow, id, color)) << id;
    EXPECT_EQ(color.text, Rgb(0, 0, 0));
    EXPECT_EQ(color.background, Rgb(0, 255, 255));
  }
  ControlColor color{};
  EXPECT_FALSE(HeadlessControlColor(MainWindow, kIdPatchNameLabel, color));
}

TEST_F(AppTest, UnknownCommandIsNotHandled) {
  StartEmulator();
  WriteSettingsFile("3");
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(MainWindowCommand(MainWindow, 4711, 0), 0);
  EXPECT_EQ(MainWindowCommand(MainWindow, kIdSendPatch, 0), 1);
  EXPECT_TRUE(LoopRunning);
}

// --- Exit questions

enum class Trigger { ExitMenu, ExitButton, CloseBox, EndSession };

struct ExitCase {
  const char* name;
  Trigger trigger;
  std::vector<int> answers;  // message box answers, in order
  const char* file;          // file dialog answer: null = cancel, "" = none shown, else a path under root
  bool ends;
  bool saved;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitTest : public AppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, AnswersDecideWhetherTheProgramEnds) {
  const ExitCase& c = GetParam();
  StartWithChangedLibrary();
  MessageBoxScript boxes;
  for (int a : c.answers) boxes.Answer(a);
  if (c.file == nullptr)
    HeadlessCancelFile();
  else if (*c.file)
    HeadlessAnswerFile(root + c.file);
  intptr_t sessionAnswer = -1;
  switch (c.trigger) {
    case Trigger::ExitMenu: HeadlessChooseMenu(MainWindow, kMenuExit); break;
    case Trigger::ExitButton: HeadlessPress(MainWindow, kIdExit); break;
    case Trigger::CloseBox: HeadlessClose(MainWindow); break;
    case Trigger::EndSession: sessionAnswer = HeadlessEndSession(); break;
  }
  ASSERT_GE(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "The current file has been changed. Do you want to save it?");
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Exit");
  unsigned buttons = c.trigger == Trigger::CloseBox ? MB_YESNO : MB_YESNOCANCEL;
  EXPECT_EQ(boxes.calls[0].style, buttons | MB_ICONQUESTION);
  EXPECT_EQ(LoopRunning, !c.ends);
  EXPECT_EQ(MainWindow != 0 && IsWindow(MainWindow), !c.ends);
  if (c.trigger == Trigger::EndSession) {
    EXPECT_EQ(sessionAnswer == 0, c.ends);
  }
  EXPECT_EQ(!Library.isChanged, c.saved);
  if (c.saved) {
    EXPECT_NE(ReadFile(root + c.file).find(".Prg :Warm"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ExitTest,
    ::testing::Values(
        ExitCase{"no_keeps_nothing", Trigger::ExitMenu, {IDNO}, "", true, false},
        ExitCase{"cancel_stays", Trigger::ExitButton, {IDCANCEL}, "", false, false},
        ExitCase{"yes_saves_then_ends", Trigger::ExitMenu, {IDYES}, "/lib.5RW", true, true},
        // A save agreed to and then cancelled ended the program and lost the library.
        ExitCase{"yes_then_save_cancelled_stays", Trigger::ExitMenu, {IDYES}, nullptr, false, false},
        // A save agreed to that failed ended the program and lost the library.
        ExitCase{"yes_then_save_failed_stays", Trigger::ExitButton, {IDYES, IDOK}, "/missing/lib.5RW", false, false},
        ExitCase{"close_no_ends", Trigger::CloseBox, {IDNO}, "", true, false},
        ExitCase{"close_yes_saves_then_ends", Trigger::CloseBox, {IDYES}, "/lib.5RW", true, true},
        // The forced check of the close box ended the program although the save was cancelled.
        ExitCase{"close_yes_then_save_cancelled_stays", Trigger::CloseBox, {IDYES}, nullptr, false, false},
        ExitCase{"session_cancel_refuses", Trigger::EndSession, {IDCANCEL}, "", false, false},
        ExitCase{"session_yes_saves_and_agrees", Trigger::EndSession, {IDYES}, "/lib.5RW", true, true},
        ExitCase{"session_yes_then_save_failed_refuses", Trigger::EndSession, {IDYES, IDOK}, "/missing/lib.5RW", false,
                 false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(AppTest, UnchangedLibraryEndsWithoutAQuestion) {
  StartWithChangedLibrary();
  Library.isChanged = false;
  MessageBoxScript boxes;
  HeadlessChooseMenu(MainWindow, kMenuExit);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_FALSE(LoopRunning);
}

// Enter and Escape in the main window ended its dialog and left the program running without it.
TEST_F(AppTest, OkAndCancelNeverEndTheMainWindow) {
  StartWithChangedLibrary();
  HeadlessKey(MainWindow, true);
  HeadlessKey(MainWindow, false);
  SendMessage(MainWindow, WM_COMMAND, IDOK, 0);
  SendMessage(MainWindow, WM_COMMAND, IDCANCEL, 0);
  HeadlessPump();
  EXPECT_TRUE(IsWindow(MainWindow));
  EXPECT_TRUE(IsWindowVisible(MainWindow));
  EXPECT_TRUE(LoopRunning);
}

// A close or end-of-session request for the main window while a modal dialog was open cancelled
// that dialog instead, or ended the main window from inside it.
TEST_F(AppTest, CloseRequestsWhileADialogIsOpenLeaveBothWindowsAlone) {
  StartWithChangedLibrary();
  struct Requests {
    intptr_t sessionAnswer = 0;
    bool dialogAlive = false;
    int questions = 0;
  };
  // Sends both requests to the main window from inside the open dialog w.
  auto request = [](Window w, Requests& r) {
    SendMessage(MainWindow, WM_CLOSE, 0, 0);
    r.sessionAnswer = HeadlessEndSession();
    r.dialogAlive = IsWindow(w) && IsWindowVisible(w);
  };
  struct Case {
    const char* name;
    const char* dialog;  // template of the dialog opened, or null for the exit question's box
    int menu;
  } cases[] = {{"About box", "About", kMenuAbout}, {"manual viewer", "Manual", kMenuManual}, {"exit question", nullptr, kMenuExit}};
  for (const Case& c : cases) {
    Requests r;
    // Every exit question asked is answered "No": agreed to end without saving.
    SetMessageBoxHandler([&](Window, const std::string&, const std::string&, unsigned) {
      if (++r.questions == 1 && !c.dialog) {
        request(MainWindow, r);
        return IDCANCEL;  // the question of the Exit command itself
      }
      return IDNO;
    });
    if (c.dialog) {
      HeadlessOnDialog(c.dialog, [&](Window w) {
        request(w, r);
        HeadlessPress(w, IDOK);
      });
    }
    ASSERT_EQ(HeadlessChooseMenu(MainWindow, c.menu), 0) << c.name;
    SetMessageBoxHandler(nullptr);
    EXPECT_TRUE(r.dialogAlive) << c.name;
    EXPECT_NE(r.sessionAnswer, 0) << c.name << ": the session may not end under an open dialog";
    EXPECT_EQ(r.questions, c.dialog ? 0 : 1) << c.name << ": no second exit question";
    EXPECT_TRUE(IsWindow(MainWindow)) << c.name;
    EXPECT_TRUE(LoopRunning) << c.name;
    EXPECT_EQ(CurrentDialog, kDlgMain) << c.name;
  }
  // A modal dialog opened by number ends only through its own buttons.
  HeadlessOnDialog("About", [&](Window w) {
    Requests r;
    request(w, r);
    HeadlessPress(w, IDOK);
  });
  EXPECT_EQ(RunDialog(0, kDlgAbout), 0);
}

TEST_F(AppTest, RunDialogNestsAndRestoresTheShellState) {
  StartWithChangedLibrary();
  int16_t inner = -1;
  Window innerOwner = 0;
  HeadlessOnDialog("Options", [&](Window w) {
    inner = CurrentDialog;
    innerOwner = CurrentDialogWindow;
    (void)w;
    HeadlessPress(w, IDCANCEL);
  });
  HeadlessOnDialog("About", [&](Window w) {
    EXPECT_EQ(RunDialog(0, kDlgOptions), 1);
    EXPECT_EQ(CurrentDialog, kDlgAbout);
    EXPECT_EQ(CurrentDialogWindow, w);
    HeadlessPress(w, IDOK);
  });
  EXPECT_EQ(RunDialog(0, kDlgAbout), 0);
  EXPECT_EQ(inner, kDlgOptions);
  EXPECT_NE(innerOwner, 0);
  EXPECT_EQ(CurrentDialog, kDlgMain);
  EXPECT_EQ(CurrentDialogWindow, MainWindow);
}

// --- Options dialog

TEST_F(AppTest, OptionsDialogShowsAndTakesThePort) {
  StartWithChangedLibrary();
  struct Case {
    const char* name;
    int16_t port;
    int checked;  // COM button checked at opening, 0 = none
    int press;    // COM button pressed, 0 = none
    int button;   // IDOK or IDCANCEL
    int16_t after;
  } cases[] = {
      {"COM3 kept on OK", 3, kIdCom3, 0, IDOK, 3},
      {"COM1 chosen", 3, kIdCom3, kIdCom1, IDOK, 1},
      {"cancel changes nothing", 2, kIdCom2, kIdCom4, IDCANCEL, 2},
      {"MIDI driver kept on OK", 5, 0, 0, IDOK, 5},
      {"MIDI driver left for COM4", 5, 0, kIdCom4, IDOK, 4},
  };
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    // The MIDI driver opens "successfully" without a driver, so its version query finds nobody.
    if (c.after == kPortMidiDriver) boxes.Answer(IDOK), boxes.Answer(IDCANCEL);
    SynthPort = c.port;
    MidiInputDevice = 0;
    MidiOutputDevice = 0;
    std::set<int> checked;
    HeadlessOnDialog("Options", [&](Window w) {
      for (int id = kIdCom1; id <= kIdCom4; ++id)
        if (IsButtonChecked(w, id)) checked.insert(id);
      if (c.press) HeadlessPress(w, c.press);
      HeadlessPress(w, c.button);
    });
    HeadlessChooseMenu(MainWindow, kMenuPort);
    EXPECT_EQ(checked, c.checked ? std::set<int>{c.checked} : std::set<int>{}) << c.name;
    EXPECT_EQ(SynthPort, c.after) << c.name;
    // Accepting with no MIDI devices listed stores "none" for both; Cancel keeps them.
    int16_t devices = c.button == IDOK ? -1 : 0;
    EXPECT_EQ(MidiInputDevice, devices) << c.name;
    EXPECT_EQ(MidiOutputDevice, devices) << c.name;
  }
}

TEST_F(AppTest, OptionsReopensThePortAtOnce) {
  StartEmulator();
  StartWithChangedLibrary();
  struct Case {
    int press;
    size_t boxes;
  } cases[] = {{kIdCom3, 0}, {kIdCom1, 1}};  // COM3 is the emulator, COM1 a device that does not exist
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    HeadlessOnDialog("Options", [&](Window w) {
      HeadlessPress(w, c.press);
      HeadlessPress(w, IDOK);
    });
    HeadlessChooseMenu(MainWindow, kMenuPort);
    ASSERT_EQ(boxes.calls.size(), c.boxes) << c.press;
    if (c.boxes) {
      EXPECT_EQ(FirstLine(boxes.calls[0].text), kPortMessage);
    }
  }
}

// The port box named neither the device nor the reason, so a user could not tell a missing adapter
// from a missing permission.
TEST(PortOpenFailure, NamesTheDeviceTheReasonAndWhatHelps) {
  setenv("QUAVELLE_COM1", "/dev/null", 1);
  struct Case {
    int error;
    const char* second;  // the second line, "" when there is none
    bool groupHint;
  } cases[] = {
      {0, "", false},
      {ENOENT, "/dev/null: No such file or directory.", false},
      {EBUSY, "/dev/null: Device or resource busy.", false},
      {EACCES, "/dev/null: Permission denied.", true},
  };
  for (const Case& c : cases) {
    std::string text = PortOpenFailureText(1, c.error);
    EXPECT_EQ(FirstLine(text), kPortMessage) << c.error;
    std::string rest = text.size() > FirstLine(text).size() ? text.substr(FirstLine(text).size() + 1) : "";
    EXPECT_EQ(FirstLine(rest), c.second) << c.error;
    // /dev/null belongs to the group root: the hint names the device's own group.
    EXPECT_EQ(rest.find("sudo usermod -aG root $USER") != std::string::npos, c.groupHint) << c.error;
  }
}

// The identity query ran only at start-up, so the About box showed version 0 after the first run.
TEST_F(AppTest, ChoosingAPortAsksTheModuleForItsVersions) {
  StartEmulator();
  HeadlessOnDialog("Options", [](Window w) {
    HeadlessPress(w, kIdCom3);
    HeadlessPress(w, IDOK);
  });
  ASSERT_EQ(StartShell(), 0);  // first run: the port question
  EXPECT_EQ(SynthRomVersion, 1);
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_EQ(AboutLines(), (std::vector<std::string>{"05R/W software version 2;", "ROM version 1"}));
}

// The group box and the MIDI driver button shared id 105, so the button could not be found.
TEST_F(AppTest, OptionsGroupBoxHasAnIdOfItsOwnAndTheDriverButtonChoosesTheMidiDriver) {
  StartWithChangedLibrary();
  Window groupBox = 0, driver = 0;
  std::string groupText, driverText;
  int pressDriver = -1;
  bool comChecked = true;
  HeadlessOnDialog("Options", [&](Window w) {
    groupBox = GetControl(w, kIdPortBox);
    driver = GetControl(w, kIdMidiDriver);
    groupText = GetWindowText(groupBox);
    driverText = GetWindowText(driver);
    pressDriver = HeadlessPress(w, kIdMidiDriver);
    comChecked = IsButtonChecked(w, kIdCom1) || IsButtonChecked(w, kIdCom2) || IsButtonChecked(w, kIdCom3) ||
                 IsButtonChecked(w, kIdCom4);
    HeadlessPress(w, IDOK);
  });
  MessageBoxScript boxes;  // no MIDI server here: the driver reports it, and the version query finds nobody
  boxes.Answer(IDOK), boxes.Answer(IDCANCEL);
  SynthPort = 3;
  HeadlessChooseMenu(MainWindow, kMenuPort);
  ASSERT_NE(groupBox, 0);
  ASSERT_NE(driver, 0);
  EXPECT_NE(groupBox, driver);
  EXPECT_EQ(groupText, "&Port");
  EXPECT_EQ(driverText, "&Windows MIDI driver");
  EXPECT_EQ(pressDriver, 0);
  EXPECT_FALSE(comChecked) << "one radio group: the driver clears the COM buttons";
  EXPECT_EQ(SynthPort, kPortMidiDriver);
}

// --- File commands reached from the main window

TEST_F(AppTest, NewAsksBeforeDroppingAChangedLibrary) {
  StartWithChangedLibrary();
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  HeadlessCancelFile();  // Save as cancelled: New is cancelled, the library stays
  HeadlessPress(MainWindow, kIdNewFile);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - New File");
  EXPECT_EQ(LibraryProgramCount(), 1);
  EXPECT_TRUE(Library.isChanged);
  boxes.Answer(IDNO);
  HeadlessPress(MainWindow, kIdNewFile);
  EXPECT_EQ(LibraryProgramCount(), 0);
  EXPECT_FALSE(Library.isChanged);
  EXPECT_EQ(Text(MainWindow, kIdProgramCount), "0");
}

TEST_F(AppTest, SaveAsNamesTheLibraryOnlyWhenWritten) {
  StartWithChangedLibrary();
  MessageBoxScript boxes;
  HeadlessAnswerFile(root + "/missing/a.5RW");
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  EXPECT_EQ(boxes.calls.size(), 1u) << "the writer reports the failure";
  EXPECT_EQ(Library.fileName, "<No Name>");
  EXPECT_TRUE(Library.isChanged);
  HeadlessAnswerFile(root + "/a.5RW");
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  EXPECT_EQ(Library.fileName, root + "/a.5RW");
  EXPECT_EQ(Text(MainWindow, kIdFileName), root + "/a.5RW");
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Save file as");
  // Save now writes to that file without asking, keeping the old one as the backup.
  Library.isChanged = true;
  HeadlessPress(MainWindow, kIdSaveFile);
  EXPECT_FALSE(Library.isChanged);
  EXPECT_EQ(HeadlessFileDialogTitles().size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(root + "/a.5r!"));
}

// The file dialogs opened wherever the desktop chose, every time and in every run.
TEST_F(AppTest, FileDialogsOpenInTheFolderLastUsedAlsoAfterARestart) {
  StartWithChangedLibrary();
  std::filesystem::create_directories(root + "/sounds");
  HeadlessAnswerFile(root + "/sounds/a.5RW");
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  HeadlessCancelFile();
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  ASSERT_EQ(HeadlessFileDialogFolders().size(), 2u);
  EXPECT_EQ(HeadlessFileDialogFolders()[0], "");  // nothing chosen yet: the dialog's own choice
  EXPECT_EQ(HeadlessFileDialogFolders()[1], root + "/sounds");
  DestroyAllWindows();
  StopShell();
  EXPECT_EQ(ReadFile(root + "/config/quavelle/quavelle.conf"), "folder=" + root + "/sounds\n");
  EXPECT_EQ(ParseSettings(ReadFile(SettingsFile()), Settings), kSettingCount);  // 05RA.INI keeps its numbers
  ResetSettings();
  InitHeadlessPlatform();
  Library.isChanged = false;
  HeadlessOnDialog("Options", [](Window w) { HeadlessPress(w, IDCANCEL); });
  ASSERT_EQ(StartShell(), 0);
  HeadlessCancelFile();
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  ASSERT_EQ(HeadlessFileDialogFolders().size(), 1u);
  EXPECT_EQ(HeadlessFileDialogFolders()[0], root + "/sounds");
}

// "Klänge.5RW" showed as "KlÃ¤nge.5RW": the path's own bytes are kept, and shown decoded.
TEST_F(AppTest, AFileNameWithAccentsIsKeptAsItsBytesAndShownAsWritten) {
  StartWithChangedLibrary();
  std::string path = root + "/Kl\xC3\xA4nge.5RW";  // UTF-8, as the file system has it
  HeadlessAnswerFile(path);
  HeadlessChooseMenu(MainWindow, kMenuSaveAs);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Library.fileName, path);
  EXPECT_EQ(Text(MainWindow, kIdFileName), root + "/Kl\xE4nge.5RW");  // the program's 8-bit text
}

// --- Manuals

TEST_F(AppTest, ManualsOpenInTheViewer) {
  struct Case {
    int which;
    const char* file;
    const char* firstRow;
  } cases[] = {{0, "MANUAL.WRI", "QUAVELLE 1.02 - USER MANUAL"}, {1, "HANDLEID.WRI", "QUAVELLE 1.02 - HANDLEIDING"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ManualPath(c.which), ProgramDirectory() + c.file);
    std::vector<std::string> rows;
    HeadlessOnDialog("Manual", [&](Window w) {
      for (int i = 0; i < ListCount(w, kIdManualText); ++i) rows.push_back(ListGetText(w, kIdManualText, i));
      HeadlessPress(w, IDOK);
    });
    ShowManual(c.which);
    ASSERT_GT(rows.size(), 50u) << c.file;
    EXPECT_EQ(rows[0], c.firstRow);
    for (const std::string& row : rows) EXPECT_LE(row.size(), size_t(kManualColumns)) << row;
  }
}

// An installed program (bin/quavelle) found no manual: they live in share/quavelle/ there.
TEST_F(ShellTest, ManualsAreFoundBesideTheProgramThenInTheInstalledShareFolder) {
  std::string prefix = root + "/prefix/";
  std::filesystem::create_directories(prefix + "bin");
  std::filesystem::create_directories(prefix + "share/quavelle");
  std::ofstream(prefix + "share/quavelle/HANDLEID.WRI") << "x";
  std::ofstream(prefix + "bin/MANUAL.WRI") << "x";
  EXPECT_EQ(FindManual(prefix + "bin/", 0), prefix + "bin/MANUAL.WRI");
  EXPECT_EQ(FindManual(prefix + "bin/", 1), prefix + "bin/../share/quavelle/HANDLEID.WRI");
  std::filesystem::remove(prefix + "share/quavelle/HANDLEID.WRI");
  EXPECT_EQ(FindManual(prefix + "bin/", 1), prefix + "bin/HANDLEID.WRI");  // neither: shows nothing
}

TEST_F(AppTest, ManualRowsBreakLongLinesAndTakeEveryLineEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
      {"tab", "a\tb", {"a b"}},
      {"long line broken after a blank", std::string(70, 'x') + " " + std::string(20, 'y'),
       {std::string(70, 'x') + " ", std::string(20, 'y')}},
      {"long word cut", std::string(85, 'z'), {std::string(80, 'z'), std::string(5, 'z')}},
  };
  for (const Case& c : cases) EXPECT_EQ(ManualRows(c.text), c.rows) << c.name;
}
}  // namespace
