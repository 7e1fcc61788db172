// The library's dialogs in the Qt backend, offscreen: a picture of each, every text whole, and what
// Qt itself decides with the real widgets: keys held down in a list, Ctrl+click taking a pick
// away, and Escape, Enter and the close box leaving the comment field.
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "library/database.h"
#include "library/patchdlg.h"
#include "library/synth_hooks.h"
#include "librarian_data.h"
#include "platform/qt_check.h"
#include "qt_shell_fixture.h"
#include "tests/support/qt_modal.h"

namespace {

// Exercises the library's load, save and database dialogs with real Qt widgets, for behaviour that
// depends on Qt's own handling of keys, clicks and focus. WhenModal gets its callback before the
// dialog is opened, because that call returns only when the dialog has closed. Callbacks without a
// capture pass their findings out through static variables, which the tests set anew before use.
// Sends to the synth go through RecordSend and are read from g_sent, which is cleared for each
// test.
class QtLibrarianTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    StartAgainstEmulator();
    g_sent.clear();
    LibrarySynth.sendPatch = RecordSend;
  }
  void TearDown() override {
    DestroyAllWindows();
    StopShell();
    QtShellTest::TearDown();
  }
};

template <class T>
T* Widget(Window w, int id) {
  // The cast gives nullptr when the control is not a T, so a wrong id or type shows as a null
  // pointer.
  return qobject_cast<T*>(QtClientWidget(GetControl(w, id)));
}

// A click on a row of a list, as the user gives it.
void ClickRow(Window w, int id, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QListView* list = Widget<QListView>(w, id);
  ASSERT_NE(list, nullptr) << id;
  QRect r = list->visualRect(list->model()->index(row, 0));
  // The modifiers are passed on to Qt, which makes a click with Ctrl take a selected row out of
  // the selection.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
}

// The modal dialog now up, made the active window.
Window ActiveDialog(QWidget* m) {
  QApplication::setActiveWindow(m);
  QApplication::processEvents();
  return CurrentDialogWindow;
}

void Picture(Window w, const std::string& path) {
  EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{}) << path;
  EXPECT_EQ(SaveWindowScreenshot(w, path), 0) << path;
}

TEST_F(QtLibrarianTest, HeldArrowKeysSoundOnlyTheRowTheyRestOn) {
  // The zero in front keeps the names in numerical order, P00 to P49. Row i therefore holds the
  // program with Params(i), which the check of the row at rest relies on.
  for (int i = 0; i < 50; ++i) Store("Keys", "P" + std::string(i < 10 ? "0" : "") + std::to_string(i), i);
  CurrentPatch.group = "Keys";
  // Seed 99 is outside the 0 to 49 of the stored programs, so the current patch cannot be mistaken
  // for one of them.
  CurrentPatch.params = Params(99);
  CurrentPatch.present = true;
  static size_t sentWhileOpen;
  static int restRow;
  sentWhileOpen = 0;
  restRow = -1;
  WhenModal([](QWidget* m) {
    Window w = ActiveDialog(m);
    QListView* list = Widget<QListView>(w, kIdLoadProgramList);
    list->setFocus();
    // Auto-repeated key presses arrive one after the other; Qt does not merge them.
    for (int i = 0; i < 30; ++i)
      QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true));
    // The first call delivers the queued key presses; the second gives work that they put off a
    // turn to run.
    QApplication::processEvents();
    QApplication::processEvents();
    // Counted before Escape, because closing the dialog sends the current patch back and adds one
    // more.
    sentWhileOpen = g_sent.size();
    restRow = ListGetSelection(w, kIdLoadProgramList);
    QTest::keyClick(list, Qt::Key_Escape);
  });
  // The result is 1 although the dialog was left with Escape, so it does not say that a program
  // was loaded.
  EXPECT_EQ(LoadPatch(MainWindow), 1);
  // Shows that the key presses really moved the selection; if they were lost, a single send would
  // prove nothing.
  ASSERT_GE(restRow, 20);
  EXPECT_EQ(sentWhileOpen, 1u) << "one program sounded, not a queue of the rows passed by";
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].params, Params(restRow));
  EXPECT_EQ(g_sent[1].params, Params(99)) << "and the current patch went back";
}

// Regression: Ctrl+click took the pick away in Qt, yet the group still counted as chosen.
TEST_F(QtLibrarianTest, CtrlClickTakesThePickAwayAndNothingIsChosen) {
  Store("Pads", "Warm", 1);
  static bool okPicked, okAfterProgram, okAfterGroup;
  static int programRows;
  WhenModal([](QWidget* m) {
    Window w = ActiveDialog(m);
    ClickRow(w, kIdLoadGroupList, 0);
    ClickRow(w, kIdLoadProgramList, 0);
    okPicked = IsControlEnabled(w, IDOK);
    ClickRow(w, kIdLoadProgramList, 0, Qt::ControlModifier);
    okAfterProgram = IsControlEnabled(w, IDOK);
    // Picks the program again, so that the next step starts from a complete choice and only the
    // group's loss can grey OK.
    ClickRow(w, kIdLoadProgramList, 0);
    // Taking the group away must also empty the program list, as its rows belong to no chosen
    // group any more.
    ClickRow(w, kIdLoadGroupList, 0, Qt::ControlModifier);
    okAfterGroup = IsControlEnabled(w, IDOK);
    programRows = ListCount(w, kIdLoadProgramList);
    QTest::keyClick(Widget<QListView>(w, kIdLoadGroupList), Qt::Key_Return);  // a greyed OK: nothing
    EXPECT_TRUE(m->isVisible());
    // Return has left the dialog open, so Escape is needed to let LoadPatch come back.
    QTest::keyClick(Widget<QListView>(w, kIdLoadGroupList), Qt::Key_Escape);
  });
  LoadPatch(MainWindow);
  EXPECT_TRUE(okPicked);
  EXPECT_FALSE(okAfterProgram);
  EXPECT_FALSE(okAfterGroup);
  EXPECT_EQ(programRows, 0);
  EXPECT_FALSE(CurrentPatch.present);
}

enum class Leave { Escape, Enter, CloseBox };

TEST_F(QtLibrarianTest, ACommentLeftByEscapeEnterOrTheCloseBoxIsStored) {
  for (Leave way : {Leave::Escape, Leave::Enter, Leave::CloseBox}) {
    // Without this the comment typed in one round would still be there in the next, and the check
    // would pass even if nothing was stored.
    ClearLibrary();
    Library.isChanged = false;
    Store("Pads", "Warm", 1, "old");
    static Leave leave;
    // Assigned apart from the declaration, since a static's initialiser runs only once and every
    // round needs its own value.
    leave = way;
    WhenModal([](QWidget* m) {
      Window w = ActiveDialog(m);
      ClickRow(w, kIdDbGroupList, 0);
      ClickRow(w, kIdDbProgramList, 0);
      QLineEdit* edit = Widget<QLineEdit>(w, kIdDbComment);
      edit->setFocus();
      // The typed text must replace "old"; without the selection it would be added to it.
      edit->selectAll();
      QTest::keyClicks(edit, "typed in Qt");
      // Nothing moves the focus out of the field first, so the way of leaving has to store the
      // text by itself. It also has to close the dialog, or DatabaseDialog would not return.
      if (leave == Leave::Escape) QTest::keyClick(edit, Qt::Key_Escape);
      if (leave == Leave::Enter) QTest::keyClick(edit, Qt::Key_Return);
      if (leave == Leave::CloseBox) m->close();
    });
    DatabaseDialog(MainWindow);
    EXPECT_EQ(*GetProgramComment("Pads", "Warm"), "typed in Qt") << int(way);
    EXPECT_TRUE(Library.isChanged) << int(way);
  }
}

// Pictures of the five dialogs as the user meets them, each text whole; written to the build tree.
TEST_F(QtLibrarianTest, ScreenshotsOfTheLibrarysDialogs) {
  Store("Pads", "Warm", 1, "A slow, soft string pad");
  Store("Pads", "Glass", 2, "Bell-like, with a long release");
  Store("Bass", "Sub", 3, "Deep and round");
  Store("Orchestra", "Strings", 4, "Full section");
  CurrentPatch = {"Warm", "Pads", "A slow, soft string pad", Params(1), true, false, false};
  WhenModal([this](QWidget* m) {
    Window w = ActiveDialog(m);
    // The group Pads is already picked because the current patch is in it; its programs are Glass
    // and Warm, so row 1 is Warm.
    ClickRow(w, kIdLoadProgramList, 1);
    Picture(w, Shot("screenshot-patchload.png"));
    m->close();
  });
  LoadPatch(MainWindow);
  WhenModal([this](QWidget* m) {
    Picture(ActiveDialog(m), Shot("screenshot-patchsave.png"));
    m->close();
  });
  SavePatch(MainWindow);
  WhenModal([this](QWidget* m) {
    Window w = ActiveDialog(m);
    // The groups are in the order Bass, Orchestra, Pads, so row 2 is Pads, and row 1 below it is
    // Warm.
    ClickRow(w, kIdDbGroupList, 2);
    ClickRow(w, kIdDbProgramList, 1);
    Picture(w, Shot("screenshot-dbmisc.png"));
    // Set up while the database dialog is still open, because the click on Rename opens a second
    // dialog on top and comes back only when that one has closed.
    WhenModal([this](QWidget* input) {
      Picture(ActiveDialog(input), Shot("screenshot-input.png"));
      input->close();
    });
    Widget<QPushButton>(w, kIdDbRenameProgram)->click();
    WhenModal([this](QWidget* group) {
      Picture(ActiveDialog(group), Shot("screenshot-getgroup.png"));
      group->close();
    });
    Widget<QPushButton>(w, kIdDbMoveProgram)->click();
    // By now both inner dialogs have closed, so this ends the database dialog itself.
    m->close();
  });
  DatabaseDialog(MainWindow);
  for (const char* f : {"screenshot-patchload.png", "screenshot-patchsave.png", "screenshot-dbmisc.png",
                        "screenshot-input.png", "screenshot-getgroup.png"})
    EXPECT_GT(std::filesystem::file_size(Shot(f)), 1000u) << f;
}

}  // namespace
