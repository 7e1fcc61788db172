// The bank commands in the Qt backend, offscreen, against the emulator: Cancel, Escape and the
// close box stop a run between two programs, the dialogs show every text whole, and pictures of
// the new dialogs and boxes go to the build tree.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>

#include "link/bankrun.h"
#include "link/banks.h"
#include "link/connection_test.h"
#include "link/engine.h"
#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "qt_shell_fixture.h"
#include "tests/link/banks_support.h"
#include "tests/support/qt_modal.h"
#include "tests/support/wire_log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs fn once a modal window that pred accepts is up (looked for every 10 ms, in whatever loop
// runs then); a window that never comes fails the test after ten seconds.
void WhenModalIs(std::function<bool(QWidget*)> pred, std::function<void(QWidget*)> fn) {
  // The timer lives on the heap because this function returns before the modal loop runs. The
  // callback holds copies of everything it needs and deletes the timer itself.
  auto* timer = new QTimer;
  // The ten seconds count from this call, not from when the command starts.
  auto giveUp = Clock::now() + std::chrono::seconds(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* m = QApplication::activeModalWidget();
    bool found = m && m->isVisible() && pred(m);
    if (!found && Clock::now() < giveUp) return;
    // The timer must stop before fn runs. fn may press a button that opens a further modal loop,
    // and a timer still ticking there could run fn a second time. deleteLater is used because this
    // is the timer's own signal.
    timer->stop();
    timer->deleteLater();
    if (!found) {
      ADD_FAILURE() << "no such modal window came up; up: " << (m ? m->windowTitle().toStdString() : "none");
      // Closing the unexpected dialog lets the command blocked in it return, so the test ends with
      // a failure and does not hang.
      if (auto* d = qobject_cast<QDialog*>(m)) d->done(0);
      return;
    }
    // QApplication::focusWidget() gives a widget of the active window only, and the Escape case
    // below asks for it.
    QApplication::setActiveWindow(m);
    fn(m);
  });
  timer->start(10);
}

// A modal window by its title; a message box also by the start of its text.
void WhenModalTitled(const char* title, std::function<void(QWidget*)> fn, const char* textStart = "") {
  std::string t = title, start = textStart;
  WhenModalIs(
      [t, start](QWidget* m) {
        if (m->windowTitle().toStdString() != t) return false;
        auto* box = qobject_cast<QMessageBox*>(m);
        // rfind with position 0 matches at the very start only, so it is a prefix test. It tells
        // apart boxes that share a title, such as the question and the report of Send group.
        return start.empty() || (box && box->text().toStdString().rfind(start, 0) == 0);
      },
      std::move(fn));
}

std::string BoxText(QWidget* m) {
  auto* box = qobject_cast<QMessageBox*>(m);
  return box ? box->text().toStdString() : "";
}

// A key as the window system queues it: it waits for the event loop, between two programs.
void QueueKey(QWidget* target, Qt::Key key) {
  // The event queue takes ownership of each posted event, so nothing is deleted here.
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
    QCoreApplication::postEvent(target, new QKeyEvent(t, key, Qt::NoModifier));
}

void Picture(QWidget* m, const std::string& path) {
  // A failed ASSERT leaves this helper only. The calling script goes on and can still close its
  // box, so the command is not left blocked.
  ASSERT_TRUE(m->grab().save(QString::fromStdString(path))) << path;
}

void PictureOfWindow(Window w, const std::string& path) {
  EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{}) << path;
  EXPECT_EQ(SaveWindowScreenshot(w, path), 0) << path;
}

void Press(QWidget* box, const char* button) {
  QAbstractButton* b = ButtonNamed(box, button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

// Starts each test with no emulator faults, a fixed stamp time and eight times the normal tick
// rate. These settings outlast a test, so TearDown puts them back before it takes the windows and
// the shell down.
class QtBanksTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    SetSynthEmulatorFaults({});
    // The receive test looks for a group with a date in its name, so the time has to be the same
    // on every run.
    SetStampTimeForTest(FixedStampTime());
    ForgetLastWrite();
    StartAgainstEmulator();
    SetTickRate(kTicksPerSecond * 8);
  }
  void TearDown() override {
    SetTickRate(kTicksPerSecond);
    SetStampTimeForTest(0);
    SetSynthEmulatorFaults({});
    DestroyAllWindows();
    StopShell();
    QtShellTest::TearDown();
  }
};

// The three ways to stop a run in Qt, each given while programs are being received.
enum class Way { CancelButton, Escape, CloseBox };

TEST_F(QtBanksTest, CancelEscapeAndTheCloseBoxStopAReceiveBetweenTwoPrograms) {
  for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(int(way));
    ClearLibrary();
    ClearEmulatorReceived();
    // The scripts run from timer callbacks and reach this static without a capture. It is cleared
    // in each round so that the text of an earlier round cannot satisfy the check.
    static std::string report;
    report.clear();
    Way w = way;
    std::string shot = Shot("screenshot-bankrun.png");
    // All three watchers are set before the command is called, because ReceiveAllCommand returns
    // only when its dialogs are done. OK accepts the Input dialog with the text it opened with.
    WhenModalTitled("Input", [](QWidget* m) { Press(m, "OK"); });
    // Between two programs, once three have come.
    auto threeIn = [](QWidget* m) {
      return m->windowTitle() == "Receive all programs" && GroupProgramCount("Bank 2024-05-01") >= 3;
    };
    WhenModalIs(threeIn, [w, shot](QWidget* m) {
      Window dialog = QtDialogOf(m);
      if (w == Way::CancelButton) PictureOfWindow(dialog, shot);
      if (w == Way::CancelButton) QueueClick(QtClientWidget(GetControl(dialog, IDCANCEL)));
      if (w == Way::Escape) QueueKey(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_Escape);
      // Posted, not sent: the event is handled when the loop next gets to it, not inside this
      // timer callback.
      if (w == Way::CloseBox) QCoreApplication::postEvent(m, new QCloseEvent);
    });
    std::string boxShot = Shot("screenshot-receive-stopped.png");
    WhenModalTitled("Quavelle - Receive all programs", [w, boxShot](QWidget* m) {
      report = BoxText(m);
      if (w == Way::CancelButton) Picture(m, boxShot);
      Press(m, "OK");
    });
    EXPECT_EQ(ReceiveAllCommand(MainWindow), 0);
    int got = GroupProgramCount("Bank 2024-05-01");
    // The stop may take effect some programs after the third, so the exact count is left open. It
    // only has to be short of the full 100.
    EXPECT_GE(got, 3);
    EXPECT_LT(got, 100);
    EXPECT_EQ(DumpRequests(HeardByEmulator()), got) << "the program in flight was finished, no other begun";
    // Slots count from A00, so the number received is also the number of the next slot. With 12
    // received, A00 to A11 are in and the report says "before A12".
    EXPECT_EQ(report.rfind("Received " + std::to_string(got) + " of the 100 programs into group 'Bank 2024-05-01': "
                           "you cancelled before A" + std::to_string(got) + ".", 0),
              0u)
        << report;
    EXPECT_EQ(QtTopWidget(MainWindow)->windowTitle().toStdString(), "Quavelle");
  }
}

TEST_F(QtBanksTest, PicturesOfSendGroupItsQuestionAndAWriteRefusedPartWay) {
  MakeGroup("Strings", 32);
  EnsureGroup("Empty");
  // Bit 15 protects slot A15. The run starts at A10, so five programs, A10 to A14, come before the
  // refusal.
  SetSynthEmulatorFaults({.protectedSlots = std::bitset<100>().set(15)});
  static std::string question, stopped;
  std::string dialogShot = Shot("screenshot-sendgroup.png"), questionShot = Shot("screenshot-sendgroup-question.png"),
              stoppedShot = Shot("screenshot-sendgroup-stopped.png");
  WhenModalTitled("Send group to synthesizer", [dialogShot](QWidget* m) {
    Window w = QtDialogOf(m);
    ListSetSelection(w, kIdSendGroupList, ListFindExact(w, kIdSendGroupList, "Strings"));
    auto* field = qobject_cast<QLineEdit*>(QtClientWidget(GetControl(w, kIdSendGroupFirst)));
    ASSERT_NE(field, nullptr);
    // With the old content selected, the typed digits replace it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, "10");
    // 32 programs from slot 10 end at 10 + 32 - 1 = 41.
    EXPECT_EQ(GetControlText(w, kIdSendGroupRange), "A10 to A41");
    PictureOfWindow(w, dialogShot);
    Press(m, "OK");
  });
  WhenModalTitled("Quavelle - Send group", [questionShot, stoppedShot](QWidget* m) {
    question = BoxText(m);
    Picture(m, questionShot);
    // The report has the same title as the question, so its watcher looks for other opening words.
    // It is set before Yes is pressed, because the writing and its report follow from that press.
    WhenModalTitled("Quavelle - Send group", [stoppedShot](QWidget* box) {
      stopped = BoxText(box);
      Picture(box, stoppedShot);
      Press(box, "OK");
    }, "Writing stopped");
    Press(m, "Yes");
  }, "This overwrites");
  EXPECT_EQ(SendGroupCommand(MainWindow), 0);
  EXPECT_EQ(question, "This overwrites A10 to A41. Go on?");
  EXPECT_EQ(stopped.rfind("Writing stopped at A15: the synthesizer is write-protected.", 0), 0u) << stopped;
  // The backup holds the whole range of 32, although the writing stopped at the sixth slot.
  EXPECT_EQ(GroupProgramCount("Backup A10-A41"), 32);
}

TEST_F(QtBanksTest, PicturesOfTheConnectionReports) {
  struct Case {
    EmulatorFaults faults;
    const char* file;
    const char* last;
  } cases[] = {{{.realPace = true}, "screenshot-connection.png", "The connection works."},
               {{.silent = true}, "screenshot-connection-silent.png",
                "No reply: check the cable, the port and that the module's computer interface is set to PC at 38400 baud."}};
  for (const Case& c : cases) {
    SetSynthEmulatorFaults(c.faults);
    static std::string text;
    std::string shot = Shot(c.file);
    WhenModalTitled("Quavelle - Test connection", [shot](QWidget* m) {
      text = BoxText(m);
      Picture(m, shot);
      Press(m, "OK");
    });
    TestConnectionCommand(MainWindow);
    std::string last = c.last;
    // Compares the end of the text only. The size test keeps the subtraction from wrapping below
    // zero when the text is shorter than the expected ending; such a text is compared whole and
    // fails.
    EXPECT_EQ(text.size() >= last.size() ? text.substr(text.size() - last.size()) : text, last) << text;
    EXPECT_GT(std::filesystem::file_size(Shot(c.file)), 1000u);
  }
}

}  // namespace
