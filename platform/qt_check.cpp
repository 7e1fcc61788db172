// Text-fit checks and pictures of dialogs, measured with the fonts and style the Qt backend uses.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPixmap>
#include <QStyle>

#include "platform/qt_check.h"
#include "platform/qt_view.h"

namespace {

// Takes the & marks out before measuring, so "&Load" is measured as the four letters the user
// sees.
QString Shown(const std::string& text) { return QtShownText(ToQt(text)); }

int Metric(QStyle::PixelMetric m) { return QApplication::style()->pixelMetric(m); }

struct Need {
  int width, height;
};

// Room a text needs inside a control of this kind and width (labels may wrap).
Need NeedFor(ControlKind kind, const QFontMetrics& fm, const QString& t, int width) {
  int tw = fm.horizontalAdvance(t), th = fm.height();
  switch (kind) {
    case ControlKind::TextLeft:
    case ControlKind::TextCenter:
    case ControlKind::TextRight: {
      // Wraps at the control's own width; the height of 10000 only leaves ample room downwards. A
      // single word wider than the control is not broken, so r.width() then exceeds width and the
      // caller reports it.
      QRect r = fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, t);
      // Rounds the measured height to whole lines, at least one: with a line spacing of 16, a
      // height of 45 gives (45 + 8) / 16 = 3. The last line then counts with the font height
      // alone.
      int lines = std::max(1, (r.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
      return {r.width(), th + (lines - 1) * fm.lineSpacing()};
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return {tw + 4, th};
    case ControlKind::CheckBox:
      return {Metric(QStyle::PM_IndicatorWidth) + Metric(QStyle::PM_CheckBoxLabelSpacing) + tw, th};
    case ControlKind::RadioButton:
      return {Metric(QStyle::PM_ExclusiveIndicatorWidth) + Metric(QStyle::PM_RadioButtonLabelSpacing) + tw, th};
    case ControlKind::GroupBox:
      return {tw + 12, th};
    case ControlKind::Edit:
      return {tw + 6, th};
    default:
      // Kinds without a rule here need no room, so their text is not reported.
      return {0, 0};
  }
}

// Width a list row has in a list or combo of this width.
int RowRoom(const UiNode& n) {
  int w = n.rect.right - n.rect.left - 8;
  // Drop-down combos give up the scroll bar's width whatever their style, other kinds only with
  // one of these style bits. A combo 100 wide with a 16 pixel bar leaves 100 - 8 - 16 = 76.
  bool bar = n.kind == ControlKind::ComboDropDown || n.kind == ControlKind::ComboDropDownList ||
             (n.style & (kVScroll | kNoScrollHide));
  return bar ? w - Metric(QStyle::PM_ScrollBarExtent) : w;
}

std::string Problem(const UiNode& d, const UiNode& n, const std::string& text, Need need, int w, int h) {
  return std::string(d.tpl && d.tpl->name ? d.tpl->name : "?") + " " + std::to_string(n.id) + " \"" + text +
         "\": needs " + std::to_string(need.width) + " x " + std::to_string(need.height) + " px, has " +
         std::to_string(w) + " x " + std::to_string(h);
}

// Where a control shows in its dialog: its widget's place, which for a drop-down combo is the closed
// box only; the model's rectangle while no widget exists.
QRect Shows(Window c) {
  if (QWidget* v = QtClientWidget(c)) return v->geometry();
  const Rect& r = UiNodes()[c].rect;
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::string Named(const UiNode& n) { return std::to_string(n.id) + " \"" + n.text + "\""; }

// A group box's frame and caption may not cross any other shown control: each lies inside the
// frame, clear of it, or (a group box) around it.
void CheckGroupBoxes(const UiNode& d, const QFontMetrics& fm, std::vector<std::string>& out) {
  std::string dialog = d.tpl && d.tpl->name ? d.tpl->name : "?";
  for (Window g : d.children) {
    const UiNode& box = UiNodes()[g];
    if (!box.live || box.kind != ControlKind::GroupBox || !box.visible) continue;
    QRect outer = Shows(g);
    QtGroupFrame f = QtGroupBoxFrame(fm, outer, Shown(box.text));
    // The outline is two pixels thick, so a control counts as inside only when it lies wholly
    // within this smaller rectangle.
    QRect inner = f.frame.adjusted(2, 2, -2, -2);
    for (Window c : d.children) {
      const UiNode& n = UiNodes()[c];
      QRect r = Shows(c);
      if (c == g || !n.live || !n.visible || r.isEmpty()) continue;
      // A group box around this one is no crossing here; its own turn as g tests this box against
      // its frame.
      if (n.kind == ControlKind::GroupBox && r.contains(outer)) continue;
      // The caption goes first, so a control that meets both caption and frame gives one line, not
      // two.
      if (f.caption.intersects(r))
        out.push_back(dialog + " " + Named(box) + ": caption covers " + Named(n));
      else if (f.frame.intersects(r) && !inner.contains(r))
        out.push_back(dialog + " " + Named(box) + ": frame crosses " + Named(n));
    }
  }
}

}  // namespace

void DialogBaseUnits(const char* face, int pointSize, int& x, int& y) {
  QFontMetrics fm(DialogFont(face, pointSize));
  // Adding 26, half of the 52 letters, rounds the average to the nearest pixel: a width of 390
  // gives 416 / 52 = 8, while 389 gives 7.
  x = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  y = fm.height();
}

std::string DialogFontFamily(const char* face, int pointSize) {
  // QFontInfo tells the font that was matched, which may differ from the family the QFont asks
  // for.
  return QFontInfo(DialogFont(face, pointSize)).family().toStdString();
}

std::vector<std::string> CheckWindowTextFits(Window w) {
  std::vector<std::string> out;
  UiNode* d = UiFind(w);
  if (!d || !d->isDialog) return {"not a dialog"};
  QFontMetrics fm(DialogFont(d->tpl->font, d->tpl->pointSize));
  for (Window c : d->children) {
    const UiNode& n = UiNodes()[c];
    int width = n.rect.right - n.rect.left, height = n.rect.bottom - n.rect.top;
    bool combo = n.kind == ControlKind::ComboDropDown || n.kind == ControlKind::ComboDropDownList;
    if (!n.text.empty() && n.kind != ControlKind::Icon && !UiIsCombo(n.kind)) {
      // An edit field shows an & as it is, so its text is measured unchanged.
      Need need = NeedFor(n.kind, fm, n.kind == ControlKind::Edit ? ToQt(n.text) : Shown(n.text), width);
      if (need.width > width || need.height > height) out.push_back(Problem(*d, n, n.text, need, width, height));
    }
    int room = RowRoom(n);
    for (const std::string& row : n.rows) {
      int rw = fm.horizontalAdvance(ToQt(row));
      if (rw > room) out.push_back(Problem(*d, n, row, {rw, fm.height()}, room, combo ? height : fm.height()));
    }
  }
  CheckGroupBoxes(*d, fm, out);
  return out;
}

std::vector<std::string> CheckTemplateTextFits(const DialogTemplate& tpl) {
  Window w = CreateModelessDialog(tpl, 0, nullptr);
  std::vector<std::string> out = CheckWindowTextFits(w);
  DestroyWindow(w);
  return out;
}

int SaveWindowScreenshot(Window w, const std::string& path) {
  QWidget* top = QtTopWidget(w);
  if (!top) return -1;
  bool wasVisible = top->isVisible();
  if (!wasVisible) top->show();
  // Delivers the pending show, resize and paint events before the grab. Other waiting events run
  // too, so the program's own handlers may be called here.
  QApplication::processEvents();
  bool ok = top->grab().save(QString::fromStdString(path), "PNG");
  if (!wasVisible) top->hide();
  return ok ? 0 : -1;
}

int SaveDialogScreenshot(const DialogTemplate& tpl, const std::string& path, DialogProc proc) {
  Window w = CreateModelessDialog(tpl, 0, proc);
  if (!w) return -1;
  // The result is kept so that the dialog is destroyed also when the picture fails.
  int r = SaveWindowScreenshot(w, path);
  DestroyWindow(w);
  return r;
}
