// tests/platform/headless_fixture.h - the sample dialog the headless backend's tests drive, and
// the log of what its procedure saw.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/sample_dialogs.h"

namespace {

// Supplies a twelve-control dialog, a procedure that turns the messages it receives into strings
// in g_log, and a fixture that starts the headless platform and empties that log before each test.
// Tests open kSample, act on it as a user or as the program would, and compare g_log with the
// expected sequence. Nested dialogs that share SampleProc write into the same log, so their events
// appear interleaved.
std::vector<std::string> g_log;  // what the dialog procedure saw

std::string Note(int id, unsigned code) { return "cmd " + std::to_string(id) + " " + std::to_string(code); }

// Rows are picked by position as well as by id: kInner starts at index 9. kGroup on 104 and 108
// puts 104 and 105 in one radio group and 108 in another.
const ControlTemplate kSampleControls[] = {
    {ControlKind::TextLeft, -1, "&Name:", 4, 4, 30, 8, 0},
    {ControlKind::Edit, 101, "", 40, 4, 60, 12, kTabStop | kBorder | kAutoHScroll},
    {ControlKind::CheckBox, 103, "&Loud", 4, 20, 40, 10, kTabStop},
    {ControlKind::GroupBox, 110, "&Port", 4, 32, 80, 30, 0},
    {ControlKind::RadioButton, 104, "One", 8, 40, 30, 10, kTabStop | kGroup},
    {ControlKind::RadioButton, 105, "Two", 40, 40, 30, 10, 0},
    {ControlKind::RadioButton, 108, "Other", 8, 50, 30, 10, kGroup},
    {ControlKind::ListBox, 106, "", 4, 64, 60, 40, kTabStop | kSorted | kNotify | kBorder},
    {ControlKind::ComboSimple, 107, "", 70, 64, 60, 40, kTabStop | kSorted},
    {ControlKind::DefPushButton, IDOK, "OK", 110, 4, 40, 12, kTabStop},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 110, 20, 40, 12, kTabStop},
    {ControlKind::PushButton, 109, "&Nested", 110, 36, 40, 12, kTabStop},
};
const DialogTemplate kSample = {"Sample", "Sample", 10, 10, 160, 110, kDlgCaption | kDlgSysMenu | kDlgModalFrame,
                                "Arial", 8, nullptr, kSampleControls, 12};
// Borrows rows 9 and 10, OK and Cancel; a row inserted above them shifts this window.
const DialogTemplate kInner = {"Inner", "Inner", 10, 10, 100, 40, kDlgCaption, nullptr, 0, nullptr, kSampleControls + 9, 2};

int SampleProc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_INITDIALOG:
      g_log.push_back("init");
      SetControlText(w, 101, "preset");  // the program's own fill: no notification
      ListAddString(w, 106, "x");
      return 1;
    case WM_COMMAND:
      g_log.push_back(Note(static_cast<int>(wp), CommandCode(lp)));
      if (wp == IDOK) EndDialog(w, 0);
      if (wp == IDCANCEL) EndDialog(w, 1);
      // The inner dialog runs to its end inside this handler, and its result becomes the outer
      // one's: 7 inside gives 7 outside.
      if (wp == 109) EndDialog(w, RunModalDialog(kInner, w, SampleProc));
      return 1;
    case WM_USER:
    case WM_USER + 1:
    case WM_USER + 2:
      g_log.push_back("user " + std::to_string(msg - WM_USER) + " " + std::to_string(wp));
      // Posting while a message is being handled lets a test see where the new one lands in the
      // queue.
      if (msg == WM_USER && wp == 0) PostMessage(w, WM_USER + 2, 9, 0);
      return 1;
    case WM_TIMER:
      g_log.push_back("timer " + std::to_string(wp));
      return 1;
  }
  return 0;
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    g_log.clear();
  }
};

}  // namespace
