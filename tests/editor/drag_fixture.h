// tests/editor/drag_fixture.h - what the fader and envelope tests share: the headless platform,
// the codec's recorded hooks (editor_fixture.h), and mouse gestures replayed inside the drag with
// a look at the state after every step.
//
//   QueueGesture({{WM_MOUSEMOVE, 0, -6}, {WM_LBUTTONUP, 0, 0}}, [&] { seen.push_back(...); });
//   RunFader(14, 5, 5, -99, 99, 0);   // replays the steps; the look runs after each one
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/envelope.h"
#include "editor/fader.h"
#include "editor_fixture.h"
#include "platform/headless.h"

class DragTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitHeadlessPlatform();
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    DestroyFaderWindows();
    ReleaseEnvelopeClass();
    DraggedPoint = -1;
    DiscardPendingInput();
    EditorTest::TearDown();
  }

  // Queues the steps as the user's input; look runs after each one, inside whatever loop takes them.
  static void QueueGesture(const std::vector<HeadlessMouseStep>& steps, const std::function<void()>& look) {
    for (const HeadlessMouseStep& s : steps) {
      HeadlessQueueMouse({s});
      if (look) HeadlessQueueInput(look);
    }
  }

  // The text the row's control shows last, "" when it showed nothing.
  std::string FieldText(int row) const {
    const ControlView* v = log.Shown(RowWindow(row), RowControlId(row));
    return v ? v->text : "";
  }

  // From now on a send of failValue fails with a box, as the link reports a synthesizer that does
  // not answer; the box records what the desktop was like while it was up, and is cancelled.
  void FailSendOf(int failValue) {
    SetMessageBoxHandler([this](Window, const std::string&, const std::string&, unsigned) {
      box = {box.count + 1, GetCapture(), UiLoopFilter(), HeadlessCursor()};
      return IDCANCEL;
    });
    EditorHooks hooks = ActiveEditorHooks();
    hooks.sendParameter = [this, failValue](int p, int v) {
      log.sent.push_back({p, v});
      if (v != failValue) return 0;
      ShowMessageBox(0, "The synthesizer does not answer.", "Quavelle - MIDI interface", MB_RETRYCANCEL | MB_ICONEXCLAMATION);
      return -1;
    };
    SetEditorHooks(hooks);
  }
  struct BoxSeen {
    int count = 0;
    Window capture = -1, filter = -1;  // while the box was up
    Cursor cursor = kNoCursor;
  } box;

  static GraphPoint CursorAt() {
    GraphPoint p{};
    GetCursorPos(p.x, p.y);
    return p;
  }
};

// A host for the graphs: an editor-like window in the editor windows' font.
inline const DialogTemplate kGraphHost = {"GraphHost", "Oscillator 1", 20, 20, 146, 60,
                                          kDlgCaption | kDlgSysMenu | kDlgMinimizeBox, "Arial", 8, nullptr, nullptr, 0};
