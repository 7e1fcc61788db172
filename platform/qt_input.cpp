// The user's keyboard and mouse input as the program's windows take it, before Qt's own handling:
// the dialogs' navigation keys, the menu titles' mnemonics, and the input held back while a loop
// serves one window only.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "platform/qt_view.h"

namespace {

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// The menu title whose mnemonic is this key, null when none.
QAction* MenuTitleFor(QMenuBar* bar, int key) {
  if (!bar || key < Qt::Key_0 || key > Qt::Key_Z) return nullptr;
  for (QAction* a : bar->actions()) {
    QString t = a->text();
    int at = t.indexOf('&');
    while (at >= 0 && at + 1 < t.size() && t[at + 1] == '&') at = t.indexOf('&', at + 2);
    if (at >= 0 && at + 1 < t.size() && t[at + 1].toUpper().unicode() == key && a->isEnabled() && a->isVisible())
      return a;
  }
  return nullptr;
}

// Alt and a menu title's letter opens that menu at the first press, also where a button of the
// window has the same letter (Qt would take the clash as ambiguous and only move the focus).
bool OpenMenuByMnemonic(QWidget* w, QKeyEvent* k) {
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
  auto* d = dynamic_cast<QtDialog*>(w->window());
  QAction* title = d ? MenuTitleFor(d->menu, k->key()) : nullptr;
  if (!title) return false;
  if (k->type() == QEvent::ShortcutOverride) {
    k->accept();  // no shortcut: the key press comes to us
    return true;
  }
  if (k->type() == QEvent::KeyPress) d->menu->setActiveAction(title);
  return true;
}

// A key that is the shortcut of one of the window's menu commands is that command's, also while
// an edit field has the focus: Qt would let the field keep Ctrl+Z, Ctrl+Y and the like for its own
// text editing. Letting the override pass unaccepted hands the key to the shortcut.
bool IsMenuShortcut(QWidget* w, QKeyEvent* k) {
  if (k->type() != QEvent::ShortcutOverride) return false;
  auto* d = dynamic_cast<QtDialog*>(w->window());
  if (!d || d->actions.empty()) return false;
  QKeySequence pressed(k->keyCombination());
  for (const auto& [id, action] : d->actions)
    if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
  return false;
}

// Tab and the arrow keys move the focus as the model's dialog navigation says.
bool Navigate(QWidget* w, QKeyEvent* k) {
  if (k->type() != QEvent::KeyPress) return false;
  Window dialog = QtDialogOf(w);
  if (!dialog) return false;
  Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  switch (k->key()) {
    case Qt::Key_Tab:
      if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
      UserNavigate(dialog, mods == Qt::ShiftModifier ? NavKey::ShiftTab : NavKey::Tab);
      return true;
    case Qt::Key_Backtab:
      if (mods != Qt::ShiftModifier) return false;
      UserNavigate(dialog, NavKey::ShiftTab);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
      return mods == Qt::NoModifier && UserNavigate(dialog, NavKey::Previous) == 0;
    case Qt::Key_Down:
    case Qt::Key_Right:
      return mods == Qt::NoModifier && UserNavigate(dialog, NavKey::Next) == 0;
    default:
      return false;
  }
}

// A close box clicked while the program is busy is input like any other click.
bool IsWindowClose(QObject* obj, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(obj);
  return e->type() == QEvent::Close && e->spontaneous() && w && w->isWindow();
}

bool IsMouse(QEvent::Type t) {
  return t == QEvent::MouseMove || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
         t == QEvent::MouseButtonDblClick;
}

// The capture is gone when its window stops being the active one (the user brought up another
// window) or when Qt sends the mouse elsewhere (another grab, a popup); the holder hears of it.
void WatchCapture(QObject* obj, QEvent* e) {
  Window cap = GetCapture();
  if (!cap) return;
  QWidget* mine = QtClientWidget(cap);
  bool away = e->type() == QEvent::WindowDeactivate && obj == QtTopWidget(cap);
  bool taken = IsMouse(e->type()) && (QWidget::mouseGrabber() != mine || QApplication::activePopupWidget());
  if (away || taken) UserCaptureLost();
}

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    WatchCapture(obj, e);
    if ((IsUserInput(e->type()) || IsWindowClose(obj, e)) && qobject_cast<QWidget*>(obj) && QtDroppingInput()) {
      if (e->type() == QEvent::ShortcutOverride) e->accept();  // no shortcut either
      if (e->type() == QEvent::Close) e->ignore();             // the window stays
      return true;
    }
    if (!IsUserInput(e->type())) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || !w->window()) return false;
    // While a loop serves one window only, the user's input to other windows is held back.
    if (Window only = UiLoopFilter(); only && w->window()->property("quavelleWindow").toInt() != only) {
      if (e->type() == QEvent::ShortcutOverride) e->accept();  // not a shortcut either
      return true;
    }
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      return OpenMenuByMnemonic(w, k) || IsMenuShortcut(w, k) || Navigate(w, k);
    }
    return false;
  }
};

}  // namespace

Window QtDialogOf(QWidget* w) {
  if (!w || !w->window()) return 0;
  Window h = w->window()->property("quavelleWindow").toInt();
  UiNode* n = UiFind(h);
  return n && n->isDialog ? h : 0;
}

Window QtControlOf(QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (QVariant v = w->property("quavelleControl"); v.isValid()) return v.toInt();
  return 0;
}

void QtInstallInputFilter(QApplication& app) { app.installEventFilter(new InputFilter()); }
