// Qt views of custom windows: frames, painting through the model's drawing steps, mouse input.
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt_view.h"

namespace {

// QColor ignores the alpha bits of a QRgb, so the colour comes out opaque even though the model's
// value has none set.
QColor Color(uint32_t rgb) { return QColor(QRgb(rgb)); }

// A pattern brush: set bits in the background colour, clear bits in the text colour.
QBrush ToQBrush(const Brush& b, uint32_t text, uint32_t bk) {
  if (!b.pattern) return QBrush(Color(b.color));
  QImage img(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.setPixel(x, y, ((b.pattern[y] >> (7 - x)) & 1) ? QRgb(bk) | 0xFF000000u : QRgb(text) | 0xFF000000u);
  return QBrush(img);
}

// A pattern brush is never null, whatever its colour field holds.
bool IsNull(const Brush& b) { return !b.pattern && b.color == kNullBrush.color; }

// A custom window: its frame lies inside the widget, the client area within the frame.
class QtCustom : public QWidget {
 public:
  QtCustom(Window w, QWidget* parent, int frame) : QWidget(parent), handle(w), frame_(frame) {
    // Without tracking, Qt would send moves only while a button is held.
    setMouseTracking(true);
    // Qt does not clear the widget before painting, so the frame and UserPaint together have to
    // cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  Window handle;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (frame_) {
      // A frame of one pixel is a plain black border; a thicker one takes the window colour and
      // gets its edge lines from qDrawFrame. The fill also covers the client area, which is
      // painted over afterwards.
      p.fillRect(rect(), frame_ > 1 ? palette().window() : QBrush(Qt::black));
      if (frame_ > 1) qDrawFrame(p);
    }
    // Moves the origin to the client corner, so the model draws from (0, 0). The clip is set after
    // this and in the same coordinates: a widget 100 wide with a frame of 2 lets 96 columns
    // through.
    p.translate(frame_, frame_);
    p.setClipRect(0, 0, width() - 2 * frame_, height() - 2 * frame_);
    // UserPaint reaches this painter through the shared slot, which QtDraw reads. The former value
    // is put back afterwards, so a nested paint does not disturb an outer one and no pointer to
    // the local painter remains.
    QPainter*& active = QtActivePainter();
    QPainter* saved = active;
    active = &p;
    UserPaint(handle);
    active = saved;
  }
  void mousePressEvent(QMouseEvent* e) override { Button(e, true); }
  // Qt sends a double click in place of the second press, so it is passed on as a press to keep
  // presses and releases paired.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { Button(e, false); }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint q = e->position().toPoint();
    UserMouse(handle, WM_MOUSEMOVE, QtMouseKeys(e), q.x() - frame_, q.y() - frame_);
  }
  void closeEvent(QCloseEvent* e) override {
    // Qt must not close the widget by itself; the model hears of the request and decides.
    e->ignore();
    UserClose(handle);
  }
  void moveEvent(QMoveEvent*) override { Report(); }
  void resizeEvent(QResizeEvent*) override { Report(); }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange) Report();
  }

 private:
  void qDrawFrame(QPainter& p) {
    p.setPen(Qt::white);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(Qt::black);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  // A captioned window's rectangle is its frame. Where the window manager adds the frame only
  // after the window is shown (X11), the client area is fitted inside the rectangle once the frame
  // is known, and nothing is reported before that: a frame taken for the client area would make
  // the kept size grow by the frame on every run.
  void Report() {
    if (!isWindow()) return;
    UiNode* n = UiFind(handle);
    bool framed = !n || (n->style & kWinPopup) || !(n->style & kWinCaption) || property("quavelleFramed").toBool();
    if (!framed) {
      // Both differences are zero until the window manager's frame is known, so the report waits.
      // With a rectangle of 400 x 300 and a frame adding 8 x 30, the client area becomes 392 x
      // 270.
      int mw = frameGeometry().width() - width(), mh = frameGeometry().height() - height();
      if (mw <= 0 && mh <= 0) return;
      // Set before resize and move, because their events can come back into Report, which would
      // fit the window again.
      setProperty("quavelleFramed", true);
      resize(n->rect.right - n->rect.left - mw, n->rect.bottom - n->rect.top - mh);
      move(n->rect.left, n->rect.top);
    }
    QtReportGeometry(handle, this, this, frame_);
  }
  void Button(QMouseEvent* e, bool down) {
    QPoint q = e->position().toPoint();
    UserMouse(handle, QtButtonMessage(e, down), QtMouseKeys(e), q.x() - frame_, q.y() - frame_);
  }
  int frame_;
};

}  // namespace

unsigned QtMouseKeys(QMouseEvent* e) {
  unsigned k = 0;
  // These are the buttons held after the event, so a release does not include the button just let
  // go.
  if (e->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) k |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

unsigned QtButtonMessage(QMouseEvent* e, bool down) {
  if (e->button() == Qt::RightButton) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (e->button() == Qt::MiddleButton) return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

QWidget* QtCreateCustom(Window w) {
  UiNode* n = UiFind(w);
  QWidget* parent = (n->style & kWinChild) ? QtClientWidget(n->parent) : QtTopWidget(n->parent);
  QWidget* v;
  if (n->style & kWinStatic) {
    auto* l = new QLabel(ToQt(n->text), parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    v = l;
  } else {
    v = new QtCustom(w, parent, UiFrameWidth(n->style));
  }
  if (!(n->style & kWinChild)) {
    Qt::WindowFlags f = Qt::Window;
    if (n->style & kWinPopup) f = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    else if (n->style & kWinCaption) f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    v->setWindowFlags(f);
    v->setWindowTitle(ToQt(n->text));
    // The input filter reads this property to tell which window a widget belongs to.
    v->setProperty("quavelleWindow", w);
    if (n->style & kWinSizable) {
      MinMaxInfo mi{0, 0};
      // The window's procedure may fill in its smallest size; left at 0 x 0, it sets no lower
      // limit.
      UiSend(w, WM_GETMINMAXINFO, reinterpret_cast<uintptr_t>(&mi), 0);
      v->setMinimumSize(mi.minWidth, mi.minHeight);
    } else {
      v->setFixedSize(n->rect.right - n->rect.left, n->rect.bottom - n->rect.top);
    }
  }
  if (n->style & kWinChild) {
    v->setGeometry(n->rect.left, n->rect.top, n->rect.right - n->rect.left, n->rect.bottom - n->rect.top);
  } else {
    // For a top-level window move places the frame but resize sets the client area, so a captioned
    // window is too large by its frame until Report fits it.
    v->move(n->rect.left, n->rect.top);
    v->resize(n->rect.right - n->rect.left, n->rect.bottom - n->rect.top);
  }
  v->setEnabled(n->enabled);
  // A top-level window stays hidden here, whatever the model's visible flag says.
  if (n->style & kWinChild) v->setVisible(n->visible);
  return v;
}

// Rectangles follow the old desktop: right and bottom edges excluded, the pen drawn inside.
void QtDraw(Window, const DrawOp& op) {
  QPainter* p = QtActivePainter();
  // Outside a paint event there is no painter and the step is dropped.
  if (!p) return;
  QPen pen(Color(op.pen.color));
  pen.setCosmetic(true);
  pen.setWidth(1);
  if (op.pen.style == PenStyle::Dotted) pen.setStyle(Qt::DotLine);
  if (op.pen.style == PenStyle::None) pen.setStyle(Qt::NoPen);
  switch (op.kind) {
    case DrawOp::Line: {
      if (op.x0 == op.x1 && op.y0 == op.y1) return;
      int dx = op.x1 - op.x0, dy = op.y1 - op.y0;
      int ex = op.x1, ey = op.y1;  // step back one pixel along the major axis: the end is excluded
      // A line from (0, 0) to (10, 5) is drawn to (9, 5), and one from (0, 0) to (0, 5) to (0, 4).
      if (std::abs(dx) >= std::abs(dy)) ex -= dx > 0 ? 1 : -1;
      else ey -= dy > 0 ? 1 : -1;
      p->setPen(pen);
      p->drawLine(op.x0, op.y0, ex, ey);
      return;
    }
    case DrawOp::Rectangle: {
      bool outline = op.pen.style != PenStyle::None;
      // An outline takes one pixel on each side, so the fill shrinks by that and is left out when
      // nothing remains inside.
      int in = outline ? 1 : 0;
      if (!IsNull(op.brush) && op.x1 - op.x0 > 2 * in && op.y1 - op.y0 > 2 * in)
        p->fillRect(QRect(op.x0 + in, op.y0 + in, op.x1 - op.x0 - 2 * in, op.y1 - op.y0 - 2 * in),
                    ToQBrush(op.brush, op.textColor, op.bkColor));
      if (outline) {
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // drawRect with a one pixel pen covers one pixel more than the size given: for x from 0 to
        // 10 a width of 9 marks columns 0 to 9.
        p->drawRect(op.x0, op.y0, op.x1 - op.x0 - 1, op.y1 - op.y0 - 1);
      }
      return;
    }
    case DrawOp::Fill:
      if (!IsNull(op.brush))
        p->fillRect(QRect(op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0), ToQBrush(op.brush, op.textColor, op.bkColor));
      return;
    case DrawOp::Text: {
      QString t = ToQt(op.text);
      QFontMetrics fm(p->font());
      p->fillRect(QRect(op.x0, op.y0, fm.horizontalAdvance(t), fm.height()), Color(op.bkColor));
      p->setPen(Color(op.textColor));
      // The model gives the top of the text but drawText wants the baseline: with y0 at 20 and an
      // ascent of 12 it is 32.
      p->drawText(op.x0, op.y0 + fm.ascent(), t);
      return;
    }
  }
}
