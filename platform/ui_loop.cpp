// Dialog lifetimes, the posted-message queue, timers and the message loop.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/ui_core.h"

UiBackend g_uiBackend;

namespace {

struct Posted {
  Window w;
  unsigned msg;
  uintptr_t wparam;
  intptr_t lparam;
};

struct TimerRec {
  Window w;
  unsigned id;
  bool pending;
};

std::mutex g_queueLock;  // PostMessage may come from any thread
std::condition_variable g_queued;
std::deque<Posted> g_queue;
std::vector<Window> g_modal;  // open modal dialogs, innermost last
std::vector<TimerRec> g_timers;
Window g_filter = 0;
Window g_session = 0;
std::vector<Window> g_serving;  // windows whose procedure runs now, innermost last

TimerRec* FindTimer(Window w, unsigned id) {
  for (auto& t : g_timers)
    if (t.w == w && t.id == id) return &t;
  return nullptr;
}

void DropQueued(Window w, unsigned msg, bool anyMsg, uintptr_t wparam) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  std::erase_if(g_queue, [&](const Posted& p) { return p.w == w && (anyMsg || (p.msg == msg && p.wparam == wparam)); });
}

bool Deliverable(const Posted& p) { return !g_filter || UiTopLevel(p.w) == g_filter || p.w == g_filter; }

// Colours of every control, asked before the dialog is initialised so the first paint has them.
void AskColors(Window w) {
  UiNode* d = UiFind(w);
  if (!d) return;
  std::vector<Window> kids = d->children;
  for (Window c : kids) {
    UiNode* n = UiFind(c);
    if (!n || !n->isControl) continue;
    ControlColor cc{n->id, n->kind, Rgb(0, 0, 0), Rgb(255, 255, 255)};
    if (UiSend(w, WM_CTLCOLOR, reinterpret_cast<uintptr_t>(&cc), n->id) && (n = UiFind(c))) {
      n->colored = true;
      n->color = cc;
      if (g_uiBackend.changed) g_uiBackend.changed(c);
    }
  }
}

// WM_INITDIALOG; a nonzero answer lets the platform give the focus to the first tab stop. The
// dialog is not shown yet, so it only remembers that control; it takes the focus as it shows.
void InitDialog(Window w, intptr_t initParam) {
  AskColors(w);
  if (!UiFind(w) || UiSend(w, WM_INITDIALOG, 0, initParam) == 0) return;
  UiNode* d = UiFind(w);
  if (!d || d->ended || d->focusId) return;
  for (Window c : d->children) {
    const UiNode& n = UiNodes()[c];
    if (n.live && n.isControl && (n.style & kTabStop) && n.enabled && n.visible) {
      SetFocusControl(w, n.id);
      return;
    }
  }
}

}  // namespace

Window UiModalTop() { return g_modal.empty() ? 0 : g_modal.back(); }
Window UiLoopFilter() { return g_filter; }
Window UiSessionWindow() { return g_session; }
void SetSessionWindow(Window w) { g_session = w; }

void UiReset(const UiBackend& backend) {
  g_uiBackend = backend;
  UiClearModel();
  UiResetPaint();
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.clear();
  }
  g_modal.clear();
  g_timers.clear();
  g_filter = 0;
  g_session = 0;
  g_serving.clear();
}

intptr_t UiSend(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  UiNode* n = UiFind(w);
  if (!n || (!n->isDialog && !n->isCustom)) return 0;
  DialogProc dp = n->isDialog ? n->dialogProc : nullptr;
  WindowProc wp = n->isCustom ? n->windowProc : nullptr;
  if (n->isDialog && !dp) return 0;
  g_serving.push_back(w);
  intptr_t r = dp ? dp(w, msg, wparam, lparam) : wp ? wp(w, msg, wparam, lparam) : DefWindowProc(w, msg, wparam, lparam);
  g_serving.pop_back();
  return r;
}

bool UiServing(Window w) { return std::find(g_serving.begin(), g_serving.end(), w) != g_serving.end(); }

std::pair<size_t, Window> UiServingNow() { return {g_serving.size(), g_serving.empty() ? 0 : g_serving.back()}; }

intptr_t SendMessage(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) { return UiSend(w, msg, wparam, lparam); }

// The owner's focus and cursor are set aside while the dialog is up and come back after it.
int RunModalDialog(const DialogTemplate& tpl, Window owner, DialogProc proc, intptr_t initParam) {
  UiAside aside = UiStepAside();
  Window w = UiBuildDialog(tpl, owner, proc);
  g_modal.push_back(w);
  InitDialog(w, initParam);
  UiNode* d = UiFind(w);
  if (d && !d->ended) {
    d->visible = true;  // the backend's modal run shows it
    if (Window c = d->focusId ? GetControl(w, d->focusId) : 0) UiMoveFocus(c);
    d = UiFind(w);
    if (d && !d->ended && g_uiBackend.runModal) g_uiBackend.runModal(w);
  }
  d = UiFind(w);
  int result = d && d->ended ? d->result : 1;
  std::erase(g_modal, w);
  DestroyWindow(w);
  UiStepBack(aside);
  return result;
}

// A box inside a loop that serves one window only (a drag under the mouse capture, with the
// cursor hidden) could not be answered: its input would be held back and its clicks captured.
UiAside UiStepAside() {
  UiAside aside{UiFocusHolder(), 0, g_filter, 0, 0};
  UiMoveFocus(0);
  unsigned before = UiCaptureChanges();
  Window held = UiLoseCapture();
  // The cursor to come back to is the one after the holder heard WM_CANCELMODE: a drag that ended
  // there has put its own cursor back already.
  aside.cursor = UiCurrentCursor();
  // A holder that released or took the capture itself as it heard WM_CANCELMODE ended its drag.
  if (held && UiCaptureChanges() == before + 1) aside.capture = held;
  aside.captureChanges = UiCaptureChanges();
  g_filter = 0;
  if (aside.filter && UiHasDeliverable() && g_uiBackend.wake) g_uiBackend.wake();
  if (UiCurrentCursor() != kArrowCursor) SetCursor(kArrowCursor);
  return aside;
}

void UiStepBack(const UiAside& aside) {
  if (aside.cursor != kArrowCursor) SetCursor(aside.cursor);
  g_filter = aside.filter;
  if (aside.capture && aside.captureChanges == UiCaptureChanges()) UiGiveCaptureBack(aside.capture);
  if (aside.focus) UiFocusReturns(aside.focus);
}

void EndDialog(Window w, int result) {
  UiNode* d = UiFind(w);
  if (!d || !d->isDialog || d->ended) return;
  d->ended = true;
  d->result = result;
  if (g_uiBackend.endModal) g_uiBackend.endModal(w);
}

Window CreateModelessDialog(const DialogTemplate& tpl, Window parent, DialogProc proc, intptr_t initParam) {
  Window w = UiBuildDialog(tpl, parent, proc);
  InitDialog(w, initParam);
  if (UiFind(w) && (tpl.style & kDlgVisible)) ShowWindow(w, true);
  return UiFind(w) ? w : 0;
}

Window CreateCustomWindow(const CustomWindowSpec& desc) { return UiBuildCustom(desc); }

void DestroyWindow(Window w) {
  UiNode* n = UiFind(w);
  if (!n) return;
  UiFocusLeaves(w);  // while its procedure can still hear of it
  if (!UiFind(w)) return;
  UiSend(w, WM_DESTROY, 0, 0);
  if (!(n = UiFind(w))) return;
  std::vector<Window> kids = n->children;
  for (Window c : kids) DestroyWindow(c);
  if (!(n = UiFind(w))) return;
  if (n->isDialog && !n->ended && std::find(g_modal.begin(), g_modal.end(), w) != g_modal.end()) EndDialog(w, 1);
  if (g_uiBackend.destroyed) g_uiBackend.destroyed(w);
  n = UiFind(w);
  if (UiNode* p = UiFind(n->parent)) std::erase(p->children, w);
  n->live = false;
  n->children.clear();
  UiDropCapture(w);
  for (auto& t : g_timers)
    if (t.w == w && g_uiBackend.timer) g_uiBackend.timer(w, t.id, 0);
  std::erase_if(g_timers, [w](const TimerRec& t) { return t.w == w; });
  DropQueued(w, 0, true, 0);
  if (g_session == w) g_session = 0;
}

void PostMessage(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.push_back({w, msg, wparam, lparam});
  }
  g_queued.notify_all();
  if (g_uiBackend.wake) g_uiBackend.wake();
}

// At most the messages queued when it starts, so a handler that posts again cannot starve the loop.
static int Deliver(const std::function<bool(const Posted&)>& wanted) {
  size_t budget;
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    budget = g_queue.size();
  }
  int delivered = 0;
  while (budget--) {
    Posted p;
    {
      std::lock_guard<std::mutex> lock(g_queueLock);
      auto it = std::find_if(g_queue.begin(), g_queue.end(), wanted);
      if (it == g_queue.end()) break;
      p = *it;
      g_queue.erase(it);
    }
    if (p.msg == WM_TIMER) {
      if (TimerRec* t = FindTimer(p.w, static_cast<unsigned>(p.wparam))) t->pending = false;
    }
    if (UiFind(p.w)) UiSend(p.w, p.msg, p.wparam, p.lparam);
    ++delivered;
  }
  return delivered;
}

int DeliverPostedMessages() { return Deliver(Deliverable); }

int DeliverPostedMessagesInRange(unsigned firstMsg, unsigned lastMsg) {
  return Deliver([=](const Posted& p) { return p.msg >= firstMsg && p.msg <= lastMsg; });
}

bool WaitForPostedMessage(unsigned firstMsg, unsigned lastMsg, int timeoutMs) {
  std::unique_lock<std::mutex> lock(g_queueLock);
  return g_queued.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [=] {
    return std::any_of(g_queue.begin(), g_queue.end(),
                       [=](const Posted& p) { return p.msg >= firstMsg && p.msg <= lastMsg; });
  });
}

bool UiHasDeliverable() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  return std::any_of(g_queue.begin(), g_queue.end(), Deliverable);
}

void RunMessageLoop(const bool& running, Window only) {
  Window saved = g_filter;
  if (only) g_filter = only;
  if (g_uiBackend.runLoop) g_uiBackend.runLoop(running);
  g_filter = saved;
  if (UiHasDeliverable() && g_uiBackend.wake) g_uiBackend.wake();
}

int RepaintWindows() {
  if (g_uiBackend.repaint) g_uiBackend.repaint();
  return 0;
}

int DiscardPendingInput() { return g_uiBackend.discardInput ? g_uiBackend.discardInput() : 0; }

int ProcessPendingMessages() {
  if (g_uiBackend.processPending) g_uiBackend.processPending();
  int n = 0;
  for (int k; (k = DeliverPostedMessages()) > 0;) n += k;
  return n;
}

int SetTimer(Window w, unsigned timerId, unsigned ms) {
  if (!UiFind(w)) return -1;
  if (!FindTimer(w, timerId)) g_timers.push_back({w, timerId, false});
  if (g_uiBackend.timer) g_uiBackend.timer(w, timerId, ms ? ms : 1);
  return 0;
}

void KillTimer(Window w, unsigned timerId) {
  if (!FindTimer(w, timerId)) return;
  std::erase_if(g_timers, [&](const TimerRec& t) { return t.w == w && t.id == timerId; });
  if (g_uiBackend.timer) g_uiBackend.timer(w, timerId, 0);
  DropQueued(w, WM_TIMER, false, timerId);
}

void UiTimerFired(Window w, unsigned id) {
  TimerRec* t = FindTimer(w, id);
  if (!t || t->pending) return;
  t->pending = true;
  PostMessage(w, WM_TIMER, id, 0);
}
