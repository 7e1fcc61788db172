// The headless backend: the model without a display, driven by a test acting as the user.
#include "platform/headless.h"

#include "platform/terminate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace {

// A repeating timer on the virtual clock: ms is the period and due the absolute time of the next
// firing, so a 50 ms timer set at g_now 200 is due at 250.
struct TimerDue {
  unsigned ms;
  unsigned long long due;
};

// Scripts wait in one queue per dialog name, keyed through Key, so every lookup must fold case the
// same way. RunModal falls back to g_always only when the queue is empty.
std::map<std::string, std::deque<DialogScript>> g_scripts;
std::map<std::string, DialogScript> g_always;
std::vector<std::string> g_opened;
std::deque<std::optional<std::string>> g_fileAnswers;
std::vector<std::string> g_fileTitles;
std::vector<std::string> g_fileFolders;
std::map<std::pair<Window, unsigned>, TimerDue> g_timers;
unsigned long long g_now = 0;  // virtual milliseconds
Rect g_screen{0, 0, 1024, 768};
int g_cursorX = 0, g_cursorY = 0;
// Nonzero only while HeadlessPaint runs; Draw drops the output of other windows.
Window g_paintTarget = 0;
std::vector<DrawOp> g_paintLog;
// Guards no data: it exists for the condition variable, and RunLoop's short timeout covers a
// wake-up that comes while nobody is waiting.
std::mutex g_wakeLock;
std::condition_variable g_wake;
std::deque<std::function<void()>> g_input;  // what the user did while the program was busy
std::map<Window, std::vector<std::string>> g_captions;

std::string Key(const std::string& name) {
  std::string k = name;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

// The system font is wider than the named dialog fonts, as on the original desktop.
void BaseUnits(const char* font, int, int& x, int& y) {
  x = font ? 6 : 8;
  y = font ? 13 : 16;
}

// Inside the screen as asked; otherwise centred.
int FitOnScreen(Rect& r) {
  // The edges are inclusive, so a frame exactly as large as the screen stays where it is.
  if (r.left >= g_screen.left && r.top >= g_screen.top && r.right <= g_screen.right && r.bottom <= g_screen.bottom)
    return 0;
  // The size is taken before the edges are overwritten. On a 1024 x 768 screen a 200 x 100 window
  // goes to (412, 334); one 1200 wide starts at -88, overhanging both sides equally.
  int w = r.right - r.left, h = r.bottom - r.top;
  r.left = g_screen.left + (g_screen.right - g_screen.left - w) / 2;
  r.top = g_screen.top + (g_screen.bottom - g_screen.top - h) / 2;
  r.right = r.left + w, r.bottom = r.top + h;
  return 1;
}

// w must be a live window. Its name is recorded before the script runs, so a script already finds
// its own dialog in HeadlessDialogsOpened.
void RunModal(Window w) {
  UiNode* d = UiFind(w);
  std::string name = d->tpl && d->tpl->name ? d->tpl->name : "";
  g_opened.push_back(name);
  DialogScript script;
  auto& queued = g_scripts[Key(name)];
  if (!queued.empty()) {
    // The script leaves the queue before it runs, so if it opens the same dialog again, that
    // opening gets the next script and not this one.
    script = std::move(queued.front());
    queued.pop_front();
  } else if (auto it = g_always.find(Key(name)); it != g_always.end()) {
    script = it->second;
  }
  if (script) script(w);
}

void Wake() { g_wake.notify_all(); }

// Fires the timers due by the next due time (at most limit ahead); false when none is running.
bool AdvanceToNextTimer(unsigned long long limit) {
  if (g_timers.empty()) return false;
  unsigned long long next = ~0ull;
  for (const auto& [key, t] : g_timers) next = std::min(next, t.due);
  // The clock stays put when nothing falls due by limit; HeadlessAdvanceTime then moves it to the
  // end itself.
  if (next > limit) return false;
  g_now = std::max(g_now, next);
  auto due = g_timers;  // a WM_TIMER handler may change the table
  for (const auto& [key, t] : due) {
    if (t.due > g_now) continue;
    // The entry is looked up again because an earlier firing in this round may have erased it. It
    // is re-armed before UiTimerFired, so a change the callback makes to the timer stands. Timers
    // of 100 and 250 ms set at 0 fire at 100, 200, 250 and 300.
    if (auto it = g_timers.find(key); it != g_timers.end()) it->second.due = g_now + t.ms;
    UiTimerFired(key.first, key.second);
  }
  return true;
}

// Runs the oldest queued input; false when none waits.
bool TakeInput() {
  if (g_input.empty()) return false;
  // Taken off the queue before it runs, because the action may enter a nested loop or queue more
  // input and must not be found there again.
  std::function<void()> action = std::move(g_input.front());
  g_input.pop_front();
  action();
  return true;
}

// Runs until running clears; gives up after two idle seconds or ten virtual minutes so no test hangs.
void RunLoop(const bool& running) {
  auto idleSince = std::chrono::steady_clock::now();
  unsigned long long limit = g_now + 600000;
  while (running) {
    RunPendingTermination();
    // The order matters: posted messages go first, then one queued action, and virtual time moves
    // only when neither was waiting. The short circuit does one kind of work per turn, so running
    // and a pending termination are checked in between.
    if (DeliverPostedMessages() > 0 || TakeInput() || AdvanceToNextTimer(limit)) {
      idleSince = std::chrono::steady_clock::now();
      continue;
    }
    // A 1000 ms timer reaches the limit exactly and ends the loop at once. A 7 ms timer stops at
    // 599998, short of it, and the loop then ends through the two idle seconds of real time.
    if (std::chrono::steady_clock::now() - idleSince > std::chrono::seconds(2) || g_now >= limit) {
      std::fprintf(stderr, "headless message loop: nothing left to do, returning\n");
      return;
    }
    std::unique_lock<std::mutex> lock(g_wakeLock);
    g_wake.wait_for(lock, std::chrono::milliseconds(10));
  }
}

void Timer(Window w, unsigned id, unsigned ms) {
  // Setting a timer that already runs replaces its entry and starts the period afresh; a period of
  // 0 removes it.
  if (ms) g_timers[{w, id}] = {ms, g_now + ms};
  else g_timers.erase({w, id});
}

// Returns 0 with path filled in, or 1 for a cancel with path untouched. The title and folder are
// recorded either way.
int ChooseFileAnswer(Window, const FileDialogSpec& desc, std::string& path) {
  g_fileTitles.push_back(desc.title ? desc.title : "");
  g_fileFolders.push_back(desc.folder ? desc.folder : "");
  if (g_fileAnswers.empty()) return 1;
  std::optional<std::string> a = std::move(g_fileAnswers.front());
  g_fileAnswers.pop_front();
  if (!a) return 1;
  path = *a;
  // Only the part after the last slash is searched for a dot: with the extension "syx",
  // "/tmp/v1.2/bank" becomes "/tmp/v1.2/bank.syx", while "bank.old" stays as it is.
  size_t base = path.find_last_of('/');
  base = base == std::string::npos ? 0 : base + 1;
  if (desc.save && desc.defaultExt && *desc.defaultExt && path.find('.', base) == std::string::npos)
    path += std::string(".") + desc.defaultExt;
  return 0;
}

// Blanks and case are ignored, so "Ctrl + O" matches "ctrl+o". A null shortcut matches nothing.
bool SameKeys(const char* a, const std::string& b) {
  if (!a) return false;
  std::string x, y;
  for (const char* p = a; *p; ++p)
    if (*p != ' ') x.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  for (char c : b)
    if (c != ' ') y.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return x == y;
}

void Draw(Window w, const DrawOp& op) {
  if (w == g_paintTarget) g_paintLog.push_back(op);
}

// Also runs input that the actions themselves queue; it returns only once the queue is empty.
void ProcessPending() {
  while (TakeInput()) {
  }
}

// Draws nothing: it notes the captions of live, visible top-level windows. Only a repeat of the
// last caption is dropped, so A, A, B, A is kept as A, B, A. Index 0 is skipped because handle 0
// means no window.
void Repaint() {
  auto& nodes = UiNodes();
  for (size_t i = 1; i < nodes.size(); ++i) {
    const UiNode& n = nodes[i];
    if (!n.live || !n.visible || UiTopLevel(static_cast<Window>(i)) != static_cast<Window>(i)) continue;
    std::vector<std::string>& shown = g_captions[static_cast<Window>(i)];
    if (shown.empty() || shown.back() != n.text) shown.push_back(n.text);
  }
}

int DiscardInput() {
  int n = static_cast<int>(g_input.size());
  g_input.clear();
  return n;
}

void GetCursor(int& x, int& y) { x = g_cursorX, y = g_cursorY; }
bool g_cursorWarps = true;

int SetCursorAt(int x, int y) {
  if (!g_cursorWarps) return -1;
  g_cursorX = x, g_cursorY = y;
  return 0;
}

Window Control(Window dialog, int id) { return GetControl(dialog, id); }

// A click or a pick moves the focus to the control first, as the mouse does.
int FocusThen(Window dialog, int id) {
  Window c = Control(dialog, id);
  if (!c || !UiAcceptsInput(c)) return 0;
  UserFocus(dialog, c);
  // Moving the focus can run handlers that destroy the control, so it is looked up again before
  // the caller acts on it.
  return UiFind(c) ? c : 0;
}

}  // namespace

// Tests share the globals above, so whatever an earlier test left is cleared here. New state of
// that kind needs its own reset here, or it leaks into the next test.
void InitHeadlessPlatform() {
  UiBackend b{};
  b.baseUnits = BaseUnits;
  b.fitOnScreen = FitOnScreen;
  b.runModal = RunModal;
  b.wake = Wake;
  b.runLoop = RunLoop;
  b.timer = Timer;
  b.chooseFile = ChooseFileAnswer;
  b.draw = Draw;
  b.getCursorPos = GetCursor;
  b.setCursorPos = SetCursorAt;
  b.processPending = ProcessPending;
  b.repaint = Repaint;
  b.discardInput = DiscardInput;
  UiReset(b);
  g_input.clear();
  g_captions.clear();
  g_scripts.clear();
  g_always.clear();
  g_opened.clear();
  g_fileAnswers.clear();
  g_fileTitles.clear();
  g_fileFolders.clear();
  g_timers.clear();
  g_now = 0;
  g_screen = {0, 0, 1024, 768};
  g_cursorX = g_cursorY = 0;
  g_cursorWarps = true;
  g_paintTarget = 0;
  g_paintLog.clear();
}

void HeadlessOnDialog(const std::string& name, DialogScript script) { g_scripts[Key(name)].push_back(std::move(script)); }
void HeadlessAlwaysOnDialog(const std::string& name, DialogScript script) { g_always[Key(name)] = std::move(script); }
const std::vector<std::string>& HeadlessDialogsOpened() { return g_opened; }

Window HeadlessFindDialog(const std::string& name) {
  auto& nodes = UiNodes();
  // Handles are indices into the nodes, searched from the highest down. With four nodes this
  // visits 3, 2 and 1, never 0.
  for (size_t i = nodes.size(); i-- > 1;) {
    const UiNode& n = nodes[i];
    if (n.live && n.isDialog && n.tpl && n.tpl->name && Key(n.tpl->name) == Key(name)) return static_cast<Window>(i);
  }
  return 0;
}

int HeadlessPress(Window dialog, int id) {
  Window c = FocusThen(dialog, id);
  return c ? UserClick(c) : -1;
}

int HeadlessType(Window dialog, int id, const std::string& text) {
  Window c = FocusThen(dialog, id);
  return c ? UserEditText(c, text) : -1;
}

int HeadlessPick(Window dialog, int id, int row) {
  Window c = FocusThen(dialog, id);
  return c ? UserSelectRow(c, row) : -1;
}

int HeadlessPickText(Window dialog, int id, const std::string& text) {
  UiNode* n = UiControl(dialog, id);
  if (!n) return -1;
  // When several rows have the same text, the first one is picked.
  auto it = std::find(n->rows.begin(), n->rows.end(), text);
  return it == n->rows.end() ? -1 : HeadlessPick(dialog, id, static_cast<int>(it - n->rows.begin()));
}

int HeadlessDoubleClick(Window dialog, int id, int row) {
  Window c = FocusThen(dialog, id);
  return c ? UserDoubleClickRow(c, row) : -1;
}

int HeadlessFocus(Window dialog, int id) {
  if (id == 0) return UserFocus(dialog, 0);
  return FocusThen(dialog, id) ? 0 : -1;
}

int HeadlessChooseMenu(Window dialog, int id) { return UserMenu(dialog, id); }

int HeadlessShortcut(Window dialog, const std::string& keys) {
  UiNode* d = UiFind(dialog);
  if (!d) return -1;
  // The loop is left as soon as a shortcut matches, so it does not go on over menuState after the
  // command's handler has run.
  for (const MenuItem& m : d->menuState)
    if (SameKeys(m.shortcut, keys)) return UserMenu(dialog, m.id);
  return -1;
}

int HeadlessKey(Window dialog, bool enter) { return UserKey(dialog, enter); }
int HeadlessNavigate(Window dialog, NavKey key) { return UserNavigate(dialog, key); }
int HeadlessClose(Window w) { return UserClose(w); }

static int Reframe(Window w, int x, int y, int width, int height, bool minimized) {
  UiNode* n = UiFind(w);
  if (!n || UiTopLevel(w) != w || !UiAcceptsInput(w)) return -1;
  Rect f = n->rect, c = n->client;
  Rect frame{x, y, x + width, y + height};
  // Each client edge keeps its distance from the matching frame edge. Frame (10, 10, 210, 110)
  // with client (14, 30, 206, 106), reframed to 300 x 200 at (50, 60), gives client (54, 80, 346,
  // 256).
  Rect client{c.left - f.left + x, c.top - f.top + y, c.right - f.right + frame.right, c.bottom - f.bottom + frame.bottom};
  UserGeometry(w, frame, client, minimized);
  return 0;
}

int HeadlessMoveWindow(Window w, int x, int y) {
  UiNode* n = UiFind(w);
  return n ? Reframe(w, x, y, n->rect.right - n->rect.left, n->rect.bottom - n->rect.top, n->minimized) : -1;
}

int HeadlessResizeWindow(Window w, int width, int height) {
  UiNode* n = UiFind(w);
  return n ? Reframe(w, n->rect.left, n->rect.top, width, height, n->minimized) : -1;
}

int HeadlessMinimize(Window w, bool minimized) {
  UiNode* n = UiFind(w);
  return n ? Reframe(w, n->rect.left, n->rect.top, n->rect.right - n->rect.left, n->rect.bottom - n->rect.top, minimized)
           : -1;
}

int HeadlessMouse(Window w, unsigned msg, int x, int y, unsigned keys) {
  int sx = x, sy = y;
  ClientToScreen(w, sx, sy);
  // The cursor is placed before the message goes out, because a drag loop started by the handler
  // replays queued steps relative to this position.
  g_cursorX = sx, g_cursorY = sy;
  return UserMouse(w, msg, keys, x, y);
}

std::vector<DrawOp> HeadlessPaint(Window w) {
  g_paintTarget = w;
  g_paintLog.clear();
  UserPaint(w);
  g_paintTarget = 0;
  // The log is moved out, so the caller owns the steps; the next paint clears whatever state the
  // global is left in.
  return std::move(g_paintLog);
}

void HeadlessAnswerFile(const std::string& path) { g_fileAnswers.emplace_back(path); }
void HeadlessCancelFile() { g_fileAnswers.emplace_back(std::nullopt); }
const std::vector<std::string>& HeadlessFileDialogTitles() { return g_fileTitles; }
const std::vector<std::string>& HeadlessFileDialogFolders() { return g_fileFolders; }

// Virtual time stands still here, so no timer falls due. Messages are drained before each queued
// action, and only messages are counted.
int HeadlessPump() {
  RunPendingTermination();
  int n = 0;
  for (;;) {
    int k = DeliverPostedMessages();
    n += k;
    if (k == 0 && !TakeInput()) return n;
  }
}

void HeadlessQueueInput(std::function<void()> action) { g_input.push_back(std::move(action)); }
int HeadlessQueuedInput() { return static_cast<int>(g_input.size()); }

void HeadlessQueueMouse(const std::vector<HeadlessMouseStep>& steps) {
  for (const HeadlessMouseStep& step : steps)
    g_input.push_back([step] {
      g_cursorX += step.dx, g_cursorY += step.dy;
      // The capture is read at replay, since the drag that takes it usually starts after the steps
      // were queued.
      Window w = step.target ? step.target : GetCapture();
      if (!w) return;
      int ox = 0, oy = 0;
      // The window's client origin on screen turns the cursor into client coordinates: cursor
      // (300, 190) and origin (100, 50) give (200, 140).
      ClientToScreen(w, ox, oy);
      UserMouse(w, step.msg, step.keys, g_cursorX - ox, g_cursorY - oy);
    });
}

void HeadlessLoseCapture() { UserCaptureLost(); }

void HeadlessAllowCursorWarp(bool allowed) { g_cursorWarps = allowed; }

int HeadlessActivate(Window w) {
  UiNode* n = UiFind(w);
  if (!n || UiTopLevel(w) != w || !UiAcceptsInput(w)) return -1;
  // A capture or focus inside w itself is left alone; only another top-level window loses it, and
  // it does so before w's control gains the focus.
  if (Window cap = GetCapture(); cap && UiTopLevel(cap) != w) UserCaptureLost();
  if (Window held = UiFocusHolder(); held && UiTopLevel(held) != w) UserFocusAway(UiTopLevel(held));
  if (Window c = n->focusId ? GetControl(w, n->focusId) : 0) UserFocus(w, c);
  return 0;
}

// A window that was never repainted gets an empty list, so the reference is valid for any handle.
const std::vector<std::string>& HeadlessShownCaptions(Window w) { return g_captions[w]; }

// Pumping after each due time lets handlers run at their own virtual time. Advancing 250 ms from 0
// with a 100 ms timer fires at 100 and 200, then leaves the clock at 250. The count returned
// covers the last pump only.
int HeadlessAdvanceTime(unsigned ms) {
  unsigned long long end = g_now + ms;
  while (AdvanceToNextTimer(end)) HeadlessPump();
  g_now = end;
  return HeadlessPump();
}

// The answer is also 0 when there is no session window.
intptr_t HeadlessEndSession() {
  Window w = UiSessionWindow();
  return w ? SendMessage(w, WM_QUERYENDSESSION, 0, 0) : 0;
}

// Affects later placements through FitOnScreen; windows already open are not moved here.
void HeadlessSetScreen(const Rect& area) { g_screen = area; }

bool HeadlessControlColor(Window dialog, int id, ControlColor& color) {
  UiNode* n = UiControl(dialog, id);
  if (!n || !n->colored) return false;
  color = n->color;
  return true;
}

Cursor HeadlessCursor() { return UiCurrentCursor(); }

std::string HeadlessWindowIcon(Window w) {
  UiNode* n = UiFind(UiTopLevel(w));
  if (!n) return "";
  return n->icon.empty() ? UiProgramIcon() : n->icon;
}
