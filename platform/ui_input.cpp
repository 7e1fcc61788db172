// What the user did, turned into the model's new state and the messages the program sees.
#include "platform/ui_core.h"

namespace {

void Changed(Window w) {
  if (g_uiBackend.changed) g_uiBackend.changed(w);
}

bool Blocked(Window w) { return !UiAcceptsInput(w); }

intptr_t Notify(const UiNode& ctl, unsigned code) {
  return UiSend(ctl.parent, WM_COMMAND, static_cast<uintptr_t>(ctl.id & 0xFFFF), PackCommand(ctl.id, code));
}

// An auto radio button unchecks the radio buttons of its group (from a kGroup control up to the next).
void CheckInGroup(Window ctl) {
  UiNode* d = UiFind(UiNodes()[ctl].parent);
  const std::vector<Window>& kids = d->children;
  size_t at = 0;
  while (kids[at] != ctl) ++at;
  size_t first = at;
  while (first > 0 && !(UiNodes()[kids[first]].style & kGroup)) --first;
  for (size_t i = first; i < kids.size(); ++i) {
    UiNode& n = UiNodes()[kids[i]];
    if (i > first && (n.style & kGroup)) break;
    if (n.kind != ControlKind::RadioButton) continue;
    int want = kids[i] == ctl ? 1 : 0;
    if (n.checked != want) {
      n.checked = want;
      Changed(kids[i]);
    }
  }
}

}  // namespace

bool UiAcceptsInput(Window w) {
  for (Window v = w; v; v = UiNodes()[v].parent) {
    UiNode* n = UiFind(v);
    if (!n || !n->enabled || !n->visible) return false;
    if (UiTopLevel(v) == v) break;
  }
  Window top = UiTopLevel(w);
  if (UiLoopFilter() && top != UiLoopFilter()) return false;
  // Windows opened after the innermost modal dialog (its message boxes, popups) stay usable.
  return !UiModalTop() || top >= UiModalTop();
}

int UserClick(Window ctl) {
  UiNode* n = UiFind(ctl);
  if (!n || !n->isControl || Blocked(ctl)) return -1;
  switch (n->kind) {
    case ControlKind::CheckBox:
      n->checked ^= 1;
      Changed(ctl);
      break;
    case ControlKind::RadioButton:
      CheckInGroup(ctl);
      break;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      break;
    default:
      return -1;
  }
  Notify(UiNodes()[ctl], BN_CLICKED);
  return 0;
}

int UserEditText(Window ctl, const std::string& text) {
  UiNode* n = UiFind(ctl);
  if (!n || Blocked(ctl) || (n->style & kReadOnly)) return -1;
  if (n->kind != ControlKind::Edit && !UiHasEditField(n->kind)) return -1;
  n->text = n->limit > 0 && text.size() > static_cast<size_t>(n->limit) ? text.substr(0, n->limit) : text;
  Changed(ctl);
  Notify(*n, n->kind == ControlKind::Edit ? EN_CHANGE : CBN_EDITCHANGE);
  return 0;
}

int UserSelectRow(Window ctl, int row) {
  UiNode* n = UiFind(ctl);
  if (!n || Blocked(ctl) || (n->kind != ControlKind::ListBox && !UiIsCombo(n->kind))) return -1;
  if (UiSelect(*n, row) < 0) return -1;
  Changed(ctl);
  if (n->kind != ControlKind::ListBox) Notify(*n, CBN_SELCHANGE);
  else if (n->style & kNotify) Notify(*n, LBN_SELCHANGE);
  return 0;
}

int UserDoubleClickRow(Window ctl, int row) {
  UiNode* n = UiFind(ctl);
  if (!n || row < 0 || Blocked(ctl)) return -1;
  if (n->kind != ControlKind::ListBox && n->kind != ControlKind::ComboSimple) return -1;
  if (UiSelect(*n, row) < 0) return -1;
  Changed(ctl);
  if (n->kind == ControlKind::ComboSimple) Notify(*n, CBN_DBLCLK);
  else if (n->style & kNotify) Notify(*n, LBN_DBLCLK);
  return 0;
}

int UserMenu(Window dialog, int id) {
  if (Blocked(dialog) || !IsMenuItemEnabled(dialog, id)) return -1;
  UiSend(dialog, WM_COMMAND, static_cast<uintptr_t>(id), 0);
  return 0;
}

namespace {

// The edit field holding the focus in w hears EN_KILLFOCUS before w handles the key or close that
// may end it, and gets the focus back if w goes on.
class FocusOutFirst {
 public:
  explicit FocusOutFirst(Window w) : w_(w) {
    Window held = UiFocusHolder();
    if (held && UiTopLevel(held) == w) {
      held_ = held;
      UiMoveFocus(0);
    }
  }
  ~FocusOutFirst() {
    UiNode* d = UiFind(w_);
    if (held_ && d && !d->ended && d->visible) UiFocusReturns(held_);
  }

 private:
  Window w_, held_ = 0;
};

bool IsPushButton(const UiNode& n) { return n.kind == ControlKind::PushButton || n.kind == ControlKind::DefPushButton; }

}  // namespace

// Enter presses the focused push button, else the default button (nothing while that is greyed),
// else sends IDOK; Escape sends IDCANCEL.
int UserKey(Window dialog, bool enter) {
  UiNode* d = UiFind(dialog);
  if (!d || !d->isDialog || Blocked(dialog)) return -1;
  int id = IDCANCEL;
  if (enter) {
    Window focused = d->focusId ? GetControl(dialog, d->focusId) : 0;
    if (UiNode* f = UiFind(focused); f && IsPushButton(*f) && f->enabled && f->visible) return UserClick(focused);
    id = d->defaultId ? d->defaultId : IDOK;
    if (UiNode* b = UiControl(dialog, id); b && IsPushButton(*b) && !b->enabled) return 0;
  }
  FocusOutFirst focus(dialog);
  UiSend(dialog, WM_COMMAND, static_cast<uintptr_t>(id), PackCommand(id, BN_CLICKED));
  return 0;
}

int UserClose(Window w) {
  UiNode* n = UiFind(w);
  if (!n || UiTopLevel(w) != w || Blocked(w)) return -1;
  bool dialog = n->isDialog;
  FocusOutFirst focus(w);
  if (UiSend(w, WM_CLOSE, 0, 0) == 0 && dialog && UiFind(w))
    UiSend(w, WM_COMMAND, IDCANCEL, PackCommand(IDCANCEL, BN_CLICKED));
  return 0;
}

// Without capture, a move over a custom window first asks it for the cursor shape.
int UserMouse(Window w, unsigned msg, unsigned keys, int x, int y) {
  Window cap = GetCapture();
  if (cap && cap != w) {
    ClientToScreen(w, x, y);
    int ox = 0, oy = 0;
    ClientToScreen(cap, ox, oy);
    x -= ox, y -= oy;
    w = cap;
  } else if (!cap && Blocked(w)) {
    return -1;
  }
  UiNode* n = UiFind(w);
  if (!n) return -1;
  if (!cap && msg == WM_MOUSEMOVE && n->isCustom && UiSend(w, WM_SETCURSOR, static_cast<uintptr_t>(w), 0) == 0)
    SetCursor(kArrowCursor);
  UiSend(w, msg, keys, PackPoint(x, y));
  return 0;
}
