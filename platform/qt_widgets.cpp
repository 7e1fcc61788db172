// Qt views of dialogs and their controls: built from the model, mirrored without notifications,
// and the user's own actions reported back (clicked, textEdited, activated, row changes).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOption>
#include <qdrawutil.h>

#include "platform/qt_view.h"

namespace {

// The client area of a dialog: reports mouse presses that the controls let through (labels).
class QtClient : public QWidget {
 public:
  QtClient(Window w, QWidget* parent) : QWidget(parent), handle(w) {}
  Window handle;

 protected:
  void mousePressEvent(QMouseEvent* e) override { Mouse(e, QtButtonMessage(e, true)); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, QtButtonMessage(e, false)); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }

 private:
  void Mouse(QMouseEvent* e, unsigned msg) {
    QPoint p = e->position().toPoint();
    UserMouse(handle, msg, QtMouseKeys(e), p.x(), p.y());
  }
};

// The rows of a list or combo as Qt's views read them: straight from the control's node, each row
// converted only when a view shows it, so a fill of 100,000 rows allocates nothing per row. The
// node changes first; Sync then tells the views, with the count they have seen until it does.
class RowsModel : public QAbstractListModel {
 public:
  RowsModel(Window ctl, QObject* parent) : QAbstractListModel(parent), control_(ctl) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
  QVariant data(const QModelIndex& index, int role) const override {
    UiNode* n = UiFind(control_);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !n || index.row() < 0 ||
        index.row() >= static_cast<int>(n->rows.size()))
      return {};
    return ToQt(n->rows[index.row()]);
  }
  // The one row just inserted or deleted when the views are one change behind, else all rows anew.
  void Sync(const UiNode& n) {
    if (synced_ && version_ == n.rowsVersion) return;
    bool oneBehind = synced_ && version_ + 1 == n.rowsVersion;
    synced_ = true;
    version_ = n.rowsVersion;
    int count = static_cast<int>(n.rows.size()), r = n.editedRow;
    if (oneBehind && n.editedDelta == 1 && shown_ == count - 1 && r >= 0 && r < count) {
      beginInsertRows({}, r, r);
      shown_ = count;
      endInsertRows();
    } else if (oneBehind && n.editedDelta == -1 && shown_ == count + 1 && r >= 0 && r <= count) {
      beginRemoveRows({}, r, r);
      shown_ = count;
      endRemoveRows();
    } else {
      beginResetModel();
      shown_ = count;
      endResetModel();
    }
  }

 private:
  Window control_;
  int shown_ = 0;
  unsigned version_ = 0;
  bool synced_ = false;
};

// A list view over a control's rows. With no row chosen, the first arrow (or Home, End, Page)
// key chooses the row the cursor is on, as list boxes on the old desktop do; Qt would move on from
// a current row nobody chose, so a one-row list could never be chosen from the keyboard.
class QtList : public QListView {
 public:
  using QListView::QListView;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
      case Qt::Key_PageUp: case Qt::Key_PageDown:
        if (e->modifiers() == Qt::NoModifier && model()->rowCount() > 0 &&
            selectionModel()->selectedIndexes().isEmpty()) {
          QModelIndex at = currentIndex().isValid() ? currentIndex() : model()->index(0, 0);
          selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
          scrollTo(at);
          return;
        }
        break;
      default:
        break;
    }
    QListView::keyPressEvent(e);
  }
};

QListView* MakeList(Window ctl, QWidget* parent) {
  auto* l = new QtList(parent);
  l->setModel(new RowsModel(ctl, l));
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setUniformItemSizes(true);
  return l;
}

// The always-open combo: an edit field over a list.
class QtSimpleCombo : public QWidget {
 public:
  QtSimpleCombo(Window ctl, QWidget* parent) : QWidget(parent), edit(new QLineEdit(this)), list(MakeList(ctl, this)) {}
  QLineEdit* edit;
  QListView* list;
};

// A group box drawn as on the old desktop: the frame's top line runs through the caption's middle,
// not below the caption, so it never cuts through the first row of the controls it frames. Its
// mnemonic moves the focus to the first control after it.
class QtGroupBox : public QGroupBox {
 public:
  QtGroupBox(Window ctl, QWidget* parent) : QGroupBox(parent), control(ctl) {}
  Window control;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Shortcut) {
      UserMnemonicFocus(control);
      return true;
    }
    return QGroupBox::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QString shown = QtShownText(title());
    QtGroupFrame g = QtGroupBoxFrame(fontMetrics(), rect(), shown);
    // Drawn here, not by the style: styles place a titled group box's frame below the title.
    qDrawShadeRect(&p, g.frame, palette(), true, 1, 0);
    if (shown.isEmpty()) return;
    p.fillRect(g.caption, palette().window());
    QStyleOption opt;
    opt.initFrom(this);
    int flags = Qt::AlignCenter | (style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this) ? Qt::TextShowMnemonic
                                                                                                    : Qt::TextHideMnemonic);
    style()->drawItemText(&p, g.caption, flags, palette(), isEnabled(), title(), QPalette::WindowText);
  }
};

// Menu bars place the popups after a separator at the bar's right end, as the old desktop placed
// Help; the separator itself takes no room and the arrow keys walk past it.
class MenuBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override {
    return hint == SH_DrawMenuBarSeparator ? 1 : QProxyStyle::styleHint(hint, opt, w, ret);
  }
};

// Reports focus changes of a control to the model.
class FocusWatcher : public QObject {
 public:
  FocusWatcher(Window ctl, QObject* parent) : QObject(parent), control(ctl) {}
  Window control;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      if (UiNode* n = UiFind(control)) UserFocus(n->parent, control);
    } else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) {
      UserFocusAway(UiTopLevel(control));  // another window came to the front
    }
    return false;
  }
};

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void Watch(QWidget* w, Window ctl) { w->installEventFilter(new FocusWatcher(ctl, w)); }

// Program changes are mirrored with the selection's signals blocked, so a selection change here is
// the user's. The selection, not the current row: tabbing into a list moves its current row, not
// the choice.
void WatchPicks(QListView* l, Window ctl) {
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l, [ctl, l] {
    QModelIndexList picked = l->selectionModel()->selectedIndexes();
    UserSelectRow(ctl, picked.isEmpty() ? -1 : picked.front().row());
  });
  QObject::connect(l, &QAbstractItemView::doubleClicked, l, [ctl](const QModelIndex& i) { UserDoubleClickRow(ctl, i.row()); });
}

void SyncList(QListView* l, const UiNode& n) {
  QSignalBlocker block(l->selectionModel());
  static_cast<RowsModel*>(l->model())->Sync(n);
  if (n.selection < 0) {
    l->selectionModel()->clear();
  } else {
    QModelIndex i = l->model()->index(n.selection, 0);
    l->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    l->scrollTo(i);
  }
}

void SyncCombo(QComboBox* c, const UiNode& n) {
  static_cast<RowsModel*>(c->model())->Sync(n);
  c->setCurrentIndex(n.selection);
  if (c->isEditable() && FromQt(c->currentText()) != n.text) c->setEditText(ToQt(n.text));
}

void SetEditText(QLineEdit* e, const UiNode& n) {
  if (FromQt(e->text()) != n.text) e->setText(ToQt(n.text));
  e->setMaxLength(n.limit > 0 ? n.limit : 32767);
}

void ApplyColors(QWidget* w, const UiNode& n) {
  if (!n.colored) return;
  QPalette p = w->palette();
  QColor text(QRgb(n.color.text)), back(QRgb(n.color.background));
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (auto r : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(g, r, text);
    for (auto r : {QPalette::Base, QPalette::Window}) p.setColor(g, r, back);
  }
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QWidget* MakeControl(Window ctl, const UiNode& n, QWidget* client) {
  QWidget* w = nullptr;
  switch (n.kind) {
    case ControlKind::TextLeft:
    case ControlKind::TextCenter:
    case ControlKind::TextRight: {
      auto* l = new QLabel(client);
      l->setWordWrap(true);
      l->setAlignment((n.kind == ControlKind::TextLeft ? Qt::AlignLeft : n.kind == ControlKind::TextCenter ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignTop);
      l->setTextFormat(Qt::PlainText);
      return l;
    }
    case ControlKind::Icon: {
      auto* l = new QLabel(client);
      if (const UiIcon* icon = UiFindIcon(n.text.c_str()))
        l->setPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(icon->argb.data()), icon->width,
                                               icon->height, QImage::Format_ARGB32).copy()));
      return l;
    }
    case ControlKind::Edit: {
      auto* e = new QLineEdit(client);
      e->setFrame(n.style & kBorder);
      e->setReadOnly(n.style & kReadOnly);
      QObject::connect(e, &QLineEdit::textEdited, e, [ctl](const QString& s) { UserEditText(ctl, FromQt(s)); });
      w = e;
      break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* b = new QPushButton(client);
      b->setAutoDefault(false);  // the model says which button Enter presses (QtMirror shows it)
      w = b;
      break;
    }
    case ControlKind::CheckBox:
      w = new QCheckBox(client);
      break;
    case ControlKind::RadioButton: {
      auto* r = new QRadioButton(client);
      r->setAutoExclusive(false);  // the model checks the group
      w = r;
      break;
    }
    case ControlKind::GroupBox: {
      auto* g = new QtGroupBox(ctl, client);
      g->setProperty("quavelleControl", ctl);
      return g;
    }
    case ControlKind::ListBox: {
      QListView* l = MakeList(ctl, client);
      l->setFrameShape(n.style & kBorder ? QFrame::StyledPanel : QFrame::NoFrame);
      l->setVerticalScrollBarPolicy(n.style & kNoScrollHide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      WatchPicks(l, ctl);
      w = l;
      break;
    }
    case ControlKind::ComboSimple: {
      auto* c = new QtSimpleCombo(ctl, client);
      QObject::connect(c->edit, &QLineEdit::textEdited, c, [ctl](const QString& s) { UserEditText(ctl, FromQt(s)); });
      WatchPicks(c->list, ctl);
      c->list->setVerticalScrollBarPolicy(n.style & kNoScrollHide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      Watch(c->edit, ctl);
      Watch(c->list, ctl);
      c->setFocusProxy(c->edit);
      w = c;
      break;
    }
    case ControlKind::ComboDropDown:
    case ControlKind::ComboDropDownList: {
      auto* c = new QComboBox(client);
      c->setModel(new RowsModel(ctl, c));
      c->setEditable(n.kind == ControlKind::ComboDropDown);
      c->setInsertPolicy(QComboBox::NoInsert);
      QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [ctl](int row) { UserSelectRow(ctl, row); });
      if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [ctl](const QString& s) { UserEditText(ctl, FromQt(s)); });
      w = c;
      break;
    }
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QObject::connect(b, &QAbstractButton::clicked, b, [ctl] {
      UserClick(ctl);
      QtMirror(ctl);  // a radio button the user clicked off again shows the model's state
    });
  }
  Watch(w, ctl);
  w->setProperty("quavelleControl", ctl);
  w->setFocusPolicy(n.style & kTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  return w;
}

// Control geometry: a drop-down combo's template height includes its open list.
void PlaceControl(QWidget* w, const UiNode& n) {
  QRect r = ToQRect(n.rect);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    int closed = c->fontMetrics().height() + 8;  // the old desktop's closed combo: font plus frame
    int rowHeight = std::max(1, c->fontMetrics().height() + 2);
    c->setMaxVisibleItems(std::max(1, (r.height() - closed) / rowHeight));
    r.setHeight(std::min(r.height(), closed));
  } else if (auto* s = dynamic_cast<QtSimpleCombo*>(w)) {
    int editHeight = s->edit->sizeHint().height();
    s->edit->setGeometry(0, 0, r.width(), editHeight);
    s->list->setGeometry(0, editHeight, r.width(), std::max(0, r.height() - editHeight));
  }
  w->setGeometry(r);
}

void AddMenu(QtDialog* d, QMenu* into, const MenuItem* items, int count, Window w) {
  for (int i = 0; i < count; ++i) {
    const MenuItem& m = items[i];
    if (m.flags & kMenuSeparator) {
      into->addSeparator();
    } else if (m.children) {
      AddMenu(d, into->addMenu(ToQt(m.text)), m.children, m.childCount, w);
    } else {
      QAction* a = into->addAction(ToQt(m.text));
      if (m.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut), QKeySequence::PortableText));
      int id = m.id;
      QObject::connect(a, &QAction::triggered, d, [w, id] {
        UserMenu(w, id);
        QtMirrorMenu(w, id);
      });
      d->actions[id] = a;
      QtMirrorMenu(w, id);
    }
  }
}

// Popups of the menu bar, in one bar so the arrow keys walk all of them; the first one marked to go
// right and those after it sit at the bar's right end. The bar stays in the window (never a
// desktop's global menu), since the client area is placed below it.
QMenuBar* BuildMenuBar(QtDialog* d, const MenuTemplate& menu, Window w) {
  static MenuBarStyle* style = new MenuBarStyle();
  auto* bar = new QMenuBar(d);
  bar->setNativeMenuBar(false);
  bar->setStyle(style);
  bool right = false;
  for (int i = 0; i < menu.count; ++i) {
    const MenuItem& top = menu.items[i];
    if ((top.flags & kMenuRight) && !right) {
      bar->addSeparator();
      right = true;
    }
    QMenu* popup = bar->addMenu(ToQt(top.text));
    AddMenu(d, popup, top.children, top.childCount, w);
  }
  return bar;
}

}  // namespace

QString QtShownText(const QString& text) { return QString(text).replace("&&", "\x01").remove('&').replace('\x01', '&'); }

QtGroupFrame QtGroupBoxFrame(const QFontMetrics& fm, const QRect& box, const QString& shownText) {
  QRect frame(box.left(), box.top() + fm.height() / 2, box.width(), box.height() - fm.height() / 2);
  if (shownText.isEmpty()) return {frame, QRect()};
  int indent = fm.averageCharWidth(), pad = 2;
  int width = std::min(fm.horizontalAdvance(shownText) + 2 * pad, std::max(0, box.width() - 2 * indent));
  return {frame, QRect(box.left() + indent, box.top(), width, fm.height())};
}

QWidget* QtTopWidget(Window w) {
  UiNode* n = UiFind(UiTopLevel(w));
  return n ? static_cast<QWidget*>(n->view) : nullptr;
}

QWidget* QtClientWidget(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return nullptr;
  if (n->isDialog) return static_cast<QtDialog*>(n->view)->client;
  return static_cast<QWidget*>(n->view);
}

void QtCreateView(Window w) {
  UiNode* n = UiFind(w);
  if (n->isCustom) {
    n->view = QtCreateCustom(w);
    return;
  }
  const DialogTemplate& tpl = *n->tpl;
  auto* d = new QtDialog(w, QtTopWidget(n->owner));
  Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tpl.style & kDlgSysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tpl.style & kDlgMinimizeBox) f |= Qt::WindowMinimizeButtonHint;
  d->setWindowFlags(f);
  d->setWindowTitle(ToQt(n->text));
  d->setFont(DialogFont(tpl.font, tpl.pointSize));
  d->setProperty("quavelleWindow", w);
  int menuHeight = 0;
  if (tpl.menu) {
    d->menu = BuildMenuBar(d, *tpl.menu, w);
    menuHeight = d->menu->sizeHint().height();
    d->menu->setGeometry(0, 0, n->client.right - n->client.left, menuHeight);
  }
  d->client = new QtClient(w, d);
  d->client->setGeometry(0, menuHeight, n->client.right - n->client.left, n->client.bottom - n->client.top);
  d->setFixedSize(n->client.right - n->client.left, n->client.bottom - n->client.top + menuHeight);
  d->move(n->rect.left, n->rect.top);
  n->view = d;
  QWidget* previousTab = nullptr;
  QLabel* pendingBuddy = nullptr;
  for (Window c : std::vector<Window>(n->children)) {
    UiNode& k = UiNodes()[c];
    QWidget* cw = MakeControl(c, k, d->client);
    k.view = cw;
    PlaceControl(cw, k);
    if (auto* label = qobject_cast<QLabel*>(cw); label && k.kind != ControlKind::Icon) {
      pendingBuddy = label;
    } else if (cw->focusPolicy() != Qt::NoFocus && k.kind != ControlKind::GroupBox) {
      if (pendingBuddy) pendingBuddy->setBuddy(cw);
      pendingBuddy = nullptr;
      if (k.style & kTabStop) {
        if (previousTab) QWidget::setTabOrder(previousTab, cw);
        previousTab = cw;
      }
    }
    if (k.kind == ControlKind::GroupBox) cw->lower();
  }
  for (Window c : n->children) QtMirror(c);  // after the buddies, which decide how '&' shows
}

void QtMirror(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return;
  auto* v = static_cast<QWidget*>(n->view);
  QSignalBlocker block(v);
  if (n->isDialog || (n->isCustom && !(n->style & kWinChild))) {
    v->setWindowTitle(ToQt(n->text));
    v->setEnabled(n->enabled);
    if (auto* l = qobject_cast<QLabel*>(v)) l->setText(ToQt(n->text));
    return;
  }
  v->setEnabled(n->enabled);
  if (n->isCustom) {
    if (auto* l = qobject_cast<QLabel*>(v)) l->setText(ToQt(n->text));
    return;
  }
  QString text = ToQt(n->text);
  if (auto* l = qobject_cast<QLabel*>(v)) {
    // A label with a buddy underlines its mnemonic; one without shows the text as it reads.
    if (n->kind != ControlKind::Icon)
      l->setText(l->buddy() ? text : QtShownText(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(v)) {
    b->setText(text);
    b->setChecked(n->checked);
    if (auto* p = qobject_cast<QPushButton*>(b); p && UiFind(n->parent)) p->setDefault(UiFind(n->parent)->defaultId == n->id);
  } else if (auto* g = qobject_cast<QGroupBox*>(v)) {
    g->setTitle(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(v)) {
    SetEditText(e, *n);
  } else if (auto* l = qobject_cast<QListView*>(v)) {
    SyncList(l, *n);
  } else if (auto* c = qobject_cast<QComboBox*>(v)) {
    SyncCombo(c, *n);
    if (c->lineEdit()) c->lineEdit()->setMaxLength(n->limit > 0 ? n->limit : 32767);
  } else if (auto* s = dynamic_cast<QtSimpleCombo*>(v)) {
    QSignalBlocker b1(s->edit), b2(s->list);
    SyncList(s->list, *n);
    SetEditText(s->edit, *n);
  }
  ApplyColors(v, *n);
  if (v->isVisibleTo(v->parentWidget()) != n->visible) v->setVisible(n->visible);
}

void QtMirrorMenu(Window dialog, int id) {
  UiNode* n = UiFind(dialog);
  if (!n || !n->view) return;
  auto* d = static_cast<QtDialog*>(n->view);
  auto it = d->actions.find(id);
  if (it == d->actions.end()) return;
  bool checked = IsMenuItemChecked(dialog, id);
  if (checked) it->second->setCheckable(true);
  it->second->setChecked(checked);
  it->second->setEnabled(IsMenuItemEnabled(dialog, id));
}

void QtDestroyView(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return;
  auto* v = static_cast<QWidget*>(n->view);
  n->view = nullptr;
  if (n->isControl) return;  // goes with its dialog
  if (QWidget::mouseGrabber() == v) v->releaseMouse();
  v->hide();
  v->deleteLater();
}

void QtShow(Window w, bool activate) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return;
  auto* v = static_cast<QWidget*>(n->view);
  if (n->isControl || (n->isCustom && (n->style & kWinChild))) {
    v->setVisible(n->visible);
    return;
  }
  if (!n->visible) {
    v->hide();
    return;
  }
  v->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  v->show();
  // A captioned custom window's rectangle is its frame: once the decorations are known, fit the
  // client area inside it, so a size read back and given again stays the same.
  if (n->isCustom && !(n->style & kWinPopup) && !v->property("quavelleFramed").toBool()) {
    int mw = v->frameGeometry().width() - v->width(), mh = v->frameGeometry().height() - v->height();
    if (mw > 0 || mh > 0) {
      v->setProperty("quavelleFramed", true);
      v->resize(n->rect.right - n->rect.left - mw, n->rect.bottom - n->rect.top - mh);
      v->move(n->rect.left, n->rect.top);
    }
  }
  if (activate) {
    v->raise();
    v->activateWindow();
  }
}

void QtPlace(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return;
  auto* v = static_cast<QWidget*>(n->view);
  if (n->isControl) {
    PlaceControl(v, *n);
  } else if (UiTopLevel(w) != w) {
    v->setGeometry(ToQRect(n->rect));
  } else {
    v->move(n->rect.left, n->rect.top);
    if (n->isCustom) {
      int mw = v->frameGeometry().width() - v->width(), mh = v->frameGeometry().height() - v->height();
      v->resize(n->rect.right - n->rect.left - mw, n->rect.bottom - n->rect.top - mh);
    }
  }
}
