// Undo, Redo and Compare with original end to end: the shell on the headless platform, the editor
// open from its main window, and the bytes the emulated module receives over a pseudo-terminal for
// every edit, every Undo and every Redo; loading, fetching and saving start a new history.
#include "editor/envelope.h"
#include "editor/undo.h"
#include "editor_link_fixture.h"
#include "library/patchdlg.h"
#include "tests/support/msgbox_script.h"

namespace {

// Parameter numbers of the rows the cases change.
constexpr int kVdfMgFreqParam = 12;  // row 7
constexpr int kOsc1LevelParam = 25;  // row 29
constexpr int kVdfAttackTimeParam = 35, kVdfAttackLevelParam = 36;  // rows 44 and 45

class UndoLinkTest : public EditorLinkTest {
 protected:
  // Waits for the bytes of single parameter changes, or the whole program, as a case expects.
  void ExpectSent(const Bytes& changes, bool program) {
    if (program) ExpectWholeProgram(0);
    else ExpectReceived(changes);
  }
};

// One edit, the bytes it sends, and the bytes its Undo and Redo send.
struct WireCase {
  const char* name;
  std::function<void()> edit;
  Bytes edited, undone, redone;  // single parameter changes, in order
  bool program;                  // the edit, Undo and Redo each send the whole program instead
};

TEST_F(UndoLinkTest, UndoAndRedoSendWhatTheyRestoreAsTheEditSentIt) {
  const WireCase cases[] = {
      {"typed into a field, two keystrokes",
       [] {
         HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgFreq, "1");
         HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgFreq, "15");
       },
       Cat({ParameterChange(kVdfMgFreqParam, 1), ParameterChange(kVdfMgFreqParam, 15)}),
       ParameterChange(kVdfMgFreqParam, 0), ParameterChange(kVdfMgFreqParam, 15), false},
      {"a fader drag through three values",
       [] {
         HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -5}, {WM_MOUSEMOVE, 0, -5}, {WM_MOUSEMOVE, 0, -5}, {WM_LBUTTONUP, 0, 0}});
         PressOn(EditorWindow(kOsc1Window), LabelOf(kIdOscLevel));  // 0 to 100: 3 pixels a step
       },
       Cat({ParameterChange(kOsc1LevelParam, 1), ParameterChange(kOsc1LevelParam, 3), ParameterChange(kOsc1LevelParam, 5)}),
       ParameterChange(kOsc1LevelParam, 0), ParameterChange(kOsc1LevelParam, 5), false},
      {"an envelope drag of a time and a level",
       [] {
         GraphPoint p = EnvelopePaintedPoint(1, 0);
         HeadlessQueueMouse({{WM_MOUSEMOVE, 6, -6}, {WM_MOUSEMOVE, 3, -3}, {WM_LBUTTONUP, 0, 0}});
         HeadlessMouse(EnvelopeWindows[1], WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
         HeadlessPump();
       },
       Cat({ParameterChange(kVdfAttackTimeParam, 2), ParameterChange(kVdfAttackLevelParam, 2),
            ParameterChange(kVdfAttackTimeParam, 3), ParameterChange(kVdfAttackLevelParam, 3)}),
       Cat({ParameterChange(kVdfAttackTimeParam, 0), ParameterChange(kVdfAttackLevelParam, 0)}),
       Cat({ParameterChange(kVdfAttackTimeParam, 3), ParameterChange(kVdfAttackLevelParam, 3)}), false},
      {"an oscillator pasted into the other",
       [] {
         HeadlessPress(EditorWindow(kOsc1Window), kIdOsc1Copy);
         HeadlessPress(EditorWindow(kOsc2Window), kIdOsc2Paste);
       },
       {}, {}, {}, true},
      {"a mode switch", [] { HeadlessPress(EditorWindow(kGlobalWindow), kIdDouble); }, {}, {}, {}, true},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramParams params{};
    params[55 + 47] = 90;  // oscillator 2's level, so that a paste changes it
    OpenEditorOn(params);
    c.edit();
    ExpectSent(c.edited, c.program);
    ASSERT_EQ(HeadlessShortcut(EditorWindow(kOsc1Window), "Ctrl+Z"), 0);
    EXPECT_EQ(CurrentPatch.params, params);
    ExpectSent(c.undone, c.program);
    ASSERT_EQ(HeadlessShortcut(EditorWindow(kEffectsWindow), "Ctrl+Y"), 0);
    ExpectSent(c.redone, c.program);
    EXPECT_NE(CurrentPatch.params, params);
    HeadlessPress(MainWindow, kIdEditor);  // hidden; the next case shows it on a new patch
    DestroyEditorWindows();
    EditorChecked = false;
  }
}

TEST_F(UndoLinkTest, CompareSwitchesTheModuleBetweenOriginalAndEdited) {
  ProgramParams original{};
  original[20] = 40;
  OpenEditorOn(original);
  HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgFreq, "9");
  HeadlessPress(EditorWindow(kGlobalWindow), kIdDrums);
  ClearEmulatorReceived();
  ProgramParams edited = CurrentPatch.params;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(HeadlessChooseMenu(EditorWindow(kOsc2Window), kIdEditCompare), 0);
    ExpectWholeProgramOf(original, 0);
    EXPECT_EQ(CurrentPatch.params, edited) << "the current patch stays the edited one";
    EXPECT_EQ(GetControlText(EditorWindow(kGlobalWindow), kIdVdfMgFreq), "40");
    ASSERT_EQ(HeadlessChooseMenu(EditorWindow(kOsc2Window), kIdEditCompare), 0);
    ExpectWholeProgramOf(edited, 0);
    EXPECT_EQ(GetControlText(EditorWindow(kGlobalWindow), kIdVdfMgFreq), "9");
  }
}

// A command of the main window takes the edited patch: a comparison under way ends first, so the
// module and the editor hold the edited patch when the command runs.
TEST_F(UndoLinkTest, AMainWindowCommandEndsTheComparison) {
  OpenEditorOn({});
  HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgFreq, "9");
  ToggleCompareWithOriginal();
  ClearEmulatorReceived();
  HeadlessOnDialog("PatchSend", [](Window w) { HeadlessPress(w, IDCANCEL); });
  HeadlessPress(MainWindow, kIdSendPatch);
  EXPECT_FALSE(ComparingWithOriginal());
  EXPECT_FALSE(IsMenuItemChecked(EditorWindow(kGlobalWindow), kIdEditCompare));
  EXPECT_EQ(GetControlText(EditorWindow(kGlobalWindow), kIdVdfMgFreq), "9");
  EXPECT_TRUE(WaitUntil([] { return !EmulatorReceived().empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ExpectEditBuffer(kEditedName);
}

// Loading, fetching and saving a patch each start a new history, with the new original.
TEST_F(UndoLinkTest, LoadFetchAndSaveStartANewHistory) {
  ProgramParams stored{};
  stored[20] = 77;
  StoreProgram("Pads", "Warm", stored.data(), "");
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"Save patch",
       [] {
         HeadlessOnDialog("PatchSave", [](Window w) {
           HeadlessType(w, kIdSaveGroupCombo, "Pads");
           HeadlessType(w, kIdSaveProgramCombo, "Saved");
           HeadlessPress(w, IDOK);
         });
         HeadlessPress(MainWindow, kIdSavePatch);
       }},
      {"Load patch",
       [] {
         HeadlessOnDialog("PatchLoad", [](Window w) {
           HeadlessPickText(w, kIdLoadGroupList, "Pads");
           HeadlessPickText(w, kIdLoadProgramList, "Warm");
           HeadlessPress(w, IDOK);
         });
         HeadlessPress(MainWindow, kIdLoadPatch);
       }},
      {"Get patch",
       [] {
         HeadlessOnDialog("PatchGet", [](Window w) { HeadlessPress(w, IDOK); });
         HeadlessPress(MainWindow, kIdGetPatch);
       }},
  };
  OpenEditorOn({});
  int delay = 5;
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    boxes.Answer(IDNO);  // the changed sound is not saved first
    HeadlessType(EditorWindow(kGlobalWindow), kIdVdfMgDelay, std::to_string(delay++));
    HeadlessFocus(EditorWindow(kGlobalWindow), kIdVdfMgIntens);
    ASSERT_EQ(UndoSteps(), 1) << c.name;
    c.run();
    EXPECT_EQ(UndoSteps(), 0) << c.name;
    EXPECT_FALSE(IsMenuItemEnabled(EditorWindow(kGlobalWindow), kIdEditUndo)) << c.name;
    EXPECT_EQ(OriginalParams(), CurrentPatch.params) << c.name;
    EXPECT_FALSE(CurrentPatch.changed) << c.name;
  }
}

}  // namespace
