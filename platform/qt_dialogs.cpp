// Message boxes and file dialogs of the Qt backend.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt_view.h"

namespace {

// A box with Yes and No and no Cancel is answered by its buttons only: Qt would take Escape and
// the close box for No, and No to "Do you want to save it?" throws the work away.
class QtBox : public QMessageBox {
 public:
  QtBox(QWidget* parent, bool buttonsOnly) : QMessageBox(parent), buttonsOnly_(buttonsOnly) {
    if (buttonsOnly) setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  }

 protected:
  // A box comes up active, as the desktop's own boxes do, also when the dialog it follows has just
  // closed and the window manager has not yet given the focus to another window: Enter answers it.
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    activateWindow();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (buttonsOnly_ && e->matches(QKeySequence::Cancel)) return e->accept();
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (buttonsOnly_ && !clickedButton()) return e->ignore();
    QMessageBox::closeEvent(e);
  }

 private:
  bool buttonsOnly_;
};

// "*.5RW" matches "x.5rw" too; "*.*" means every file, as on the original desktop.
QString FilterOf(const FileFilter& f) {
  QStringList pats;
  for (const QString& p : ToQt(f.pattern).split(';', Qt::SkipEmptyParts)) {
    if (p == "*.*") {
      pats << "*";
      continue;
    }
    pats << p << p.toLower() << p.toUpper();
  }
  pats.removeDuplicates();
  return ToQt(f.description) + " (" + pats.join(' ') + ")";
}

}  // namespace

int QtShowMessageBox(Window owner, const std::string& text, const std::string& title, unsigned style) {
  static const std::vector<std::pair<QMessageBox::StandardButton, int>> kButtons[] = {
      {{QMessageBox::Ok, IDOK}},
      {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}},
      {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}},
      {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}},
      {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}},
      {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}},
  };
  unsigned kind = style & MB_BUTTONMASK;
  if (kind > MB_RETRYCANCEL) kind = MB_OK;
  QtBox box(owner ? QtTopWidget(owner) : nullptr, kind == MB_YESNO);
  switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
  }
  box.setWindowTitle(ToQt(title));
  box.setText(ToQt(text));
  box.setWindowModality(Qt::ApplicationModal);
  std::vector<QPushButton*> buttons;
  for (const auto& [b, id] : kButtons[kind]) buttons.push_back(box.addButton(b));
  size_t def = (style & MB_DEFMASK) >> 8;
  box.setDefaultButton(buttons[def < buttons.size() ? def : 0]);
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return kButtons[kind][i].second;
  return DefaultMessageBoxButton(style);
}

// The dialog adds the default extension itself, so its overwrite question is asked for the name
// that is really written. Paths cross as the file system's bytes, never as the program's text.
int QtChooseFile(Window owner, const FileDialogSpec& desc, std::string& path) {
  QFileDialog dlg(QtTopWidget(owner), ToQt(desc.title ? desc.title : ""));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  QStringList filters;
  for (int i = 0; i < desc.filterCount; ++i) filters << FilterOf(desc.filters[i]);
  dlg.setNameFilters(filters);
  dlg.setAcceptMode(desc.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(desc.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (desc.save && desc.defaultExt && *desc.defaultExt) dlg.setDefaultSuffix(ToQt(desc.defaultExt));
  if (desc.folder && *desc.folder) {
    QString folder = QFile::decodeName(QByteArray(desc.folder));
    if (QDir(folder).exists()) dlg.setDirectory(folder);
  }
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 1;
  path = QFile::encodeName(dlg.selectedFiles().front()).toStdString();
  return 0;
}

std::string QtPathText(const std::string& path) { return FromQt(QFile::decodeName(QByteArray::fromStdString(path))); }
