// platform/ui.h - windows, dialogs, controls, menus, painting and the message loop.
//
// The program talks to the desktop only through these free functions, keyed by window handle and
// control id. Two backends answer them: the Qt backend (the product, InitPlatform) and the headless
// backend (tests, platform/headless.h). Every window's controls are also kept in memory here, so a
// read (text, check state, rows, selection) gives the same answer in both backends.
//
// Notifications (WM_COMMAND) come only from the user: setting a text, a check or a selection from
// the program never sends one. Dialog keys are handled by the platform in every dialog, modal or
// modeless: Tab (a radio group is one stop, entered at its checked button), the arrow keys (within
// the focused button's group), Enter (the focused push button, else the default button) and
// Escape (IDCANCEL); Alt and a menu title's letter opens that menu.
//
// One control at a time holds the keyboard focus. An edit field hears EN_KILLFOCUS on every way
// out: the focus moving to another control or window (a message box, a file dialog, a modal
// dialog, another window the user brings up), its window hidden, disabled or destroyed, and the
// dialog ending by Enter, Escape or the close box, before the dialog handles that key or close. It
// hears EN_SETFOCUS when the focus comes back.
//
// Program directory, settings directory and the single-instance lock: platform/system.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/msgbox.h"  // IDOK, IDCANCEL: the ids of OK and Cancel buttons too

// ---- Messages --------------------------------------------------------------------------------

// Message numbers. wparam/lparam as noted; points are packed with PackPoint (client pixels).
enum : unsigned {
  WM_DESTROY = 0x0002,           // window is being destroyed
  WM_MOVE = 0x0003,              // window moved; lparam = client origin on screen
  WM_SIZE = 0x0005,              // client resized; wparam = SIZE_RESTORED/SIZE_MINIMIZED, lparam = PackPoint(w, h)
  WM_PAINT = 0x000F,             // custom window needs painting: BeginPaint ... EndPaint
  WM_CLOSE = 0x0010,             // the user closed the window (close box, system menu)
  WM_QUERYENDSESSION = 0x0011,   // the session ends; return 0 to agree, nonzero to refuse
  WM_CANCELMODE = 0x001F,        // the window is losing the mouse capture to someone else: end a drag
  WM_CTLCOLOR = 0x0019,          // wparam = ControlColor*; fill it and return nonzero to colour the control
  WM_SETCURSOR = 0x0020,         // mouse over a window without capture; return nonzero when SetCursor was called
  WM_GETMINMAXINFO = 0x0024,     // wparam = MinMaxInfo*; fill the smallest tracking size
  WM_INITDIALOG = 0x0110,        // dialog built, not yet shown; lparam = the init value of the call
  WM_COMMAND = 0x0111,           // wparam = control or menu id; lparam = PackCommand(id, code) or 0 for menus
  WM_TIMER = 0x0113,             // wparam = timer id
  WM_MOUSEMOVE = 0x0200,         // wparam = MK_ flags, lparam = point
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_USER = 0x0400,              // first number free for the program's own posted messages
};

// WM_SIZE kinds.
enum : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1 };

// Mouse message key flags (wparam).
enum : unsigned { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };

// Notification codes (high word of a control's WM_COMMAND lparam).
enum : unsigned {
  BN_CLICKED = 0,         // button pressed (check boxes and radio buttons: state already changed)
  EN_SETFOCUS = 0x0100,   // edit field got the focus
  EN_KILLFOCUS = 0x0200,  // edit field lost the focus
  EN_CHANGE = 0x0300,     // the user changed the edit field's text
  LBN_SELCHANGE = 1,      // the user picked a list row
  LBN_DBLCLK = 2,         // the user double-clicked a list row
  CBN_SELCHANGE = 1,      // the user picked a combo row
  CBN_DBLCLK = 2,         // the user double-clicked a row of a simple combo
  CBN_EDITCHANGE = 5,     // the user changed a combo's edit field
};

// WM_COMMAND lparam of a control: its id in the low word (never 0), the notification above it.
constexpr intptr_t PackCommand(int id, unsigned code) { return intptr_t((uintptr_t(code) << 16) | (uintptr_t(id) & 0xFFFF)); }
// Notification code of a WM_COMMAND lparam.
constexpr unsigned CommandCode(intptr_t lparam) { return unsigned((uintptr_t(lparam) >> 16) & 0xFFFF); }
// Point packed into a message parameter as two signed 16-bit halves.
constexpr intptr_t PackPoint(int x, int y) { return intptr_t((uintptr_t(uint16_t(y)) << 16) | uint16_t(x)); }
// X of a packed point.
constexpr int PointX(intptr_t lparam) { return int16_t(uint16_t(uintptr_t(lparam) & 0xFFFF)); }
// Y of a packed point.
constexpr int PointY(intptr_t lparam) { return int16_t(uint16_t((uintptr_t(lparam) >> 16) & 0xFFFF)); }

// A dialog procedure: nonzero = handled (WM_QUERYENDSESSION: see above).
using DialogProc = int (*)(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// A custom window's procedure; pass what it does not handle to DefWindowProc.
using WindowProc = intptr_t (*)(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);

// ---- Templates (plain data, written in resources/) -------------------------------------------

// Control kinds of a template.
enum class ControlKind : uint8_t {
  Edit, TextLeft, TextCenter, TextRight, PushButton, DefPushButton, CheckBox, RadioButton,
  GroupBox, ListBox, ComboSimple, ComboDropDown, ComboDropDownList, Icon,
};

// Control style flags.
enum : unsigned {
  kTabStop = 0x0001,      // reached by Tab
  kGroup = 0x0002,        // starts a group (radio buttons of one group are exclusive)
  kDisabled = 0x0004,     // created disabled
  kHidden = 0x0008,       // created hidden
  kReadOnly = 0x0010,     // edit field that cannot be typed into
  kBorder = 0x0020,       // thin frame
  kSorted = 0x0040,       // list/combo keeps its rows sorted, ignoring case
  kAutoHScroll = 0x0080,  // edit field scrolls horizontally (all of them do here; kept as written)
  kVScroll = 0x0100,      // list/combo has a vertical scroll bar
  kNoScrollHide = 0x0200, // the scroll bar stays, disabled when not needed
  kNotify = 0x0800,       // list box reports selection changes and double clicks
};

// One control in dialog units, in tab order. text: caption, or icon name for Icon. Labels wrap
// words onto further lines when their height leaves room.
struct ControlTemplate {
  ControlKind kind;
  int id;  // -1 for labels without an id
  const char* text;
  int x, y, cx, cy;
  unsigned style;
};

// Menu item flags.
enum : unsigned {
  kMenuSeparator = 0x01,  // a separator line (id and text unused)
  kMenuRight = 0x02,      // top-level popup at the right end of the menu bar (the arrow keys still reach it)
  kMenuChecked = 0x04,    // initially checked
  kMenuGrayed = 0x08,     // initially greyed
};

// One menu row: a command (id, text with & mnemonic), a popup (children) or a separator. A
// shortcut chooses the command from anywhere in its window (not while greyed) and shows beside it.
struct MenuItem {
  int id;
  const char* text;
  unsigned flags;
  const MenuItem* children;  // popup rows, or null
  int childCount;
  const char* shortcut = nullptr;  // "Ctrl+O", "F1"; null = none
};

struct MenuTemplate {
  const char* name;
  const MenuItem* items;  // the menu bar's popups
  int count;
};

// Dialog style flags.
enum : unsigned {
  kDlgCaption = 0x0001,      // title bar
  kDlgSysMenu = 0x0002,      // close box / system menu
  kDlgMinimizeBox = 0x0004,  // can be minimised
  kDlgModalFrame = 0x0008,   // fixed frame
  kDlgVisible = 0x0010,      // shown when created (modeless)
  kDlgAbsAlign = 0x0020,     // x, y are screen dialog units, not relative to the owner
  kDlgPopup = 0x0040,        // popup without a frame of its own
};

// A dialog in dialog units; font null = the default dialog font.
struct DialogTemplate {
  const char* name;
  const char* caption;
  int x, y, cx, cy;
  unsigned style;
  const char* font;
  int pointSize;
  const MenuTemplate* menu;
  const ControlTemplate* controls;
  int count;
};

// Colours are 0x00RRGGBB.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Asked with WM_CTLCOLOR once per control when a dialog has been initialised.
struct ControlColor {
  int id;            // in: control id
  ControlKind kind;  // in: control kind
  uint32_t text;     // out: text colour
  uint32_t background;  // out: background colour
};

// Asked with WM_GETMINMAXINFO by resizable custom windows.
struct MinMaxInfo {
  int minWidth, minHeight;  // smallest frame size in pixels
};

// ---- Dialogs and windows ---------------------------------------------------------------------

// Runs a modal dialog (owner disabled meanwhile; nested calls nest); returns the EndDialog value.
int RunModalDialog(const DialogTemplate& tpl, Window owner, DialogProc proc, intptr_t initParam = 0);
// Ends the modal dialog w with this result once its current message has been handled.
void EndDialog(Window w, int result);
// Creates a modeless dialog (hidden unless kDlgVisible); WM_INITDIALOG runs inside this call.
Window CreateModelessDialog(const DialogTemplate& tpl, Window parent, DialogProc proc, intptr_t initParam = 0);
// Destroys a window with its controls and child windows (sends WM_DESTROY first).
void DestroyWindow(Window w);
// True while w is a live window.
bool IsWindow(Window w);
// Shows or hides a window; activate = false shows it without taking the focus.
void ShowWindow(Window w, bool show, bool activate = true);
// True while the window is shown.
bool IsWindowVisible(Window w);
// True while the window is minimised.
bool IsMinimized(Window w);

struct Rect {
  int left, top, right, bottom;
};

// Frame rectangle on screen, pixels.
Rect GetWindowRect(Window w);
// Client rectangle (left = top = 0), pixels.
Rect GetClientRect(Window w);
// Moves a top-level window's frame to (x, y) on screen. A position off every screen's available
// area centres the window on the primary screen; returns 0 when placed as asked, 1 when centred,
// negative when the desktop does not let programs place windows (position left unchanged).
int SetWindowPos(Window w, int x, int y);
// Moves and sizes a window: top level = frame on screen, child = in its parent's client pixels.
int MoveWindow(Window w, int x, int y, int width, int height);
// Converts a client point of w to screen pixels.
void ClientToScreen(Window w, int& x, int& y);
// Converts a dialog-unit rectangle of dialog w to client pixels.
Rect MapDialogRect(Window w, Rect units);
// Sets a window's caption (dialog, custom window) or text (control).
void SetWindowText(Window w, const std::string& text);
// A window's caption or text.
std::string GetWindowText(Window w);
// Enables or disables a window (a disabled window gets no input).
void EnableWindow(Window w, bool enable);
// True when the window accepts input.
bool IsWindowEnabled(Window w);
// The control of dialog w with this id (the first one when ids repeat), 0 when none.
Window GetControl(Window w, int id);
// A control's id, -1 when w is not a control.
int GetControlId(Window w);
// The child control of w under a client point (hidden and disabled ones included; a group box
// only where no control it frames is), 0 when none.
Window ControlFromPoint(Window w, int x, int y);
// Makes an icon known by name (Icon controls, SetWindowIcon): 0xAARRGGBB pixels, row by row.
void RegisterIcon(const char* name, int width, int height, const uint32_t* argb);
// Sets a window's title-bar icon to a registered icon.
void SetWindowIcon(Window w, const char* iconName);
// Shows a registered icon on every window, message box and file dialog without one of its own.
void SetProgramIcon(const char* iconName);

// ---- Controls, by dialog and id ----------------------------------------------------------------

// Sets a control's text (edit, label, button, a combo's edit field). No notification.
void SetControlText(Window w, int id, const std::string& text);
// Sets a control's text to a signed decimal number.
void SetControlInt(Window w, int id, int value);
// A control's text, cut to at most maxChars characters.
std::string GetControlText(Window w, int id, size_t maxChars = std::string::npos);
// Enables or disables a control.
void EnableControl(Window w, int id, bool enable);
// True when the control is enabled.
bool IsControlEnabled(Window w, int id);
// Shows or hides a control.
void ShowControl(Window w, int id, bool show);
// Check state of a check box or radio button: 0 or 1. No notification.
void CheckButton(Window w, int id, int state);
// The check state (0 or 1; 0 for controls without one).
int IsButtonChecked(Window w, int id);
// Checks checkId and clears every other button whose id lies in [firstId, lastId].
void CheckRadioButton(Window w, int firstId, int lastId, int checkId);
// Gives the focus to a control (a control of a hidden window takes it when the window shows).
void SetFocusControl(Window w, int id);
// The id of the control of w that has the focus, or had it last while w is not active; 0 when none.
int GetFocusControl(Window w);
// Makes a push button the one that Enter presses while the focus is not on a push button (0 = none:
// Enter sends IDOK); a click on any button still sends that button's own id.
void SetDefaultButton(Window dialog, int id);
// The id that Enter sends now (the template's default push button until SetDefaultButton), 0 when none.
int GetDefaultButton(Window dialog);
// Selects the whole text of an edit field (or a combo's edit field).
void SelectControlText(Window w, int id);
// Limits what the user can type into an edit field to maxChars characters (0 = no limit).
void LimitControlText(Window w, int id, int maxChars);

// ---- List boxes and combo boxes (the same calls serve both) ------------------------------------

// Removes every row and the selection.
void ListReset(Window w, int id);
// Adds a row: sorted insert when the control is kSorted, else at the end; returns its index.
int ListAddString(Window w, int id, const std::string& text);
// Inserts a row at index (-1 = end), never sorting; returns its index.
int ListInsertString(Window w, int id, int index, const std::string& text);
// Deletes a row; returns the number of rows left, -1 when index is out of range.
int ListDeleteString(Window w, int id, int index);
// Number of rows.
int ListCount(Window w, int id);
// Index of the selected row, -1 when none.
int ListGetSelection(Window w, int id);
// Selects a row (-1 clears); a combo's edit field shows it. Returns -1 when out of range. No notification.
int ListSetSelection(Window w, int id, int index);
// Text of a row, empty when out of range.
std::string ListGetText(Window w, int id, int index);
// First row from start+1 on (wrapping) whose text equals text exactly, case included, -1 when none.
int ListFindExact(Window w, int id, const std::string& text, int start = -1);
// Replaces every row at once (sorted once when the control is kSorted, equal rows kept in the
// order given), as ListReset and a ListAddString per row would; returns the number of rows.
int ListSetRows(Window w, int id, const std::vector<std::string>& rows);

// ---- Menus of a dialog -------------------------------------------------------------------------

// Sets or clears the check mark of a menu item.
void CheckMenuItem(Window w, int id, bool checked);
// Enables or greys a menu item.
void EnableMenuItem(Window w, int id, bool enable);
// True when the item carries a check mark.
bool IsMenuItemChecked(Window w, int id);
// True when the item is enabled.
bool IsMenuItemEnabled(Window w, int id);

// ---- Message loop and timers --------------------------------------------------------------------

// Queues a message for w; delivered in order, after the message being handled. Any thread.
void PostMessage(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// Delivers a message to w's procedure at once and returns its result.
intptr_t SendMessage(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// Runs the loop while running is set. only != 0: deliver only messages and input of that window
// (the rest waits in the queue until the loop ends). While a message box, file dialog or modal
// dialog is up inside it, the limit and the mouse capture are lifted and the arrow shows; they come
// back when it has gone.
void RunMessageLoop(const bool& running, Window only = 0);
// Handles every pending message and event without waiting; returns how many were delivered.
int ProcessPendingMessages();
// For a long command that takes no input: paints what needs painting (captions, invalidated
// windows) now, without delivering the user's input or posted messages. Returns 0.
int RepaintWindows();
// Drops the mouse and keyboard input (clicks, keys, close boxes) the user gave while the program
// was busy, so none of it runs afterwards; posted messages stay queued. Returns how much was dropped.
int DiscardPendingInput();
// Delivers only the queued messages numbered firstMsg..lastMsg, in order (the rest stay queued), for
// code that waits without running the loop; returns how many.
int DeliverPostedMessagesInRange(unsigned firstMsg, unsigned lastMsg);
// Waits up to timeoutMs until a message numbered firstMsg..lastMsg is queued (by any thread);
// true when one is waiting.
bool WaitForPostedMessage(unsigned firstMsg, unsigned lastMsg, int timeoutMs);
// Starts (or restarts) a timer: WM_TIMER with timerId every ms milliseconds; at most one pending.
int SetTimer(Window w, unsigned timerId, unsigned ms);
// Stops a timer; removes its pending WM_TIMER.
void KillTimer(Window w, unsigned timerId);

// ---- File dialogs --------------------------------------------------------------------------------

struct FileFilter {
  const char* description;  // "Quavelle Files (*.5RW)"
  const char* pattern;      // "*.5RW" (matched ignoring case)
};

struct FileDialogSpec {
  const char* title;
  const FileFilter* filters;  // the first one is preselected
  int filterCount;
  const char* defaultExt;     // on save the dialog adds it to a name without one, before it asks about overwriting
  bool save;                  // save: asks before overwriting; open: the file must exist
  const char* folder = nullptr;  // the folder the dialog opens in (a path as the file system has it); null = its own choice
};

// Asks the user for a file; 0 and its full path when chosen, 1 when cancelled. The path is the
// file system's own bytes (UTF-8 here): open and store it as it is, show it with PathToDisplayText.
int ChooseFile(Window owner, const FileDialogSpec& desc, std::string& path);
// The text that shows a path in a window: the program's 8-bit text (Windows-1252), decoded from the
// file system's encoding of names, '?' for each character that text cannot hold.
std::string PathToDisplayText(const std::string& path);

// ---- Custom painted windows ------------------------------------------------------------------

// Window style flags of custom windows.
enum : unsigned {
  kWinChild = 0x0001,      // child of parent (client pixels); else top level (screen pixels)
  kWinPopup = 0x0002,      // top level without title bar
  kWinCaption = 0x0004,    // title bar with close box
  kWinSizable = 0x0008,    // sizing border
  kWinBorder = 0x0010,     // thin black frame
  kWinDlgFrame = 0x0020,   // thick raised frame
  kWinVisible = 0x0040,    // shown when created
  kWinDisabled = 0x0080,   // gets no input
  kWinStatic = 0x0100,     // a plain left-aligned text label (no procedure needed)
};

// A brush: a solid colour, or an 8 x 8 monochrome pattern (set bits in background colour, clear
// bits in text colour of the canvas; white and black unless changed).
struct Brush {
  uint32_t color;
  const uint8_t* pattern;  // 8 rows, bit 7 = leftmost pixel; null = solid
};
// No fill at all.
inline constexpr Brush kNullBrush = {0xFFFFFFFFu, nullptr};

enum class PenStyle : uint8_t { Solid, Dotted, None };
struct Pen {
  uint32_t color;
  PenStyle style;
};

struct CustomWindowSpec {
  const char* className;  // for tests and debugging ("Envelope", "Fader")
  const char* text;       // caption or label text
  unsigned style;
  int x, y, width, height;
  Window parent;          // 0 = top level
  int id;                 // child id
  WindowProc proc;        // null = DefWindowProc only
  Brush background;       // erased before every WM_PAINT
};

// Creates a custom window; returns its handle.
Window CreateCustomWindow(const CustomWindowSpec& desc);
// Default handling of a custom window's message.
intptr_t DefWindowProc(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam);
// Marks the whole window for repainting (background erased).
void InvalidateWindow(Window w);
// Paints an invalidated window now.
void UpdateWindow(Window w);

// Drawing on a window while it handles WM_PAINT: a canvas handle from BeginPaint.
using Canvas = int;
// Starts painting w (only inside WM_PAINT); pen black solid, brush white, text black on white.
Canvas BeginPaint(Window w);
// Ends painting.
void EndPaint(Window w, Canvas c);
// Selects the pen for lines and outlines.
void SelectPen(Canvas c, Pen pen);
// Selects the brush for rectangle interiors.
void SelectBrush(Canvas c, Brush brush);
// Text colour (also clear pattern bits).
void SetTextColor(Canvas c, uint32_t color);
// Background colour (also set pattern bits).
void SetBkColor(Canvas c, uint32_t color);
// Sets the current point.
void MoveTo(Canvas c, int x, int y);
// Draws a line from the current point to (x, y), excluding (x, y); it becomes the current point.
void LineTo(Canvas c, int x, int y);
// Outlines with the pen and fills with the brush the rectangle [left, right) x [top, bottom).
void DrawRectangle(Canvas c, int left, int top, int right, int bottom);
// Fills [left, right) x [top, bottom) with a brush, no outline.
void FillRect(Canvas c, const Rect& r, Brush brush);
// Draws text with its top-left corner at (x, y) in the window's font.
void DrawText(Canvas c, int x, int y, const std::string& text);

// ---- Mouse and cursor ----------------------------------------------------------------------

// Sends every mouse message to w until released, wherever the mouse is. The window losing the
// capture hears WM_CANCELMODE first, unless it is released as it was meant to be (from w's own
// procedure, or from the call that set it): when another window takes it, when a message box or
// dialog comes up, when the user brings up another window, when the desktop takes the grab away,
// when other code releases it.
void SetCapture(Window w);
// Ends the capture.
void ReleaseCapture();
// The window holding the capture, 0 when none.
Window GetCapture();

// A cursor: 0 = none (hidden), 1 = the arrow, 2 = the wait cursor, others from CreateMonoCursor.
// While a message box is up the arrow shows; the cursor that was set comes back after it.
using Cursor = int;
inline constexpr Cursor kNoCursor = 0;
inline constexpr Cursor kArrowCursor = 1;
inline constexpr Cursor kWaitCursor = 2;
// A monochrome cursor from AND and XOR masks (width/8 bytes per row, bit 7 = leftmost):
// and 0 xor 0 black, and 0 xor 1 white, and 1 xor 0 transparent, and 1 xor 1 inverted.
Cursor CreateMonoCursor(int width, int height, int hotX, int hotY, const uint8_t* andMask, const uint8_t* xorMask);
// Sets the cursor shape now; returns the previous one.
Cursor SetCursor(Cursor c);
// Cursor position in screen pixels.
void GetCursorPos(int& x, int& y);
// Moves the cursor: 0 when it is there now, negative when the desktop does not let programs move it
// (Wayland), so a caller that reads travel from a fixed point must take it from where it is.
int SetCursorPos(int x, int y);

// ---- Session ---------------------------------------------------------------------------------------

// The window that receives WM_QUERYENDSESSION when the session ends or the program gets SIGTERM;
// a nonzero answer keeps the program running.
void SetSessionWindow(Window w);

// ---- Backend ----------------------------------------------------------------------------------

// Starts the Qt backend (product); defined in quavelle_platform_qt. Returns 0, negative when no
// display can be opened.
int InitPlatform(int& argc, char** argv);
