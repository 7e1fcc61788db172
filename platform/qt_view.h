// platform/qt_view.h - pieces the Qt backend's files share (only the qt_*.cpp files include it).
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <QWidget>
#include <map>
#include <string>

#include "platform/ui_core.h"

class QAction;
class QApplication;
class QFontMetrics;
class QMenuBar;
class QMouseEvent;
class QPainter;

// Text of the model (8-bit, Windows-1252) to Qt and back.
QString ToQt(const std::string& s);
std::string FromQt(const QString& s);

// The font a dialog asks for: the old dialog faces map to the metric-compatible Liberation Sans.
QFont DialogFont(const char* face, int pointSize);

// The top-level Qt widget of a window (dialog frame, custom window), null when none.
QWidget* QtTopWidget(Window w);
// The widget whose coordinates are the window's client area (dialog client, custom widget, control).
QWidget* QtClientWidget(Window w);

// A dialog: menu bar on top, the client area below it holding the controls.
class QtDialog : public QDialog {
 public:
  QtDialog(Window w, QWidget* parent);
  Window handle;
  QWidget* client = nullptr;
  QMenuBar* menu = nullptr;
  std::map<int, QAction*> actions;
  bool ending = false;  // done() is ours, not the user's

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
};

// Reports a top-level widget's frame and client rectangle (client inset by a drawn frame) to the model.
void QtReportGeometry(Window w, QWidget* top, QWidget* client, int inset = 0);

// Builds the view of a dialog or custom window that the model has just created.
void QtCreateView(Window w);
// Mirrors a window's or control's model state into its widget without notifications.
void QtMirror(Window w);
// Mirrors a dialog's menu item state.
void QtMirrorMenu(Window dialog, int id);
// Drops the view of a window leaving the model.
void QtDestroyView(Window w);
// Shows or hides a window's or control's widget.
void QtShow(Window w, bool activate);
// Places a window's widget at the model's rectangle.
void QtPlace(Window w);
// Builds the view of a custom window.
QWidget* QtCreateCustom(Window w);
// One drawing step on the window being painted.
void QtDraw(Window w, const DrawOp& op);
// The painter of the custom window now painting, null outside paint events.
QPainter*& QtActivePainter();
// MK_ flags of a mouse event.
unsigned QtMouseKeys(QMouseEvent* e);
// The button message of a press (down) or release of the event's button.
unsigned QtButtonMessage(QMouseEvent* e, bool down);
// True on desktops that do not let programs place windows.
bool QtCannotPlaceWindows();

// Where a group box draws its frame and its caption within its rectangle (client pixels): the
// caption sits on the top line, as on the old desktop, so the frame runs through its middle.
struct QtGroupFrame {
  QRect frame;    // the outline, two pixels thick
  QRect caption;  // the caption's band, cleared of the line
};
QtGroupFrame QtGroupBoxFrame(const QFontMetrics& fm, const QRect& box, const QString& shownText);
// A text with its & mnemonic marks taken out ("&&" stays one '&').
QString QtShownText(const QString& text);

// Message boxes and file dialogs (qt_dialogs.cpp).
int QtShowMessageBox(Window owner, const std::string& text, const std::string& title, unsigned style);
int QtChooseFile(Window owner, const FileDialogSpec& desc, std::string& path);
std::string QtPathText(const std::string& path);

// True (and the drop counted) while a long command drops the user's input (RepaintWindows,
// DiscardPendingInput).
bool QtDroppingInput();

// The application-wide filter of user input (qt_input.cpp): the dialogs' navigation keys, the
// menu titles' mnemonics and the input held back while a loop serves one window only.
void QtInstallInputFilter(QApplication& app);
// The dialog a widget belongs to, 0 when it is not part of one.
Window QtDialogOf(QWidget* w);
// The control a widget (or one of its parts) shows, 0 when none.
Window QtControlOf(QWidget* w);
