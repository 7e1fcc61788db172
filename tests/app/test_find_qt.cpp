// Find, Compare and the SysEx dialogs in the Qt backend, offscreen: Find's list following every
// key the user types into the real field, Enter there loading the first row, and pictures of the
// four dialogs with every text whole.
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <filesystem>

#include "editor/comparedlg.h"
#include "library/finddlg.h"
#include "library/synth_hooks.h"
#include "library/syxdlg.h"
#include "librarian_data.h"
#include "link/syxcmds.h"
#include "platform/qt_check.h"
#include "qt_shell_fixture.h"
#include "tests/support/qt_modal.h"

namespace {

// Runs the dialogs with real Qt widgets inside the shell, with the emulator as the synth. Opening
// a dialog does not return until it closes, so each test first hands WhenModal a callback, which
// then makes the dialog active, types or clicks in it and ends it. The shell is started before the
// library is filled, and the teardown undoes this in reverse: windows first, then the shell, then
// the base fixture.
class QtFindTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    StartAgainstEmulator();
    g_sent.clear();
    // Set once the shell is running, so that nothing done at start-up can put another function in
    // its place.
    LibrarySynth.sendPatch = RecordSend;
    // Find offers its last text again, which would filter the list before the first key.
    FindText.clear();
    Store("Pads", "Warm", 1, "A slow, soft string pad");
    Store("Pads", "Glass", 2, "Bell-like, with a long release");
    Store("Bass", "Sub", 3, "Deep and round");
    Store("Bass", "Warmth", 4, "Round and warm");
    Store("Orchestra", "Strings", 5, "Full section");
  }
  void TearDown() override {
    DestroyAllWindows();
    StopShell();
    QtShellTest::TearDown();
  }
  static Window Active(QWidget* m) {
    // Key presses and focus depend on the dialog being the active window, and offscreen no user
    // brings it to the front. The events are processed so that the change has taken effect before
    // the handle is used.
    QApplication::setActiveWindow(m);
    QApplication::processEvents();
    return CurrentDialogWindow;
  }
  template <class T>
  static T* Widget(Window w, int id) {
    // Gives nullptr when the control's widget is of another class, so callers can check the type
    // by testing the pointer.
    return qobject_cast<T*>(QtClientWidget(GetControl(w, id)));
  }
  // A click on a row of a list, as the user gives it.
  static void ClickRow(Window w, int id, int row) {
    QListView* list = Widget<QListView>(w, id);
    ASSERT_NE(list, nullptr) << id;
    QRect r = list->visualRect(list->model()->index(row, 0));
    // The rectangle is in the viewport's coordinates, so the click must go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  static void Picture(Window w, const std::string& path) {
    // The check returns the texts that do not fit; an empty list means that all are whole.
    EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{}) << path;
    EXPECT_EQ(SaveWindowScreenshot(w, path), 0) << path;
  }
};

TEST_F(QtFindTest, TheListFollowsEveryKeyTypedIntoTheField) {
  struct Key {
    const char* name;
    std::function<void(QLineEdit*)> press;
    int rows;  // in the model and in the widget
  };
  // Static, because the callback below captures nothing. The entries build on one another and
  // cannot be reordered: "w" matches Warm, Glass (with) and Warmth, "wa" drops Glass, and "wal"
  // matches nothing until Backspace brings back the two.
  static const Key keys[] = {
      {"w", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_W); }, 3},
      {"wa", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_A); }, 2},
      {"wal", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_L); }, 0},
      {"Backspace", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); }, 2},
      {"WAR in capitals", [](QLineEdit* e) { QTest::keyClicks(e, "R", Qt::ShiftModifier); }, 2},
      {"all gone", [](QLineEdit* e) { e->selectAll(), QTest::keyClick(e, Qt::Key_Delete); }, 5},
      {"round", [](QLineEdit* e) { QTest::keyClicks(e, "round"); }, 2},
  };
  static std::string loaded;
  WhenModal([](QWidget* m) {
    Window w = Active(m);
    QLineEdit* field = Widget<QLineEdit>(w, kIdFindText);
    QListView* list = Widget<QListView>(w, kIdFindList);
    ASSERT_TRUE(field && list);
    ASSERT_EQ(QApplication::focusWidget(), field) << "the field has the focus when the dialog opens";
    for (const Key& k : keys) {
      k.press(field);
      QApplication::processEvents();
      EXPECT_EQ(ListCount(w, kIdFindList), k.rows) << k.name;
      // The program's own count and the Qt model's are both compared, as the widget could lag
      // behind.
      EXPECT_EQ(list->model()->rowCount(), k.rows) << k.name << ": the widget shows them";
    }
    // No row is picked, so Return takes the first of the two that hold "round", Sub and Warmth,
    // both in Bass.
    QTest::keyClick(field, Qt::Key_Return);  // the first row: Bass / Sub
  });
  EXPECT_EQ(FindProgram(MainWindow), 1);
  EXPECT_EQ(CurrentPatch.group, "Bass");
  EXPECT_EQ(CurrentPatch.name, "Sub");
  EXPECT_EQ(FindText, "round");
}

// Pictures for the manuals, each text whole; written to the build tree.
TEST_F(QtFindTest, ScreenshotsOfFindCompareAndTheSysExDialogs) {
  ProgramParams mine{}, bright{};
  mine[47] = 12, mine[20] = 30, mine[55] = 80;
  bright = mine;
  // Four bytes now differ from the current patch, while byte 55 keeps its 80 in both, so the
  // picture shows a list of several differences.
  bright[47] = 30, bright[20] = 45, bright[1] = 0x01, bright[102] = 99;
  StoreProgram("Pads", "Bright", bright.data(), "Warm, opened up");
  // The name comes before the group here, the other way round from Store.
  CurrentPatch = {"Warm", "Pads", "A slow, soft string pad", mine, true, false, false};
  WhenModal([this](QWidget* m) {
    Window w = Active(m);
    QTest::keyClicks(Widget<QLineEdit>(w, kIdFindText), "ro");
    QApplication::processEvents();
    // "ro" is in the comments of Bass / Sub and Bass / Warmth, so there is a row 1 to show as
    // picked.
    ListSetSelection(w, kIdFindList, 1);
    Picture(w, Shot("screenshot-find.png"));
    m->close();
  });
  FindProgram(MainWindow);
  WhenModal([this](QWidget* m) {
    Window w = Active(m);
    // The current patch is in Pads, so that group's programs are listed from the start and one can
    // be clicked at once.
    ClickRow(w, kIdCompareProgramList, 0);
    Picture(w, Shot("screenshot-compare.png"));
    m->close();
  });
  ComparePatchCommand(MainWindow);
  WhenModal([this](QWidget* m) {
    Picture(Active(m), Shot("screenshot-syxexport.png"));
    m->close();
  });
  std::string group = "Pads";
  int slot = 0;
  AskExportGroup(MainWindow, group, slot);
  // The result is filled in by hand, so the report has programs, renames and two sorts of skipped
  // messages to show without any import being run.
  SyxImport result;
  result.programs = 12;
  result.renamed = 2;
  result.counts.skipped[kSkipOtherKind] = 12;
  result.counts.writeRequests = 12;
  result.counts.skipped[kSkipOtherMaker] = 1;
  WhenModal([this](QWidget* m) {
    Picture(Active(m), Shot("screenshot-syxreport.png"));
    m->close();
  });
  ShowImportReport(MainWindow, ImportReportRows("/home/me/banks/strings.syx", "Strings", result));
  // The size limit catches a file that is there but all but empty; for a missing one file_size
  // throws, which fails the test too.
  for (const char* f : {"screenshot-find.png", "screenshot-compare.png", "screenshot-syxexport.png", "screenshot-syxreport.png"})
    EXPECT_GT(std::filesystem::file_size(Shot(f)), 1000u) << f;
}

}  // namespace
