// platform/headless.h - the backend without a display: a test acts as the user.
//
//   InitHeadlessPlatform();
//   HeadlessOnDialog("Options", [](Window w) {
//     HeadlessPress(w, 103);        // COM 3
//     HeadlessPress(w, IDOK);
//   });
//   RunDialog(...);                 // the script runs after WM_INITDIALOG
//
// A drag runs end to end the same way: queue the mouse steps, then press where the drag starts.
//
//   HeadlessQueueMouse({{WM_MOUSEMOVE, 0, -10}, {WM_LBUTTONUP, 0, 0}});
//   HeadlessMouse(editor, WM_LBUTTONDOWN, x, y, MK_LBUTTON);  // its drag loop replays the steps
//
// A modal dialog whose script does not end it (or that has no script) returns 1, as if
// cancelled, so no test can hang. Posted messages wait until HeadlessPump (or a message loop).
// Every action returns 0, or -1 when the window or control is missing, hidden, disabled, or
// blocked by a modal dialog above it, as a real user could not do it either.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_core.h"

// Starts (or restarts) the headless backend: no windows, no messages, no scripts, screen 1024 x 768.
void InitHeadlessPlatform();

// ---- Scripts for modal dialogs -----------------------------------------------------------------

using DialogScript = std::function<void(Window dialog)>;
// Queues a script for the next opening of the dialog named name (template name, case ignored).
void HeadlessOnDialog(const std::string& name, DialogScript script);
// A script for every opening of that dialog that finds no queued one.
void HeadlessAlwaysOnDialog(const std::string& name, DialogScript script);
// Names of the modal dialogs opened so far, in order.
const std::vector<std::string>& HeadlessDialogsOpened();
// The newest live dialog built from the template named name, 0 when none.
Window HeadlessFindDialog(const std::string& name);

// ---- Acting as the user -------------------------------------------------------------------------

// Presses a button (check boxes toggle, radio buttons check their group).
int HeadlessPress(Window dialog, int id);
// Types text into an edit field or a combo's edit field, replacing its content (limit applies).
int HeadlessType(Window dialog, int id, const std::string& text);
// Picks row index of a list or combo (-1 = click on no row).
int HeadlessPick(Window dialog, int id, int row);
// Picks the row whose text equals text exactly.
int HeadlessPickText(Window dialog, int id, const std::string& text);
// Double-clicks a row.
int HeadlessDoubleClick(Window dialog, int id, int row);
// Moves the focus to a control (the old one gets EN_KILLFOCUS first); id 0 = away from the dialog.
int HeadlessFocus(Window dialog, int id);
// Chooses a menu command (refused when greyed).
int HeadlessChooseMenu(Window dialog, int id);
// Presses a menu command's shortcut ("Ctrl+O", "F1"; case ignored) in a dialog; -1 when none has
// it or it is greyed.
int HeadlessShortcut(Window dialog, const std::string& keys);
// Presses Escape (enter = false) or Enter in a dialog: Enter presses the focused push button, else
// the default button (GetDefaultButton).
int HeadlessKey(Window dialog, bool enter);
// Presses Tab, Shift+Tab or an arrow key in a dialog (platform/ui_core.h: NavKey); -1 when the
// focused control keeps the key.
int HeadlessNavigate(Window dialog, NavKey key);
// Closes a window with its close box.
int HeadlessClose(Window w);
// Drags a top-level window to (x, y) on screen (WM_MOVE).
int HeadlessMoveWindow(Window w, int x, int y);
// Resizes a top-level window's frame (WM_SIZE).
int HeadlessResizeWindow(Window w, int width, int height);
// Minimises or restores a window.
int HeadlessMinimize(Window w, bool minimized);
// A mouse message at client point (x, y) of w; also moves the cursor there.
int HeadlessMouse(Window w, unsigned msg, int x, int y, unsigned keys = 0);
// Paints w now and returns its drawing steps.
std::vector<DrawOp> HeadlessPaint(Window w);

// ---- File dialogs ---------------------------------------------------------------------------------

// The next file dialog answers with this path, as typed and confirmed in the dialog: a save dialog
// adds its default extension to a name without one.
void HeadlessAnswerFile(const std::string& path);
// The next file dialog is cancelled (also the default when nothing is queued).
void HeadlessCancelFile();
// Titles of the file dialogs shown so far, in order.
const std::vector<std::string>& HeadlessFileDialogTitles();
// The folders they were asked to open in, in the same order ("" for none).
const std::vector<std::string>& HeadlessFileDialogFolders();

// ---- Input given while the program is busy ------------------------------------------------------

// The user acts while the program is busy: the action (Headless* calls) runs when a message loop
// next takes input (RunMessageLoop, a nested loop, HeadlessPump, ProcessPendingMessages), one per
// turn of the loop. RepaintWindows leaves it waiting; DiscardPendingInput drops it.
void HeadlessQueueInput(std::function<void()> action);
// How many queued actions wait.
int HeadlessQueuedInput();
// One step of a mouse gesture that a loop replays (a fader or envelope drag run end to end): the
// mouse moves by (dx, dy) screen pixels from where the cursor is then, and msg goes to target, or
// to the window holding the capture when target is 0 (a step with neither does nothing).
struct HeadlessMouseStep {
  unsigned msg;  // WM_MOUSEMOVE, WM_LBUTTONUP, ...
  int dx, dy;
  unsigned keys = 0;   // MK_ flags
  Window target = 0;
};
// Queues the steps as input, one step per turn of the loop that takes them.
void HeadlessQueueMouse(const std::vector<HeadlessMouseStep>& steps);
// The user brings w to the front: the window holding the focus loses it (EN_KILLFOCUS), and w's
// remembered control takes it (EN_SETFOCUS); a capture held by another window is lost
// (WM_CANCELMODE). -1 when w cannot be used now.
int HeadlessActivate(Window w);
// The desktop takes the mouse capture away (a grab elsewhere): its holder hears WM_CANCELMODE.
void HeadlessLoseCapture();
// Every caption w showed when the program repainted (RepaintWindows), in order, repeats left out.
const std::vector<std::string>& HeadlessShownCaptions(Window w);

// ---- Messages, time and the screen ----------------------------------------------------------------

// Runs a pending SIGTERM's handler (platform/terminate.h), then delivers every pending message and
// runs the queued input; returns how many messages. The message loop does the same.
int HeadlessPump();
// Advances the clock: timers that fall due queue their WM_TIMER, then pending messages are delivered.
int HeadlessAdvanceTime(unsigned ms);
// Asks the session window whether the session may end (WM_QUERYENDSESSION); returns its answer.
intptr_t HeadlessEndSession();
// Sets the screen's available area (window positions must lie inside it).
void HeadlessSetScreen(const Rect& area);
// The colour a control was given through WM_CTLCOLOR; false when none.
bool HeadlessControlColor(Window dialog, int id, ControlColor& color);
// The cursor shape set last.
Cursor HeadlessCursor();
// Whether programs may move the cursor (false: as on Wayland, SetCursorPos fails). True at start.
void HeadlessAllowCursorWarp(bool allowed);
// The name of the icon a top-level window shows: its own, else the program's; "" when none.
std::string HeadlessWindowIcon(Window w);
