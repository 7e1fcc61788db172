// The keyboard focus: the one control that holds it, the notifications of edit fields as it comes
// and goes, and its moves inside dialogs by Tab, the arrow keys and the mnemonics of group boxes,
// as dialogs on the old desktop move it.
#include "platform/ui_core.h"

namespace {

Window g_focus = 0;  // the control holding the keyboard focus, 0 when none of ours does

void NotifyFocus(Window ctl, unsigned code) {
  UiNode* n = UiFind(ctl);
  if (!n || !n->isControl || n->kind != ControlKind::Edit) return;
  UiSend(n->parent, WM_COMMAND, static_cast<uintptr_t>(n->id & 0xFFFF), PackCommand(n->id, code));
}

bool Inside(Window ctl, Window w) {
  for (Window v = ctl; v; v = UiNodes()[v].parent) {
    if (v == w) return true;
    if (!UiFind(v)) return false;
  }
  return false;
}

const UiNode& Node(Window w) { return UiNodes()[w]; }

// Labels, group boxes and icons never hold the focus; hidden and disabled controls cannot.
bool TakesFocus(const UiNode& n) {
  if (!n.live || !n.isControl || !n.enabled || !n.visible) return false;
  switch (n.kind) {
    case ControlKind::TextLeft:
    case ControlKind::TextCenter:
    case ControlKind::TextRight:
    case ControlKind::GroupBox:
    case ControlKind::Icon:
      return false;
    default:
      return true;
  }
}

// Buttons leave the arrow keys to the dialog; edit fields and lists use them themselves.
bool LeavesArrows(ControlKind k) {
  return k == ControlKind::PushButton || k == ControlKind::DefPushButton || k == ControlKind::CheckBox ||
         k == ControlKind::RadioButton;
}

int IndexOf(const std::vector<Window>& kids, Window c) {
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == c) return static_cast<int>(i);
  return -1;
}

// The group of child i: from the control with kGroup at or before it up to the next one.
void GroupRange(const std::vector<Window>& kids, int i, int& first, int& last) {
  first = i;
  while (first > 0 && !(Node(kids[first]).style & kGroup)) --first;
  last = i + 1;
  while (last < static_cast<int>(kids.size()) && !(Node(kids[last]).style & kGroup)) ++last;
}

// A radio group is entered at its checked button, whichever of its buttons carries the tab stop.
Window EnterAt(const std::vector<Window>& kids, int i) {
  if (Node(kids[i]).kind != ControlKind::RadioButton) return kids[i];
  int first, last;
  GroupRange(kids, i, first, last);
  for (int j = first; j < last; ++j) {
    const UiNode& n = Node(kids[j]);
    if (n.kind == ControlKind::RadioButton && n.checked && TakesFocus(n)) return kids[j];
  }
  return kids[i];
}

void FocusOn(Window dialog, Window c) {
  UserFocus(dialog, c);
  if (UiFind(c) && g_uiBackend.focus) g_uiBackend.focus(c);
}

// Tab and Shift+Tab: the next tab stop either way, wrapping. A radio group is one stop, so the
// search leaves the group of a focused radio button before it looks for one.
void Tab(Window dialog, const std::vector<Window>& kids, int at, bool forward) {
  int n = static_cast<int>(kids.size()), skipFirst = -1, skipLast = -1;
  if (at >= 0 && Node(kids[at]).kind == ControlKind::RadioButton) GroupRange(kids, at, skipFirst, skipLast);
  int i = at >= 0 ? at : (forward ? n - 1 : 0);
  for (int k = 0; k < n; ++k) {
    i = (i + (forward ? 1 : n - 1)) % n;
    if (i >= skipFirst && i < skipLast) continue;
    const UiNode& c = Node(kids[i]);
    if (TakesFocus(c) && (c.style & kTabStop)) {
      Window to = EnterAt(kids, i);
      FocusOn(dialog, to);
      // As on the old desktop, a field reached by Tab has its whole text selected, so typing replaces it.
      const UiNode* n = UiFind(to);
      if (n && (n->kind == ControlKind::Edit || UiHasEditField(n->kind)) && g_uiBackend.selectAll) g_uiBackend.selectAll(to);
      return;
    }
  }
}

}  // namespace

Window UiFocusHolder() { return UiFind(g_focus) ? g_focus : 0; }

// The notification of the one losing the focus comes first; a handler that moves the focus
// elsewhere meanwhile has the last word.
void UiMoveFocus(Window ctl) {
  Window old = UiFocusHolder();
  if (old == ctl) return;
  g_focus = ctl;
  NotifyFocus(old, EN_KILLFOCUS);
  if (g_focus == ctl) NotifyFocus(ctl, EN_SETFOCUS);
}

void UiFocusLeaves(Window w) {
  if (Window held = UiFocusHolder(); held && Inside(held, w)) UiMoveFocus(0);
}

// Only to a control still shown, enabled and remembered by its dialog as its focused one.
void UiFocusReturns(Window held) {
  UiNode* n = UiFind(held);
  if (UiFocusHolder() || !n || !n->enabled || !n->visible) return;
  UiNode* d = UiFind(n->parent);
  if (d && d->visible && d->focusId == n->id) UiMoveFocus(held);
}

// A dialog remembers its focused control; only a shown dialog's control takes the focus itself.
int UserFocus(Window dialog, Window ctl) {
  UiNode* d = UiFind(dialog);
  if (!d) return -1;
  d->focusId = ctl ? UiNodes()[ctl].id : 0;
  if (!ctl) UiFocusLeaves(dialog);
  else if (d->visible) UiMoveFocus(ctl);
  return 0;
}

void UserFocusAway(Window w) { UiFocusLeaves(w); }

int UserNavigate(Window dialog, NavKey key) {
  UiNode* d = UiFind(dialog);
  if (!d || !d->isDialog || !UiAcceptsInput(dialog)) return -1;
  std::vector<Window> kids = d->children;
  int at = IndexOf(kids, d->focusId ? GetControl(dialog, d->focusId) : 0);
  if (key == NavKey::Tab || key == NavKey::ShiftTab) {
    Tab(dialog, kids, at, key == NavKey::Tab);
    return 0;
  }
  if (at < 0 || !LeavesArrows(Node(kids[at]).kind)) return -1;
  // Arrows walk the focused control's group, wrapping; an automatic radio button is checked as
  // the focus reaches it.
  int first, last;
  GroupRange(kids, at, first, last);
  int len = last - first;
  for (int k = 1; k < len; ++k) {
    int j = first + (at - first + (key == NavKey::Next ? k : len - k)) % len;
    if (!TakesFocus(Node(kids[j]))) continue;
    FocusOn(dialog, kids[j]);
    if (UiFind(kids[j]) && Node(kids[j]).kind == ControlKind::RadioButton) UserClick(kids[j]);
    return 0;
  }
  return 0;
}

int UserMnemonicFocus(Window ctl) {
  UiNode* n = UiFind(ctl);
  if (!n || !n->isControl || !UiAcceptsInput(n->parent)) return -1;
  Window dialog = n->parent;
  std::vector<Window> kids = UiFind(dialog)->children;
  for (int i = IndexOf(kids, ctl) + 1; i > 0 && i < static_cast<int>(kids.size()); ++i)
    if (TakesFocus(Node(kids[i]))) {
      FocusOn(dialog, EnterAt(kids, i));
      return 0;
    }
  return -1;
}
