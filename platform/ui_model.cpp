// The window model: dialogs built from templates, their controls, menus and geometry.
#include <algorithm>

#include "platform/ui_core.h"

namespace {

// Keeps each window as a node in one deque whose index is the window's handle. UiBuildDialog and
// UiBuildCustom append nodes and fill them from a template or a spec; later calls go through
// UiFind, which turns a handle into a live node or null. Setters store their value in the node
// first and then tell the backend through optional callbacks, so the model holds the truth and the
// backend follows. Geometry runs through Place and UserGeometry, which also send WM_MOVE and
// WM_SIZE. Destroyed nodes stay in the deque marked dead, so a handle is not used again until
// UiClearModel.
std::deque<UiNode> g_nodes(1);  // handle 0 is never a window
std::vector<UiIcon> g_icons;
std::string g_programIcon;

// Rounded a * b / c, as the desktop's dialog-unit arithmetic does it.
int MulDiv(int a, int b, int c) {
  // The product is taken in long long so it cannot overflow int. Halves round away from zero: 7 *
  // 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and -7 gives -11. c must be positive.
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

bool IsCombo(ControlKind k) {
  return k == ControlKind::ComboSimple || k == ControlKind::ComboDropDown || k == ControlKind::ComboDropDownList;
}

bool HasEditField(ControlKind k) { return k == ControlKind::ComboSimple || k == ControlKind::ComboDropDown; }

void Changed(Window w) {
  if (g_uiBackend.changed) g_uiBackend.changed(w);
}

Window NewNode() {
  // Growing a deque at its end leaves references to its elements valid, so a UiNode pointer
  // survives the creation of other windows.
  g_nodes.emplace_back();
  g_nodes.back().live = true;
  return static_cast<Window>(g_nodes.size() - 1);
}

void FlattenMenu(std::vector<MenuItem>& out, const MenuItem* items, int count) {
  for (int i = 0; i < count; ++i) {
    // Only leaf items are copied, depth first; a submenu gives its items but not its own entry.
    // Open, a separator, Recent with A and B, then Exit becomes Open, A, B, Exit. The flags
    // changed later are those of the copies, so the template stays as it was.
    if (!(items[i].flags & kMenuSeparator) && !items[i].children) out.push_back(items[i]);
    if (items[i].children) FlattenMenu(out, items[i].children, items[i].childCount);
  }
}

MenuItem* FindMenuItem(Window w, int id) {
  UiNode* n = UiFind(w);
  if (!n) return nullptr;
  for (auto& m : n->menuState)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace

std::deque<UiNode>& UiNodes() { return g_nodes; }

void UiClearModel() {
  g_nodes.clear();
  // Slot 0 comes back as a dead node, so the next window gets handle 1 again. Old handles would
  // then name new windows, which is why UiReset also empties the queue, the timers and the
  // capture. Registered icons stay.
  g_nodes.resize(1);
}

UiNode* UiFind(Window w) {
  // Handles that are zero, negative, past the end or destroyed all give null. A callback or window
  // procedure may destroy the window, so look the handle up again after calling one.
  if (w <= 0 || static_cast<size_t>(w) >= g_nodes.size() || !g_nodes[w].live) return nullptr;
  return &g_nodes[w];
}

UiNode* UiControl(Window w, int id) {
  Window c = GetControl(w, id);
  return c ? &g_nodes[c] : nullptr;
}

Window UiTopLevel(Window w) {
  while (UiNode* n = UiFind(w)) {
    // A custom window without kWinChild is its own top level even when it has a parent. A dialog
    // records its owner apart from its parent, so the climb does not pass from a dialog to its
    // owner. A dead window anywhere on the way gives 0.
    if (!n->parent || (n->isCustom && !(n->style & kWinChild))) return w;
    w = n->parent;
  }
  return 0;
}

int UiFrameWidth(unsigned style) { return (style & kWinDlgFrame) ? 3 : (style & kWinBorder) ? 1 : 0; }

// Builds a dialog and its controls in the model, placed by its template.
Window UiBuildDialog(const DialogTemplate& tpl, Window owner, DialogProc proc) {
  Window w = NewNode();
  {
    UiNode& d = g_nodes[w];
    d.isDialog = true;
    d.owner = owner;
    // Only the address is kept, so the template must outlive any use through d.tpl.
    d.tpl = &tpl;
    d.dialogProc = proc;
    d.text = tpl.caption ? tpl.caption : "";
    d.className = tpl.name ? tpl.name : "";
    // The base units must be known before anything is scaled, here and in MapDialogRect for the
    // controls.
    if (g_uiBackend.baseUnits) g_uiBackend.baseUnits(tpl.font, tpl.pointSize, d.baseX, d.baseY);
    int x = MulDiv(tpl.x, d.baseX, 4), y = MulDiv(tpl.y, d.baseY, 8);
    if (!(tpl.style & kDlgAbsAlign)) {
      // Without kDlgAbsAlign the template's position counts from the client area of the owner's
      // top-level window. With no live owner it stays a screen position.
      if (UiNode* o = UiFind(UiTopLevel(owner))) x += o->client.left, y += o->client.top;
    }
    // Width and height are scaled on their own rather than as the difference of two scaled edges,
    // so the dialog's size does not vary with its position.
    d.client = {x, y, x + MulDiv(tpl.cx, d.baseX, 4), y + MulDiv(tpl.cy, d.baseY, 8)};
    d.rect = d.client;
    if (tpl.menu) FlattenMenu(d.menuState, tpl.menu->items, tpl.menu->count);
  }
  for (int i = 0; i < tpl.count; ++i) {
    const ControlTemplate& t = tpl.controls[i];
    Window c = NewNode();
    UiNode& n = g_nodes[c];
    n.isControl = true;
    n.parent = w;
    n.id = t.id;
    n.kind = t.kind;
    n.style = t.style;
    n.text = t.text ? t.text : "";
    n.enabled = !(t.style & kDisabled);
    n.visible = !(t.style & kHidden);
    // The rectangle is relative to the dialog's client area, and w is its own top level, so the
    // dialog's own base units are used.
    n.rect = MapDialogRect(w, {t.x, t.y, t.x + t.cx, t.y + t.cy});
    g_nodes[w].children.push_back(c);
    // The first default button in template order wins; an id of 0 counts as none.
    if (t.kind == ControlKind::DefPushButton && !g_nodes[w].defaultId) g_nodes[w].defaultId = t.id;
  }
  if (g_uiBackend.fitOnScreen) g_uiBackend.fitOnScreen(g_nodes[w].rect);
  UiNode& d = g_nodes[w];
  // Only the shift made by fitOnScreen is taken over, not a change of size: if it moves left from
  // 700 to 650, dx is -50 and both client edges move by that. The frame equals the client area at
  // this point.
  int dx = d.rect.left - d.client.left, dy = d.rect.top - d.client.top;
  d.client = {d.client.left + dx, d.client.top + dy, d.client.right + dx, d.client.bottom + dy};
  d.rect = d.client;
  // Reported last, so the backend finds the dialog with all its controls in place.
  if (g_uiBackend.created) g_uiBackend.created(w);
  return w;
}

// Builds a custom window in the model.
Window UiBuildCustom(const CustomWindowSpec& s) {
  Window w = NewNode();
  UiNode& n = g_nodes[w];
  n.isCustom = true;
  n.parent = s.parent;
  n.id = s.id;
  n.style = s.style;
  n.text = s.text ? s.text : "";
  n.className = s.className ? s.className : "";
  n.windowProc = s.proc;
  n.background = s.background;
  n.enabled = !(s.style & kWinDisabled);
  n.visible = (s.style & kWinVisible) != 0;
  n.rect = {s.x, s.y, s.x + s.width, s.y + s.height};
  if (s.style & kWinChild) {
    if (UiNode* p = UiFind(s.parent)) p->children.push_back(w);
  } else {
    int f = UiFrameWidth(s.style);
    // The spec gives the outer frame, and the client area lies inside it. With kWinDlgFrame, a 200
    // by 100 window at 100,100 has the client area 103,103 to 297,197. A child stores no client
    // area; GetClientRect derives it from the same width.
    n.client = {n.rect.left + f, n.rect.top + f, n.rect.right - f, n.rect.bottom - f};
  }
  if (g_uiBackend.created) g_uiBackend.created(w);
  return w;
}

bool IsWindow(Window w) { return UiFind(w) != nullptr; }

bool IsWindowVisible(Window w) {
  UiNode* n = UiFind(w);
  // This is the window's own flag; a visible control in a hidden dialog still counts as visible.
  return n && n->visible;
}

bool IsMinimized(Window w) {
  UiNode* n = UiFind(w);
  return n && n->minimized;
}

// A window shown and activated takes the focus to the control it remembers; one hidden loses it.
void ShowWindow(Window w, bool show, bool activate) {
  UiNode* n = UiFind(w);
  if (!n) return;
  n->visible = show;
  if (!show) UiFocusLeaves(w);
  if (g_uiBackend.shown) g_uiBackend.shown(w, activate);
  // Looked up again because the focus change or the backend may have run code that destroyed the
  // window. A remembered control that has since been disabled or hidden does not get the focus.
  if (show && activate && (n = UiFind(w)) && n->isDialog && n->focusId)
    if (Window c = GetControl(w, n->focusId); c && UiFind(c)->enabled && UiFind(c)->visible) UiMoveFocus(c);
}

Rect GetWindowRect(Window w) {
  UiNode* n = UiFind(w);
  if (!n) return {};
  if (UiTopLevel(w) == w) return n->rect;
  // A child's rectangle counts from its parent's client area. With that area at 100,80 on the
  // screen, a control at 10,20 to 60,40 comes out as 110,100 to 160,120.
  int x = n->rect.left, y = n->rect.top;
  ClientToScreen(n->parent, x, y);
  return {x, y, x + n->rect.right - n->rect.left, y + n->rect.bottom - n->rect.top};
}

Rect GetClientRect(Window w) {
  UiNode* n = UiFind(w);
  if (!n) return {};
  if (UiTopLevel(w) == w) return {0, 0, n->client.right - n->client.left, n->client.bottom - n->client.top};
  int f = n->isCustom ? UiFrameWidth(n->style) : 0;
  return {0, 0, n->rect.right - n->rect.left - 2 * f, n->rect.bottom - n->rect.top - 2 * f};
}

void ClientToScreen(Window w, int& x, int& y) {
  UiNode* n = UiFind(w);
  if (!n) return;
  if (UiTopLevel(w) == w) {
    x += n->client.left, y += n->client.top;
    return;
  }
  int f = n->isCustom ? UiFrameWidth(n->style) : 0;
  // Each level adds its own corner and frame and hands the sum to its parent, until the top-level
  // window adds its client origin on the screen.
  x += n->rect.left + f, y += n->rect.top + f;
  ClientToScreen(n->parent, x, y);
}

Rect MapDialogRect(Window w, Rect u) {
  UiNode* n = UiFind(UiTopLevel(w));
  int bx = n ? n->baseX : 8, by = n ? n->baseY : 16;
  // Edges are scaled, not sizes, so rectangles that touch in dialog units still touch in pixels.
  // With a horizontal base of 6, units 1 to 2 become 2 to 3, and a neighbour starting at 2 also
  // starts at 3.
  return {MulDiv(u.left, bx, 4), MulDiv(u.top, by, 8), MulDiv(u.right, bx, 4), MulDiv(u.bottom, by, 8)};
}

// Places a top-level frame (fitted to the screen) or a child rectangle, then reports it.
static int Place(Window w, Rect r, bool sized) {
  UiNode* n = UiFind(w);
  if (!n) return -1;
  bool top = UiTopLevel(w) == w;
  int fit = 0;
  if (top && g_uiBackend.fitOnScreen) {
    fit = g_uiBackend.fitOnScreen(r);
    // A refusal leaves before anything is stored, so the window keeps its old place and hears no
    // message.
    if (fit < 0) return fit;
  }
  Rect old = n->rect;
  if (top) {
    // The margins between frame and client area are measured on the old position and kept. A
    // client top 23 below the frame top is at 73 when the frame moves to 50.
    int l = n->client.left - old.left, t = n->client.top - old.top;
    int rr = old.right - n->client.right, b = old.bottom - n->client.bottom;
    n->client = {r.left + l, r.top + t, r.right - rr, r.bottom - b};
  }
  n->rect = r;
  if (g_uiBackend.placed) g_uiBackend.placed(w);
  if (!n->minimized && (old.left != r.left || old.top != r.top))
    UiSend(w, WM_MOVE, 0, top ? PackPoint(n->client.left, n->client.top) : PackPoint(r.left, r.top));
  if (sized && (old.right - old.left != r.right - r.left || old.bottom - old.top != r.bottom - r.top)) {
    // Read only now, since the WM_MOVE handler may have changed the window again.
    Rect c = GetClientRect(w);
    UiSend(w, WM_SIZE, SIZE_RESTORED, PackPoint(c.right, c.bottom));
  }
  return fit;
}

int SetWindowPos(Window w, int x, int y) {
  UiNode* n = UiFind(w);
  if (!n) return -1;
  return Place(w, {x, y, x + n->rect.right - n->rect.left, y + n->rect.bottom - n->rect.top}, false);
}

int MoveWindow(Window w, int x, int y, int width, int height) {
  return Place(w, {x, y, x + width, y + height}, true);
}

void UserGeometry(Window w, const Rect& frame, const Rect& client, bool minimized) {
  UiNode* n = UiFind(w);
  if (!n) return;
  Rect old = n->client;
  bool wasMin = n->minimized;
  n->minimized = minimized;
  // While minimized the last normal geometry is kept, so GetWindowRect still answers with it.
  if (!minimized) n->rect = frame, n->client = client;
  if (minimized != wasMin) {
    UiSend(w, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
           PackPoint(n->client.right - n->client.left, n->client.bottom - n->client.top));
  }
  if (minimized) return;
  if (old.left != client.left || old.top != client.top) UiSend(w, WM_MOVE, 0, PackPoint(client.left, client.top));
  // A window just restored has had its WM_SIZE with the new size above, so it is not sent a second
  // one.
  if (!wasMin && (old.right - old.left != client.right - client.left || old.bottom - old.top != client.bottom - client.top))
    UiSend(w, WM_SIZE, SIZE_RESTORED, PackPoint(client.right - client.left, client.bottom - client.top));
}

void SetWindowText(Window w, const std::string& text) {
  UiNode* n = UiFind(w);
  if (!n) return;
  n->text = text;
  Changed(w);
}

std::string GetWindowText(Window w) {
  UiNode* n = UiFind(w);
  return n ? n->text : std::string();
}

void EnableWindow(Window w, bool enable) {
  UiNode* n = UiFind(w);
  if (!n) return;
  n->enabled = enable;
  // The flag is stored before this, so code that runs as the focus leaves already sees the window
  // disabled.
  if (!enable) UiFocusLeaves(w);
  Changed(w);
}

bool IsWindowEnabled(Window w) {
  UiNode* n = UiFind(w);
  return n && n->enabled;
}

Window GetControl(Window w, int id) {
  UiNode* n = UiFind(w);
  if (!n) return 0;
  // Only direct children are searched, in creation order, so the first of several equal ids is
  // found. Custom child windows are found by id as well.
  for (Window c : n->children)
    if (g_nodes[c].live && g_nodes[c].id == id) return c;
  return 0;
}

int GetControlId(Window w) {
  UiNode* n = UiFind(w);
  return n && (n->isControl || n->isCustom) && n->parent ? n->id : -1;
}

// Group boxes only frame other controls, so a point inside one finds the control it frames first.
Window ControlFromPoint(Window w, int x, int y) {
  UiNode* n = UiFind(w);
  if (!n) return 0;
  Window box = 0;
  for (Window c : n->children) {
    const UiNode& k = g_nodes[c];
    // Right and bottom edges lie outside: a control from 10 to 60 is hit at 59 but not at 60.
    // Hidden and disabled controls are found too.
    if (!k.live || x < k.rect.left || x >= k.rect.right || y < k.rect.top || y >= k.rect.bottom) continue;
    if (k.isControl && k.kind == ControlKind::GroupBox) {
      if (!box) box = c;
      continue;
    }
    return c;
  }
  return box;
}

void RegisterIcon(const char* name, int width, int height, const uint32_t* argb) {
  // The pixels are copied, so argb need only hold width * height values during the call.
  UiIcon icon{name, width, height, std::vector<uint32_t>(argb, argb + width * height)};
  for (auto& i : g_icons)
    if (i.name == name) {
      i = std::move(icon);
      return;
    }
  g_icons.push_back(std::move(icon));
}

const UiIcon* UiFindIcon(const char* name) {
  // The result points into g_icons and may dangle once RegisterIcon adds another icon.
  for (const auto& i : g_icons)
    if (name && UiCompareNoCase(i.name, name) == 0) return &i;
  return nullptr;
}

void SetWindowIcon(Window w, const char* iconName) {
  UiNode* n = UiFind(UiTopLevel(w));
  if (!n) return;
  n->icon = iconName ? iconName : "";
  if (g_uiBackend.icon) g_uiBackend.icon(w, iconName);
}

void SetProgramIcon(const char* iconName) {
  g_programIcon = iconName ? iconName : "";
  if (g_uiBackend.programIcon) g_uiBackend.programIcon(iconName);
}

const std::string& UiProgramIcon() { return g_programIcon; }

// ---- Controls ---------------------------------------------------------------------------------

void SetControlText(Window w, int id, const std::string& text) { SetWindowText(GetControl(w, id), text); }

void SetControlInt(Window w, int id, int value) { SetControlText(w, id, std::to_string(value)); }

std::string GetControlText(Window w, int id, size_t maxChars) {
  UiNode* n = UiControl(w, id);
  if (!n) return {};
  std::string t = n->text;
  // A drop-down list has no edit field, so its text is the selected row; a negative selection
  // means none and gives an empty string.
  if (n->kind == ControlKind::ComboDropDownList) t = n->selection >= 0 ? n->rows[n->selection] : std::string();
  if (t.size() > maxChars) t.resize(maxChars);
  return t;
}

// An unknown id gives handle 0, which the window functions ignore, so these wrappers do nothing
// for a missing control.
void EnableControl(Window w, int id, bool enable) { EnableWindow(GetControl(w, id), enable); }

bool IsControlEnabled(Window w, int id) { return IsWindowEnabled(GetControl(w, id)); }

void ShowControl(Window w, int id, bool show) { ShowWindow(GetControl(w, id), show, false); }

void CheckButton(Window w, int id, int state) {
  UiNode* n = UiControl(w, id);
  if (!n) return;
  n->checked = state ? 1 : 0;
  Changed(GetControl(w, id));
}

int IsButtonChecked(Window w, int id) {
  UiNode* n = UiControl(w, id);
  return n ? n->checked : 0;
}

// Works id by id, so where ids repeat only the first control of each id changes.
void CheckRadioButton(Window w, int firstId, int lastId, int checkId) {
  // Gaps in the id range are skipped, and a checkId outside the range clears the whole group.
  for (int id = firstId; id <= lastId; ++id)
    if (GetControl(w, id)) CheckButton(w, id, id == checkId);
}

void LimitControlText(Window w, int id, int maxChars) {
  if (UiNode* n = UiControl(w, id)) {
    n->limit = maxChars > 0 ? maxChars : 0;
    Changed(GetControl(w, id));
  }
}

// The buttons' look follows, so the frame of the default button moves with it.
void SetDefaultButton(Window dialog, int id) {
  UiNode* d = UiFind(dialog);
  if (!d || !d->isDialog || d->defaultId == id) return;
  int old = d->defaultId;
  d->defaultId = id;
  Changed(GetControl(dialog, old));
  Changed(GetControl(dialog, id));
}

int GetDefaultButton(Window dialog) {
  UiNode* d = UiFind(dialog);
  return d && d->isDialog ? d->defaultId : 0;
}

void SelectControlText(Window w, int id) {
  if (Window c = GetControl(w, id); c && g_uiBackend.selectAll) g_uiBackend.selectAll(c);
}

int GetFocusControl(Window w) {
  UiNode* n = UiFind(w);
  return n ? n->focusId : 0;
}

void SetFocusControl(Window w, int id) {
  Window c = GetControl(w, id);
  if (!c) return;
  UserFocus(w, c);
  if (g_uiBackend.focus) g_uiBackend.focus(c);
}

bool UiIsCombo(ControlKind k) { return IsCombo(k); }
bool UiHasEditField(ControlKind k) { return HasEditField(k); }

// ---- Menus ------------------------------------------------------------------------------------

void CheckMenuItem(Window w, int id, bool checked) {
  if (MenuItem* m = FindMenuItem(w, id)) {
    // Only this bit changes, so a grayed item stays grayed.
    m->flags = checked ? (m->flags | kMenuChecked) : (m->flags & ~kMenuChecked);
    if (g_uiBackend.menuChanged) g_uiBackend.menuChanged(w, id);
  }
}

void EnableMenuItem(Window w, int id, bool enable) {
  if (MenuItem* m = FindMenuItem(w, id)) {
    m->flags = enable ? (m->flags & ~kMenuGrayed) : (m->flags | kMenuGrayed);
    if (g_uiBackend.menuChanged) g_uiBackend.menuChanged(w, id);
  }
}

bool IsMenuItemChecked(Window w, int id) {
  MenuItem* m = FindMenuItem(w, id);
  return m && (m->flags & kMenuChecked);
}

bool IsMenuItemEnabled(Window w, int id) {
  MenuItem* m = FindMenuItem(w, id);
  // An unknown id counts as neither enabled nor checked.
  return m && !(m->flags & kMenuGrayed);
}
