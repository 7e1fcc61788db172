// platform/ui_core.h - the in-memory window model shared by the Qt and headless backends.
//
// Only platform/ includes this. The model holds every window and control (text, states, rows,
// selection, geometry); ui.h's functions read and change it and then tell the backend through the
// hook table, so a backend only mirrors changes and reports what the user did (the User* calls).
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

// One window, control or custom window. Handles index g_nodes and are never reused.
struct UiNode {
  bool live = false;
  bool isDialog = false;
  bool isControl = false;
  bool isCustom = false;
  Window parent = 0;  // dialog of a control, parent of a child custom window
  Window owner = 0;   // owner of a dialog
  int id = -1;
  ControlKind kind = ControlKind::TextLeft;
  unsigned style = 0;  // control or custom window style
  std::string text;
  bool enabled = true;
  bool visible = false;
  bool minimized = false;
  int checked = 0;
  int limit = 0;
  std::vector<std::string> rows;
  unsigned rowsVersion = 0;  // counts every change of rows, so a mirror knows when it is behind
  int selection = -1;
  int editedRow = -1;   // the row the last list change inserted (+1) or deleted (-1), for mirrors
  int editedDelta = 0;
  bool colored = false;
  ControlColor color{};
  Rect rect{};    // top level: frame on screen; child: in its parent's client pixels
  Rect client{};  // top level: client area on screen (the frame without decorations)
  const DialogTemplate* tpl = nullptr;
  DialogProc dialogProc = nullptr;
  WindowProc windowProc = nullptr;
  const char* className = "";
  Brush background = kNullBrush;
  std::vector<Window> children;
  int baseX = 8, baseY = 16;  // dialog font base units in pixels
  int focusId = 0;      // the control focused in this dialog (held while the dialog is active)
  int defaultId = 0;    // the id Enter sends
  bool ended = false;  // modal dialog ended
  int result = 1;
  std::vector<MenuItem> menuState;  // flat copy of the menu's command rows (flags kept current)
  std::string icon;                 // the title-bar icon of its own, empty = the program's
  void* view = nullptr;  // the backend's object for this window
};

// The keys that move the focus within a dialog.
enum class NavKey : uint8_t {
  Tab,
  ShiftTab,
  Next,      // Down or Right
  Previous,  // Up or Left
};

// A resolved drawing step handed to the backend while a window paints.
struct DrawOp {
  enum Kind { Line, Rectangle, Fill, Text } kind;
  int x0, y0, x1, y1;  // line: from, to (end excluded); rectangles: [x0, x1) x [y0, y1); text: at x0, y0
  Pen pen;
  Brush brush;
  uint32_t textColor, bkColor;
  std::string text;
};

// What a backend does for the model. Every member is set by the backend's Init.
struct UiBackend {
  // Font base units (average width of A-Z a-z, line height) of a dialog font in pixels.
  void (*baseUnits)(const char* font, int pointSize, int& x, int& y);
  // A dialog or custom window has been added to the model with its controls; build its view.
  void (*created)(Window w);
  // The window is about to leave the model.
  void (*destroyed)(Window w);
  // Show state of a window or control changed (activate: top level takes the focus).
  void (*shown)(Window w, bool activate);
  // Something of a control or window changed: text, enabled, check, rows, selection, colour.
  void (*changed)(Window w);
  // A dialog's menu item state changed.
  void (*menuChanged)(Window dialog, int id);
  // Geometry of w changed in the model; place the view there.
  void (*placed)(Window w);
  // Screen area where a top-level rectangle may lie; 0 ok, 1 = moved into rect (centred), <0 not placeable.
  int (*fitOnScreen)(Rect& frame);
  // Runs a modal dialog until it is ended.
  void (*runModal)(Window w);
  // The modal dialog w has ended.
  void (*endModal)(Window w);
  // A message was posted (any thread): arrange for DeliverPostedMessages on the GUI thread.
  void (*wake)();
  // Runs events while running is set.
  void (*runLoop)(const bool& running);
  // Handles pending events without waiting.
  void (*processPending)();
  // Starts or stops a timer of the model (ms 0 = stop).
  void (*timer)(Window w, unsigned id, unsigned ms);
  // File dialog.
  int (*chooseFile)(Window owner, const FileDialogSpec& desc, std::string& path);
  // Focus, select-all and text limit of a control.
  void (*focus)(Window ctl);
  void (*selectAll)(Window ctl);
  // Repaint requests.
  void (*invalidate)(Window w);
  void (*update)(Window w);
  // One drawing step of the window being painted.
  void (*draw)(Window w, const DrawOp& op);
  // Mouse capture, cursor and icons.
  void (*capture)(Window w);  // 0 = release
  void (*cursor)(Cursor c);
  void (*getCursorPos)(int& x, int& y);
  int (*setCursorPos)(int x, int y);  // 0 when moved, negative when the desktop refuses
  void (*icon)(Window w, const char* name);
  // Every window without an icon of its own shows this one (null = none).
  void (*programIcon)(const char* name);
  // A path as the text to show (null: decoded as UTF-8).
  std::string (*pathText)(const std::string& path);
  // Paints pending paints without delivering input or posted messages.
  void (*repaint)();
  // Drops the user's pending input; returns how much.
  int (*discardInput)();
};

// ---- Model ----------------------------------------------------------------------------------------

// The installed backend.
extern UiBackend g_uiBackend;
// Forgets every window.
void UiClearModel();
// Builds a dialog with its controls from a template (placed, view created; no messages yet).
Window UiBuildDialog(const DialogTemplate& tpl, Window owner, DialogProc proc);
// Builds a custom window (view created; no messages yet).
Window UiBuildCustom(const CustomWindowSpec& desc);
// Selects a row of a list or combo node (a combo's edit field follows); -1 when out of range.
int UiSelect(UiNode& n, int index);
// Combo kinds, and combos with an edit field.
bool UiIsCombo(ControlKind k);
bool UiHasEditField(ControlKind k);

// Installs a backend and clears every window, message, timer and cursor of the model.
void UiReset(const UiBackend& backend);
// The node of a live window, null when none.
UiNode* UiFind(Window w);
// The node of control id of dialog w, null when none.
UiNode* UiControl(Window w, int id);
// Every handle ever made, for iterating (check live).
std::deque<UiNode>& UiNodes();
// The dialog or top-level window a window belongs to.
Window UiTopLevel(Window w);
// The modal dialog on top (0 when none): only it and its children take user input.
Window UiModalTop();
// True when user input to w is allowed now (no modal dialog above it, no filtered loop elsewhere).
bool UiAcceptsInput(Window w);
// Window whose messages alone are delivered while a filtered loop runs (0 = all).
Window UiLoopFilter();
// True while w's procedure is running (at any depth).
bool UiServing(Window w);
// How deep procedures are nested now, and whose runs innermost (0 = none).
std::pair<size_t, Window> UiServingNow();
// The capture is taken away (a box, another window, the desktop): its holder hears WM_CANCELMODE.
// Returns the window that held it, 0 when none.
Window UiLoseCapture();
// How many times the capture has been set or released so far.
unsigned UiCaptureChanges();
// Gives the capture back to held without a word (after a box), when held still lives.
void UiGiveCaptureBack(Window held);
// w is being destroyed: it lets go of the capture without a word.
void UiDropCapture(Window w);
// Clears capture, cursor and painting state.
void UiResetPaint();

// The control holding the keyboard focus, 0 when none of the program's does.
Window UiFocusHolder();
// Moves the keyboard focus to ctl (0 = away from every control): an edit field losing it hears
// EN_KILLFOCUS, then one gaining it EN_SETFOCUS. Dialogs remember their focused control.
void UiMoveFocus(Window ctl);
// A window is hidden, disabled or destroyed: the focus leaves it when it is in it.
void UiFocusLeaves(Window w);
// The focus goes back to what held it before stepping aside, when nothing else took it meanwhile.
void UiFocusReturns(Window held);

// What a message box, file dialog or modal dialog sets aside while it is up: the keyboard focus,
// the cursor shape (the arrow shows meanwhile), a loop's limit to one window and the mouse capture.
struct UiAside {
  Window focus;
  Cursor cursor;
  Window filter;
  Window capture;
  unsigned captureChanges;  // the capture comes back only when nobody changed it meanwhile
};
// Sets them aside as a box or dialog comes up.
UiAside UiStepAside();
// Gives them back when it has gone.
void UiStepBack(const UiAside& aside);
// The window asked when the session ends, 0 when none.
Window UiSessionWindow();
// True when a posted message could be delivered now (loop filter respected).
bool UiHasDeliverable();
// Delivers posted messages (respecting the loop filter); returns how many.
int DeliverPostedMessages();
// A timer of the backend fired: queues its WM_TIMER unless one is pending.
void UiTimerFired(Window w, unsigned id);
// A registered icon, null when unknown.
struct UiIcon {
  std::string name;
  int width, height;
  std::vector<uint32_t> argb;
};
const UiIcon* UiFindIcon(const char* name);
// The icon set by SetProgramIcon, empty when none.
const std::string& UiProgramIcon();
// Width of the frame a custom window draws inside its rectangle (border, dialog frame).
int UiFrameWidth(unsigned style);
// Sends a message to a window's procedure and returns its result (0 for plain controls).
intptr_t UiSend(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// Index where a sorted list inserts text (ignoring case, after equal rows).
int UiSortedIndex(const std::vector<std::string>& rows, const std::string& text);
// Compares ignoring case, as sorted lists order their rows: negative, 0 or positive.
int UiCompareNoCase(const std::string& a, const std::string& b);
// The cursor set last.
Cursor UiCurrentCursor();
// A monochrome cursor made by CreateMonoCursor.
struct UiCursorImage {
  int width, height, hotX, hotY;
  std::vector<uint8_t> andMask, xorMask;
};
const UiCursorImage* UiFindCursor(Cursor c);

// ---- Text ----------------------------------------------------------------------------------------

// The Unicode character a byte of the program's 8-bit text stands for (Windows-1252).
char16_t UiCharOf(unsigned char c);
// The byte of the program's 8-bit text for a Unicode character, '?' when it has none.
char UiByteOf(char32_t u);
// UTF-8 bytes as the program's 8-bit text: '?' for each character it cannot hold and each broken byte.
std::string UiTextFromUtf8(const std::string& bytes);

// ---- What the user did (called by the backends; each returns 0, or -1 when refused) ---------------

// Clicked a button (check boxes toggle, radio buttons check their group); BN_CLICKED.
int UserClick(Window ctl);
// Edited the text of an edit field or combo edit field; EN_CHANGE / CBN_EDITCHANGE.
int UserEditText(Window ctl, const std::string& text);
// Picked a row of a list or combo; LBN_SELCHANGE / CBN_SELCHANGE.
int UserSelectRow(Window ctl, int row);
// Double-clicked a row; LBN_DBLCLK / CBN_DBLCLK.
int UserDoubleClickRow(Window ctl, int row);
// Moved the focus to a control (0 = away from the dialog); EN_KILLFOCUS / EN_SETFOCUS.
int UserFocus(Window dialog, Window ctl);
// Brought another window to the front: the top-level window w loses the focus when it holds it.
void UserFocusAway(Window w);
// The desktop took the mouse capture away (another window came up, a grab elsewhere).
void UserCaptureLost();
// Chose a menu command of a dialog.
int UserMenu(Window dialog, int id);
// Pressed Escape in a dialog (IDCANCEL) or Enter (the default button's command).
int UserKey(Window dialog, bool enter);
// Pressed a navigation key in a dialog: Tab moves to the next tab stop (a radio group is entered
// at its checked button), the arrows walk the focused button's group. -1 when the key is not the
// dialog's (an arrow in an edit field or list belongs to that control).
int UserNavigate(Window dialog, NavKey key);
// Pressed the mnemonic of a group box (or label): the focus goes to the first control after it.
int UserMnemonicFocus(Window ctl);
// Closed a window (WM_CLOSE; a dialog that does not handle it gets IDCANCEL).
int UserClose(Window w);
// The window's frame or client area moved or changed size on screen (WM_MOVE / WM_SIZE).
void UserGeometry(Window w, const Rect& frame, const Rect& client, bool minimized);
// A mouse message in client pixels of w (the capture window gets it when set).
int UserMouse(Window w, unsigned msg, unsigned keys, int x, int y);
// Asks w to paint: background, then WM_PAINT to its procedure.
void UserPaint(Window w);
