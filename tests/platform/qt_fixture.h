// tests/platform/qt_fixture.h - the Qt backend started once on the offscreen platform, a sample
// dialog and the log of what its procedure saw, for the Qt backend's tests.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_check.h"
#include "platform/qt_view.h"
#include "tests/support/sample_dialogs.h"
#include "tests/support/qt_modal.h"

namespace {

// Starts the Qt platform once for the test suite and gives its tests a seven-control dialog whose
// commands are logged as strings. ShowActive opens a dialog and lets Qt settle, Widget reaches the
// Qt widget behind a control, and Proc records what comes back in g_log. The platform lives on
// between tests, while the log is emptied before each one.
std::vector<std::string> g_log;

const ControlTemplate kControls[] = {
    {ControlKind::TextLeft, -1, "&Name:", 4, 4, 30, 8, 0},
    {ControlKind::Edit, 101, "", 40, 4, 60, 12, kTabStop | kBorder | kAutoHScroll},
    {ControlKind::ComboDropDownList, 102, "", 4, 20, 60, 50, kTabStop},
    {ControlKind::ListBox, 103, "", 70, 20, 60, 40, kTabStop | kNotify | kSorted | kBorder},
    {ControlKind::CheckBox, 104, "&Loud", 4, 64, 40, 10, kTabStop},
    {ControlKind::DefPushButton, IDOK, "OK", 110, 4, 40, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 110, 70, 40, 12, kTabStop},
};
// The 7 is the number of rows in kControls and has to change with them.
const DialogTemplate kDialog = {"QtSample", "Qt sample", 10, 10, 160, 90, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
                                "Arial", 8, nullptr, kControls, 7};

// A command is logged as "id:code". OK ends the dialog with 0 and Cancel with 1, while
// initialisation is accepted without a log entry.
int Proc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_COMMAND) {
    g_log.push_back(std::to_string(wp) + ":" + std::to_string(CommandCode(lp)));
    if (wp == IDOK || wp == IDCANCEL) EndDialog(w, wp == IDOK ? 0 : 1);
    return 1;
  }
  return msg == WM_INITDIALOG;
}

class QtBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because a QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_platform_qt";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitPlatform(argc, argv), 0);
  }
  void SetUp() override { g_log.clear(); }
};

template <class T>
T* Widget(Window w, int id) {
  // The result is null when the widget is not a T, so a test should check it before use.
  return qobject_cast<T*>(QtClientWidget(GetControl(w, id)));
}

// Shows a dialog and makes it the active window, as a click on it would.
Window ShowActive(const DialogTemplate& tpl, DialogProc proc = Proc) {
  Window w = CreateModelessDialog(tpl, 0, proc);
  ShowWindow(w, true);
  QApplication::setActiveWindow(QtTopWidget(w));
  // Handles the pending show and activation events now, so the caller does not act on a half-shown
  // window.
  QApplication::processEvents();
  return w;
}

}  // namespace
