// The Qt backend: application, fonts, event loop, posted messages, timers, screens, message
// boxes, file dialogs, cursors and the end of the session.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "platform/qt_view.h"
#include "platform/terminate.h"

namespace {

constexpr QEvent::Type kPumpEvent = static_cast<QEvent::Type>(QEvent::User + 0x51);

std::atomic<bool> g_wakePending{false};
std::map<std::pair<Window, unsigned>, QTimer*> g_timers;
bool g_holding = false;    // a long command paints or drops input: no program messages now
bool g_heldWake = false;   // a wake came meanwhile
int g_dropped = 0;

// Delivers the model's posted messages when Qt gets round to the wake event. A wake from another
// thread (a MIDI port's callback) is a posted event; a wake from the program's own thread, such as
// a handler that posts its next step, is a zero timer, which Qt runs only after the window
// system's input and the repaints waiting: a run that posts step after step never keeps the user
// from clicking its Cancel, nor its windows from painting.
class Pump : public QObject {
 public:
  Pump() {
    again.setSingleShot(true);
    again.setInterval(0);
    QObject::connect(&again, &QTimer::timeout, this, [this] { Deliver(); });
  }
  QTimer again;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kPumpEvent) return QObject::event(e);
    Deliver();
    return true;
  }

 private:
  void Deliver();
};
Pump* g_pump = nullptr;

const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

void BaseUnits(const char* face, int pointSize, int& x, int& y) {
  QFontMetrics fm(DialogFont(face, pointSize));
  x = (fm.horizontalAdvance(QString::fromLatin1(kLetters)) + 26) / 52;
  y = fm.height();
}

int FitOnScreen(Rect& r) {
  if (QtCannotPlaceWindows()) return -1;
  QRect want(r.left, r.top, r.right - r.left, r.bottom - r.top);
  for (QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().contains(want)) return 0;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return 0;
  QRect area = primary->availableGeometry();
  want.moveCenter(area.center());
  r = {want.left(), want.top(), want.left() + want.width(), want.top() + want.height()};
  return 1;
}

void RunModal(Window w) {
  auto* d = static_cast<QtDialog*>(UiFind(w)->view);
  d->hide();  // exec() only makes a dialog modal as it shows it
  d->setWindowModality(Qt::ApplicationModal);
  d->exec();
}

void EndModal(Window w) {
  UiNode* n = UiFind(w);
  if (!n || !n->view) return;
  auto* d = static_cast<QtDialog*>(n->view);
  d->ending = true;
  d->done(n->result);
}

void Wake() {
  if (!g_pump || g_wakePending.exchange(true)) return;
  if (QThread::currentThread() == g_pump->thread()) g_pump->again.start();
  else QCoreApplication::postEvent(g_pump, new QEvent(kPumpEvent));
}

void Pump::Deliver() {
  g_wakePending = false;
  if (g_holding) {
    g_heldWake = true;
    return;
  }
  DeliverPostedMessages();
  if (UiHasDeliverable()) Wake();
}

// A real event loop (so deferred deletes run), left as soon as the flag is clear.
void RunLoop(const bool& running) {
  if (!running) return;
  QEventLoop loop;
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto check = [&] {
    if (!running) loop.quit();
  };
  auto c1 = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
  auto c2 = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, check);
  loop.exec();
  QObject::disconnect(c1);
  QObject::disconnect(c2);
}

void ProcessPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Qt's events handled while the program is busy in a long command: the program's own messages and
// the end of the session wait, the user's input is dropped (qt_input.cpp).
void RunHolding(QEventLoop::ProcessEventsFlags flags) {
  if (g_holding) return;
  g_holding = true;
  QCoreApplication::processEvents(flags);
  g_holding = false;
  if (g_heldWake) {
    g_heldWake = false;
    Wake();
  }
}

// Input waits in the window system's queue meanwhile; what came as posted events is dropped.
void Repaint() { RunHolding(QEventLoop::ExcludeUserInputEvents); }

int DiscardInput() {
  int before = g_dropped;
  RunHolding(QEventLoop::AllEvents);
  return g_dropped - before;
}

void Timer(Window w, unsigned id, unsigned ms) {
  auto key = std::make_pair(w, id);
  auto it = g_timers.find(key);
  if (ms == 0) {
    if (it != g_timers.end()) {
      delete it->second;
      g_timers.erase(it);
    }
    return;
  }
  QTimer* t = it != g_timers.end() ? it->second : (g_timers[key] = new QTimer());
  QObject::disconnect(t, nullptr, nullptr, nullptr);
  QObject::connect(t, &QTimer::timeout, [w, id] { UiTimerFired(w, id); });
  t->start(static_cast<int>(ms));
}

// AND/XOR masks become Qt's bitmap/mask pair: transparent where AND is set, inverted where both are.
QCursor MakeCursor(const UiCursorImage& c) {
  QImage bits(c.width, c.height, QImage::Format_Mono), mask(c.width, c.height, QImage::Format_Mono);
  int stride = (c.width + 7) / 8;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      int byte = y * stride + x / 8, bit = 7 - x % 8;
      bool a = (c.andMask[byte] >> bit) & 1, o = (c.xorMask[byte] >> bit) & 1;
      bits.setPixel(x, y, a == o ? 1 : 0);
      mask.setPixel(x, y, a ? 0 : 1);
    }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), c.hotX, c.hotY);
}

// The arrow is no override at all, so each widget shows its own (the text cursor over fields).
void SetCursorShape(Cursor c) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (c == kNoCursor) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  else if (c == kWaitCursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else if (const UiCursorImage* img = UiFindCursor(c)) QGuiApplication::setOverrideCursor(MakeCursor(*img));
}

void Capture(Window w) {
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  if (QWidget* v = QtClientWidget(w)) v->grabMouse();
}

void GetCursor(int& x, int& y) {
  QPoint p = QCursor::pos();
  x = p.x(), y = p.y();
}

// Where programs may not move the cursor (Wayland) the move is not even tried; elsewhere the
// cursor is read back, since a desktop may ignore the request.
int SetCursorAt(int x, int y) {
  if (QtCannotPlaceWindows()) return -1;
  QCursor::setPos(x, y);
  return QCursor::pos() == QPoint(x, y) ? 0 : -1;
}

QIcon IconOf(const UiIcon& icon) {
  QImage img(reinterpret_cast<const uchar*>(icon.argb.data()), icon.width, icon.height, QImage::Format_ARGB32);
  return QIcon(QPixmap::fromImage(img.copy()));
}

void Icon(Window w, const char* name) {
  const UiIcon* icon = UiFindIcon(name);
  QWidget* top = QtTopWidget(w);
  if (icon && top) top->setWindowIcon(IconOf(*icon));
}

// The application's icon is the one Qt shows on every window without its own: message boxes and
// file dialogs included.
void ProgramIcon(const char* name) {
  const UiIcon* icon = UiFindIcon(name);
  QApplication::setWindowIcon(icon ? IconOf(*icon) : QIcon());
}

void Invalidate(Window w) {
  if (QWidget* v = QtClientWidget(w)) v->update();
}

void Update(Window w) {
  if (QWidget* v = QtClientWidget(w)) v->repaint();
}

// A window hidden while it was active (a popup such as the fader) leaves no active window; the
// window the program now gives the focus to takes the activation, so typing reaches it.
void Focus(Window ctl) {
  QWidget* v = QtClientWidget(ctl);
  if (!v) return;
  if (!QApplication::activeWindow() && v->window()->isVisible()) v->window()->activateWindow();
  v->setFocus(Qt::OtherFocusReason);
}

void SelectAll(Window ctl) {
  QWidget* v = QtClientWidget(ctl);
  if (v && v->focusProxy()) v = v->focusProxy();
  if (auto* e = qobject_cast<QLineEdit*>(v)) e->selectAll();
  else if (auto* c = qobject_cast<QComboBox*>(v); c && c->lineEdit()) c->lineEdit()->selectAll();
}

// The session window decides; a refusal keeps the program (and the session) going.
bool AskSessionEnd() {
  Window w = UiSessionWindow();
  return !w || SendMessage(w, WM_QUERYENDSESSION, 0, 0) == 0;
}

void InstallSessionHooks(QApplication& app) {
#if QT_CONFIG(sessionmanager)
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager& m) {
    if (!m.allowsInteraction()) return;
    if (AskSessionEnd()) m.release();
    else m.cancel();
  });
#endif
  // SIGTERM: the program's termination handler, from whatever loop runs (nested ones included).
  SetTerminationHandler(nullptr);
  if (TerminationFd() < 0) return;
  auto* n = new QSocketNotifier(TerminationFd(), QSocketNotifier::Read, &app);
  QObject::connect(n, &QSocketNotifier::activated, [] { RunPendingTermination(); });
}

}  // namespace

bool QtDroppingInput() {
  if (g_holding) ++g_dropped;
  return g_holding;
}

bool QtCannotPlaceWindows() { return QGuiApplication::platformName().startsWith("wayland"); }

QPainter*& QtActivePainter() {
  static QPainter* painter = nullptr;
  return painter;
}

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> g_held;
std::string g_displayName;

// While Qt connects to the display its messages are held back. When it cannot connect it ends
// the process with several lines and an abort; the program ends it with one line and exit code 1.
void HoldStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    ShowMessageBox(0, "No display to show the program's windows on (" + g_displayName + ").", kProgramTitle,
                   MB_OK | MB_ICONSTOP);
    std::_Exit(1);
  }
  g_held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

QApplication* StartApplication(int& argc, char** argv) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  g_displayName = qpa && *qpa ? std::string("QT_QPA_PLATFORM=") + qpa
                  : wayland && *wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                        : std::string("DISPLAY=") + (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
  QtMessageHandler previous = qInstallMessageHandler(HoldStartMessages);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& m : g_held) {
    QMessageLogContext context(nullptr, 0, nullptr, m.category.isEmpty() ? nullptr : m.category.constData());
    qt_message_output(m.type, context, m.text);
  }
  g_held.clear();
  return app;
}

}  // namespace

int InitPlatform(int& argc, char** argv) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (!(qpa && *qpa) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    ShowMessageBox(0, "No display to show the program's windows on.", kProgramTitle, MB_OK | MB_ICONSTOP);
    return -1;
  }
  static QApplication* app = nullptr;
  if (!app) {
    app = StartApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    QtInstallInputFilter(*app);
    QApplication::setFont(DialogFont(nullptr, 0));  // labels of custom windows, boxes, file dialogs
    g_pump = new Pump();
    InstallSessionHooks(*app);
  }
  UiBackend b{};
  b.baseUnits = BaseUnits;
  b.created = QtCreateView;
  b.destroyed = QtDestroyView;
  b.shown = QtShow;
  b.changed = QtMirror;
  b.menuChanged = QtMirrorMenu;
  b.placed = QtPlace;
  b.fitOnScreen = FitOnScreen;
  b.runModal = RunModal;
  b.endModal = EndModal;
  b.wake = Wake;
  b.runLoop = RunLoop;
  b.processPending = ProcessPending;
  b.timer = Timer;
  b.chooseFile = QtChooseFile;
  b.focus = Focus;
  b.selectAll = SelectAll;
  b.invalidate = Invalidate;
  b.update = Update;
  b.draw = QtDraw;
  b.capture = Capture;
  b.cursor = SetCursorShape;
  b.getCursorPos = GetCursor;
  b.setCursorPos = SetCursorAt;
  b.icon = Icon;
  b.programIcon = ProgramIcon;
  b.pathText = QtPathText;
  b.repaint = Repaint;
  b.discardInput = DiscardInput;
  UiReset(b);
  SetMessageBoxHandler(QtShowMessageBox);
  return 0;
}

// ---- Text and fonts ---------------------------------------------------------------------------

// The model's 8-bit text one character per byte; a character it cannot hold becomes '?'.
QString ToQt(const std::string& s) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (unsigned char c : s) out.append(QChar(UiCharOf(c)));
  return out;
}

std::string FromQt(const QString& s) {
  std::string out;
  out.reserve(static_cast<size_t>(s.size()));
  for (char32_t u : s.toUcs4()) out.push_back(UiByteOf(u));
  return out;
}

QFont DialogFont(const char* face, int pointSize) {
  QString f = face ? QString::fromLatin1(face) : QString();
  static const char* const kMetricAlikes[] = {"Arial", "Helv", "MS Sans Serif", "System", "Helvetica"};
  bool alike = f.isEmpty();
  for (const char* a : kMetricAlikes) alike = alike || f.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
  QFont font(alike ? QStringLiteral("Liberation Sans") : f);
  // The default dialog font of the original desktop was larger than the named 8-point faces.
  font.setPointSize(pointSize > 0 ? pointSize : 10);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// ---- Dialog frames ----------------------------------------------------------------------------

QtDialog::QtDialog(Window w, QWidget* parent) : QDialog(parent), handle(w) {}

void QtDialog::closeEvent(QCloseEvent* e) {
  if (ending || !UiFind(handle)) {
    e->accept();
    return;
  }
  e->ignore();
  UserClose(handle);
}

// Enter and Escape are the model's: the focused push button, else the default button, or IDCANCEL.
// Qt's own default and auto-default handling never sees them.
void QtDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    UserKey(handle, false);
  } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    UserKey(handle, true);
  } else {
    QWidget::keyPressEvent(e);
  }
}

void QtDialog::reject() {
  if (!ending) UserKey(handle, false);
}

void QtDialog::moveEvent(QMoveEvent* e) {
  QDialog::moveEvent(e);
  QtReportGeometry(handle, this, client);
}

void QtDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  QtReportGeometry(handle, this, client);
}

void QtDialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) QtReportGeometry(handle, this, client);
}

// Where windows cannot be placed the positions they report are meaningless: only the state counts.
void QtReportGeometry(Window w, QWidget* top, QWidget* client, int inset) {
  UiNode* n = UiFind(w);
  if (!n || !client || !top->isVisible()) return;
  Rect frame = n->rect, inner = n->client;
  if (!QtCannotPlaceWindows()) {
    QRect f = top->frameGeometry();
    QPoint o = client->mapToGlobal(QPoint(0, 0));
    frame = {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
    inner = {o.x() + inset, o.y() + inset, o.x() + client->width() - inset, o.y() + client->height() - inset};
  }
  UserGeometry(w, frame, inner, top->isMinimized());
}

// fontconfig keeps its configuration until the process ends; the leak checker of the sanitizer
// build is told so (the hook is only read when that checker is linked in).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
