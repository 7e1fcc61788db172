// The Qt backend on the offscreen platform: dialog units, text fit, user-only notifications,
// nested modal loops, posted messages, timers, pictures, custom painting, the session end, message
// boxes, file dialogs, menus, shortcuts, dialog keys, group boxes and icons.
#include "tests/platform/qt_fixture.h"
#include "platform/terminate.h"

namespace {

TEST_F(QtBackend, DialogFontsAreLiberationSans) {
  for (const char* face : {"Arial", "Helv", "MS Sans Serif", static_cast<const char*>(nullptr)})
    EXPECT_EQ(DialogFontFamily(face, 8), "Liberation Sans") << (face ? face : "default");
}

// Recomputes the dialog base units from Qt's own font metrics and compares the window and one
// control with them, so a change in rounding shows up as a pixel or two.
TEST_F(QtBackend, DialogUnitsComeFromTheAverageLetterWidthAndHeight) {
  QFont f("Liberation Sans");
  f.setPointSize(8);
  QFontMetrics fm(f);
  int letters = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding 26, half of 52, rounds the average letter width to the nearest pixel: a sum of 338 is
  // 6.5 a letter and gives 364 / 52 = 7.
  int bx = (letters + 26) / 52, by = fm.height();
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  Rect c = GetClientRect(w);
  // Horizontal units are quarters of the letter width and vertical ones eighths of the height,
  // again rounded by adding half the divisor. With bx = 6 the width is 962 / 4 = 240 pixels.
  EXPECT_EQ(c.right, (160 * bx + 2) / 4);
  EXPECT_EQ(c.bottom, (90 * by + 4) / 8);
  Rect ok = MapDialogRect(w, {110, 4, 150, 16});
  // Rect holds edges while QRect takes a width and a height, hence the subtractions.
  EXPECT_EQ(QtClientWidget(GetControl(w, IDOK))->geometry(), QRect(ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top));
  DestroyWindow(w);
}

TEST_F(QtBackend, TextFitCheckFindsWhatDoesNotShowWhole) {
  std::vector<std::string> none = CheckTemplateTextFits(kDialog);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(none.empty()) << none.front();
  const ControlTemplate cramped[] = {
      {ControlKind::PushButton, 7, "A caption far too long", 4, 4, 20, 12, 0},
      {ControlKind::TextLeft, -1, "Two words", 4, 20, 20, 8, 0},  // would need a second line
      {ControlKind::TextLeft, -1, "Two words", 4, 30, 20, 18, 0},  // has room for it
  };
  const DialogTemplate tpl = {"Cramped", "", 0, 0, 60, 50, kDlgCaption, "Arial", 8, nullptr, cramped, 3};
  std::vector<std::string> problems = CheckTemplateTextFits(tpl);
  // Stops here on a wrong count, because the next lines index both entries.
  ASSERT_EQ(problems.size(), 2u);
  // A search limited to position 0 can match only at the start, which makes this a starts-with
  // test on template name, control id and caption.
  EXPECT_EQ(problems[0].rfind("Cramped 7 \"A caption far too long\"", 0), 0u) << problems[0];
  EXPECT_NE(problems[1].find("Two words"), std::string::npos);
}

TEST_F(QtBackend, OnlyTheUserCausesNotifications) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  QApplication::processEvents();
  // Drops what creating and showing the window logged, so that an entry found below can come only
  // from the program's own calls.
  g_log.clear();
  SetControlText(w, 101, "set by program");
  ListAddString(w, 102, "Piano");
  ListAddString(w, 102, "Organ");
  ListSetSelection(w, 102, 1);
  ListAddString(w, 103, "b");
  ListAddString(w, 103, "a");
  ListSetSelection(w, 103, 0);
  CheckButton(w, 104, 1);
  QApplication::processEvents();
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  EXPECT_EQ(Widget<QLineEdit>(w, 101)->text(), "set by program");
  EXPECT_EQ(Widget<QComboBox>(w, 102)->currentText(), "Organ");
  // "b" was added before "a", so finding "a" in row 0 shows that list 103 sorts. The program's
  // choice of row 0 is therefore "a", and the later move to row 1 is a real change.
  EXPECT_EQ(Widget<QListView>(w, 103)->model()->index(0, 0).data().toString(), "a");

  QLineEdit* edit = Widget<QLineEdit>(w, 101);
  // Clearing the field must log nothing either: the two 101:768 entries expected below belong to
  // the two typed letters.
  edit->clear();
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(GetControlText(w, 101), "ab");
  // QComboBox emits activated for the user's own choice. Emitting it by hand leaves the widget's
  // index alone, so the 0 read back shows that the backend takes the row from the signal.
  Q_EMIT Widget<QComboBox>(w, 102)->activated(0);
  EXPECT_EQ(ListGetSelection(w, 102), 0);
  QListView* list = Widget<QListView>(w, 103);
  list->selectionModel()->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);  // a click
  EXPECT_EQ(ListGetSelection(w, 103), 1);
  // The program checked this box above, so one click clears it and the state read back is 0.
  QTest::mouseClick(QtClientWidget(GetControl(w, 104)), Qt::LeftButton);
  EXPECT_EQ(IsButtonChecked(w, 104), 0);
  // Each entry is a control id and its notification code. Order and count both matter: one note
  // for each letter, then one each for the combo box, the list and the check box.
  std::vector<std::string> want = {"101:768", "101:768", "102:1", "103:1", "104:0"};
  std::vector<std::string> changes;
  for (const auto& e : g_log)
    if (e != "101:256" && e != "101:512") changes.push_back(e);  // focus notes may come in between
  EXPECT_EQ(changes, want);
  DestroyWindow(w);
}

// Clicks the button with this text in the innermost modal window once the loop runs.
void ClickLater(const char* text) {
  // Call this before opening the box or dialog, since that call blocks until the click. The lambda
  // keeps the bare pointer, so text must live until the timer fires; a literal does.
  QTimer::singleShot(0, [text] {
    QWidget* m = QApplication::activeModalWidget();
    ASSERT_NE(m, nullptr);
    // The mnemonic mark is stripped, so "&Yes" is found as "Yes". If no button matches, nothing is
    // clicked and the modal loop goes on waiting.
    for (auto* b : m->findChildren<QAbstractButton*>())
      if (b->text().remove('&') == text) return b->click();
  });
}

// A scratch folder for the file dialog tests, removed with its files.
struct ScratchFolder {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  ScratchFolder() : path(std::filesystem::temp_directory_path() / ("quavelle-qt-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  // Writes one byte, replacing what the file held. The temporary stream closes at the end of the
  // statement, so the file is complete when Touch returns.
  void Touch(const std::string& name) const { std::ofstream(path / name) << "x"; }
  std::filesystem::path path;
};

struct BoxKeyCase {
  const char* name;
  unsigned style;
  int answer;  // what Escape, then the close box, leave as the answer (0: the box stays up for a button)
};

// Regression: Escape or the close box on an exit question answered No and the library was lost.
TEST_F(QtBackend, YesNoBoxesAnswerOnlyByTheirButtons) {
  const BoxKeyCase cases[] = {
      {"yes/no", MB_YESNO | MB_ICONQUESTION, 0},
      {"yes/no, No preselected", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0},
      {"yes/no/cancel", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
      {"ok", MB_OK, IDOK},
  };
  for (const BoxKeyCase& c : cases) {
    // The callback captures nothing and can write only to static state, which outlives the round
    // and so is reset for each case.
    static bool stayed;
    stayed = false;
    WhenModal([](QWidget* box) {
      QTest::keyClick(box, Qt::Key_Escape);
      // A box that has closed already has its answer. The close box is tried only on one that
      // withstood Escape.
      if (!box->isVisible()) return;
      box->close();
      if (!box->isVisible()) return;
      stayed = true;
      // A box that ignored both ways out still needs a button, or ShowMessageBox would not return.
      ButtonNamed(box, "Yes")->click();
    });
    int answer = ShowMessageBox(0, "The current file has been changed. Do you want to save it?", "Quavelle - Exit", c.style);
    EXPECT_EQ(stayed, c.answer == 0) << c.name;
    // A 0 in the table means that Yes was pressed in the end, so IDYES is expected; any other
    // value is the answer Escape gave.
    EXPECT_EQ(answer, c.answer ? c.answer : IDYES) << c.name;
  }
}

// Regression: typing "mylib" replaced "mylib.5RW" without a question, the extension being added
// after the dialog had looked for the file.
TEST_F(QtBackend, SaveDialogAsksBeforeReplacingTheNameWithItsExtension) {
  ScratchFolder dir;
  dir.Touch("mylib.5RW");
  const FileFilter filters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
  std::string folder = dir.path.string();
  FileDialogSpec save = {"Quavelle - Save file as", filters, 1, "5RW", true, folder.c_str()};
  // Both replies run against the same existing file: No must leave path empty, Yes must return the
  // full name.
  for (int answer : {IDNO, IDYES}) {
    static std::string question;
    static int reply;
    question.clear();
    reply = answer;
    WhenModal([](QWidget* m) {
      auto* dlg = qobject_cast<QFileDialog*>(m);
      ASSERT_NE(dlg, nullptr);
      // fileNameEdit is the object name inside Qt's own widget dialog. A native file dialog has no
      // such child, so this relies on ChooseFile using Qt's.
      QLineEdit* name = dlg->findChild<QLineEdit*>("fileNameEdit");
      name->setText("mylib");
      // Armed before Return is pressed, because the key press does not come back until the
      // question it raises has been answered.
      WhenModal([](QWidget* q) {
        auto* box = qobject_cast<QMessageBox*>(q);
        ASSERT_NE(box, nullptr);
        question = box->text().toStdString();
        box->button(reply == IDYES ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      QTest::keyClick(name, Qt::Key_Return);
      if (dlg->isVisible()) dlg->reject();  // "No": the dialog stays for another name; give up
    });
    std::string path;
    int r = ChooseFile(0, save, path);
    EXPECT_NE(question.find("mylib.5RW"), std::string::npos) << question;
    // ChooseFile returns 0 for a chosen file and 1 when the user gives up.
    EXPECT_EQ(r, answer == IDYES ? 0 : 1);
    EXPECT_EQ(path, answer == IDYES ? folder + "/mylib.5RW" : "");
  }
}

// Regression: "Klänge.5RW" showed as "KlÃ¤nge.5RW", the path's UTF-8 read as the program's text.
TEST_F(QtBackend, FileNamesWithAccentsKeepTheirBytesAndShowAsTheirLetters) {
  ScratchFolder dir;
  // The UTF-8 bytes are spelled out, so the source file's encoding plays no part. A hex escape
  // runs on through any hex digit that follows; n, t and the dot end the ones used here.
  std::filesystem::path sub = dir.path / "Kl\xC3\xA4nge";
  std::filesystem::create_directories(sub);
  std::ofstream(sub / "\xC3\xA9t\xC3\xA9.5RW") << "x";
  const FileFilter filters[] = {{"Quavelle Files (*.5RW)", "*.5RW"}};
  std::string folder = sub.string();
  FileDialogSpec open = {"Quavelle - Open File", filters, 1, "5RW", false, folder.c_str()};
  static QString shownFolder;
  WhenModal([](QWidget* m) {
    auto* dlg = qobject_cast<QFileDialog*>(m);
    shownFolder = dlg->directory().absolutePath();
    // Return in the name field then accepts the dialog, as a user's key would.
    dlg->selectFile(QString::fromUtf8("\xC3\xA9t\xC3\xA9.5RW"));
    QTest::keyClick(dlg->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
  });
  std::string path;
  ASSERT_EQ(ChooseFile(0, open, path), 0);
  EXPECT_EQ(shownFolder, QString::fromUtf8(folder));  // it opened where it was asked to
  EXPECT_EQ(path, folder + "/\xC3\xA9t\xC3\xA9.5RW");
  EXPECT_TRUE(std::filesystem::exists(path));
  // The path keeps its UTF-8 bytes for the file system, while the display text has one
  // Windows-1252 byte a letter: C3 A9 becomes E9.
  EXPECT_EQ(PathToDisplayText(path), PathToDisplayText(folder) + "/\xE9t\xE9.5RW");
  // Six bytes are the whole folder name once its accented letter takes one byte; in UTF-8 the name
  // has seven.
  EXPECT_EQ(PathToDisplayText(folder).substr(PathToDisplayText(folder).size() - 6), "Kl\xE4nge");
}

TEST_F(QtBackend, PathsShowAsInTheHeadlessBackend) {
  // The euro sign's three bytes become 80, its Windows-1252 code. A character without a code there
  // becomes a single question mark however many bytes it has, and so does a byte that is not valid
  // UTF-8.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/me/Kl\xC3\xA4nge.5RW", "/home/me/Kl\xE4nge.5RW"}, {"/tmp/\xE2\x82\xAC.5RW", "/tmp/\x80.5RW"},
      {"/tmp/\xE6\x97\xA5.5RW", "/tmp/?.5RW"},               {"/tmp/\xF0\x9F\x8E\xB9.5RW", "/tmp/?.5RW"},
      {"/tmp/x\xFFy.5RW", "/tmp/x?y.5RW"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(PathToDisplayText(path), text) << path;
}

const MenuItem kKeyRows[] = {{104, "&Open...", 0, nullptr, 0, "Ctrl+O"}, {105, "&Save", 0, nullptr, 0, "Ctrl+S"},
                             {102, "E&xit", 0, nullptr, 0, "Ctrl+Q"}};
const MenuItem kSynthRows[] = {{131, "&Get Patch...", 0, nullptr, 0}};
const MenuItem kHelpKeyRows[] = {{197, "&View manual", 0, nullptr, 0, "F1"}};
// The number after each row array is its length, written by hand. A row added to kKeyRows needs
// the 3 here raised too, and the same goes for the counts in kKeyMenu and kKeyDialog.
const MenuItem kKeyBar[] = {{0, "&File", 0, kKeyRows, 3},
                            {0, "&Synthesizer", 0, kSynthRows, 1},
                            {0, "&Help", kMenuRight, kHelpKeyRows, 1}};
const MenuTemplate kKeyMenu = {"Main", kKeyBar, 3};
// "&Save patch" and the "&Synthesizer" title both claim Alt+S; the Alt key test depends on this
// clash.
const ControlTemplate kMainLike[] = {
    {ControlKind::PushButton, 402, "&Save patch", 110, 20, 40, 12, kTabStop},
    {ControlKind::Edit, 101, "", 4, 4, 60, 12, kTabStop | kBorder},
};
const DialogTemplate kKeyDialog = {"Keys", "Keys", 0, 0, 200, 90, kDlgCaption, nullptr, 0, &kKeyMenu, kMainLike, 2};


TEST_F(QtBackend, ShortcutsChooseTheirCommandShowInTheMenuAndSleepWhenGreyed) {
  Window w = ShowActive(kKeyDialog);
  auto* d = static_cast<QtDialog*>(QtTopWidget(w));
  EXPECT_EQ(d->actions.at(104)->shortcut().toString(), "Ctrl+O");
  EXPECT_EQ(d->actions.at(197)->shortcut().toString(), "F1");
  g_log.clear();
  QTest::keyClick(d, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(d, Qt::Key_F1);
  EnableMenuItem(w, 105, false);
  QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(d, Qt::Key_Q, Qt::ControlModifier);
  // Ctrl+S left no entry because its item 105 was greyed before the key. Ctrl+Q after it shows
  // that the other shortcuts still work.
  EXPECT_EQ(g_log, (std::vector<std::string>{"104:0", "197:0", "102:0"}));
  DestroyWindow(w);
}

// Regression: Alt+S only moved the focus to "&Save patch"; the Synthesizer menu needed a second press.
TEST_F(QtBackend, AltAndAMenuLetterOpensThatMenuAtTheFirstPress) {
  Window w = ShowActive(kKeyDialog);
  auto* d = static_cast<QtDialog*>(QtTopWidget(w));
  SetFocusControl(w, 101);
  g_log.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  // Title 1 is Synthesizer, so the menu won the letter over the button, and the next check shows
  // that the edit field kept the focus.
  EXPECT_EQ(popup->menuAction(), d->menu->actions()[1]);
  EXPECT_EQ(GetFocusControl(w), 101);
  popup->close();
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  // Letters of no menu title still reach the window's buttons.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
  // G is the mnemonic of a row inside the Synthesizer menu, not of a title, so no menu may open
  // for it.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  DestroyWindow(w);
}

// Regression: Help sat in a corner bar of its own, out of reach of Left and Right.
TEST_F(QtBackend, LeftAndRightWalkTheWholeMenuBarWithHelpAtItsRightEnd) {
  Window w = ShowActive(kKeyDialog);
  auto* d = static_cast<QtDialog*>(QtTopWidget(w));
  // Separators are left out so that indexes 0, 1 and 2 stand for File, Synthesizer and Help.
  QList<QAction*> titles;
  for (QAction* a : d->menu->actions())
    if (!a->isSeparator()) titles << a;
  ASSERT_EQ(titles.size(), 3);
  // Help must end within 60 pixels of the bar's right edge while Synthesizer ends in the left
  // half, so the free space lies between them.
  EXPECT_GT(d->menu->actionGeometry(titles[2]).right(), d->menu->width() - 60);
  EXPECT_LT(d->menu->actionGeometry(titles[1]).right(), d->menu->width() / 2);
  auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // An open menu takes the keys; without one they go to the control that has the focus.
    QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    QTest::keyClick(to, key, mods);
    QTest::qWait(20);  // the next menu opens from the event loop
  };
  SetFocusControl(w, 101);
  press(Qt::Key_F, Qt::AltModifier);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  // Starting from File, Left wraps round to Help and then reaches Synthesizer; Right goes back to
  // Help and wraps round to File.
  press(Qt::Key_Left);
  EXPECT_EQ(d->menu->activeAction(), titles[2]);
  press(Qt::Key_Left);
  EXPECT_EQ(d->menu->activeAction(), titles[1]);
  press(Qt::Key_Right);
  EXPECT_EQ(d->menu->activeAction(), titles[2]);
  press(Qt::Key_Right);
  EXPECT_EQ(d->menu->activeAction(), titles[0]);
  QApplication::activePopupWidget()->close();
  DestroyWindow(w);
}

// Regression: Tab entered the port group at COM 1 whatever was checked, and the arrows left it.
TEST_F(QtBackend, PortGroupIsEnteredAtTheCheckedPortAndWalkedByTheArrows) {
  Window w = ShowActive(kPortDialog);
  CheckRadioButton(w, 101, 105, 103);
  SetFocusControl(w, IDCANCEL);
  auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  };
  press(Qt::Key_Tab);
  EXPECT_EQ(GetFocusControl(w), 103);
  // Qt's real focus is compared as well as the backend's own answer, since the two could disagree.
  EXPECT_EQ(QApplication::focusWidget(), QtClientWidget(GetControl(w, 103)));
  press(Qt::Key_Down);
  EXPECT_EQ(GetFocusControl(w), 104);
  EXPECT_EQ(IsButtonChecked(w, 104), 1);
  EXPECT_EQ(IsButtonChecked(w, 103), 0);
  press(Qt::Key_Right);  // past the hidden driver button, round to COM 1
  EXPECT_EQ(GetFocusControl(w), 101);
  // Going backwards from 101 wraps the same way, past the hidden 105 to 104.
  press(Qt::Key_Up);
  EXPECT_EQ(GetFocusControl(w), 104);
  // Tab treats the group as one stop: it leaves for 107 from whichever port has the focus, and
  // Shift+Tab comes back to the checked port, not to the first or last one.
  press(Qt::Key_Tab);
  EXPECT_EQ(GetFocusControl(w), 107);
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(GetFocusControl(w), 104);
  EXPECT_TRUE(qobject_cast<QRadioButton*>(QApplication::focusWidget())->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);  // the group's mnemonic
  EXPECT_EQ(GetFocusControl(w), 104);
  DestroyWindow(w);
}

TEST_F(QtBackend, TextFitCheckFindsGroupBoxesCrossingControls) {
  // Positions are left, top, width and height, so Outer spans 2 to 152 across and 2 to 82 down.
  // Astride runs from 76 to 86 and meets the bottom line at 82; Outside starts at 155, clear of
  // the right line. Hidden would cross the left line if it were visible.
  const ControlTemplate boxes[] = {
      {ControlKind::GroupBox, 10, "&Outer", 2, 2, 150, 80, 0},
      {ControlKind::CheckBox, 11, "Under", 8, 1, 40, 10, 0},        // under the caption
      {ControlKind::CheckBox, 12, "Astride", 100, 76, 40, 10, 0},   // across the bottom line
      {ControlKind::CheckBox, 13, "Inside", 8, 20, 40, 10, 0},
      {ControlKind::GroupBox, 14, "Inner", 60, 20, 80, 40, 0},     // a group box within the first
      {ControlKind::CheckBox, 15, "Within", 66, 34, 40, 10, 0},
      {ControlKind::CheckBox, 16, "Hidden", 0, 40, 40, 10, kHidden},  // hidden: never crosses
      {ControlKind::CheckBox, 17, "Outside", 155, 40, 44, 10, 0},
  };
  const DialogTemplate tpl = {"Boxes", "", 0, 0, 200, 100, kDlgCaption, "Arial", 8, nullptr, boxes, 8};
  std::vector<std::string> problems = CheckTemplateTextFits(tpl);
  // The whole list is compared, so a report about a nested, inside, outside or hidden control
  // fails the test as well.
  EXPECT_EQ(problems, (std::vector<std::string>{"Boxes 10 \"&Outer\": caption covers 11 \"Under\"",
                                                 "Boxes 10 \"&Outer\": frame crosses 12 \"Astride\""}));
}

// The caption sits on the frame's top line, and a control right below the caption is clear of it.
TEST_F(QtBackend, GroupBoxFrameRunsThroughTheMiddleOfItsCaption) {
  Window w = ShowActive(kPortDialog);
  QWidget* box = QtClientWidget(GetControl(w, 106));
  QImage img = box->grab().toImage();
  QFontMetrics fm(box->font());
  QtGroupFrame f = QtGroupBoxFrame(fm, box->rect(), "Port");
  // With a font height of 15 pixels the line lies at 7, halfway down the caption.
  EXPECT_EQ(f.frame.top(), fm.height() / 2);
  EXPECT_NE(img.pixelColor(f.frame.left() + 1, f.frame.bottom() - 5), img.pixelColor(f.frame.left() + 1, f.frame.top()));
  int line = f.frame.top(), x = box->width() - 6;  // right of the caption the line shows
  EXPECT_NE(img.pixelColor(x, line), img.pixelColor(x, line + 4));
  x = f.caption.left() + 1;  // behind the caption it does not
  EXPECT_EQ(img.pixelColor(x, line), img.pixelColor(x, f.caption.bottom() + 4));
  EXPECT_EQ(CheckWindowTextFits(w), std::vector<std::string>{});
  DestroyWindow(w);
}

// One size and one pixel format make pictures taken from different icons comparable with ==.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(2, 2)).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST_F(QtBackend, EveryWindowBoxAndFileDialogShowsTheProgramsIcon) {
  // Each pixel is 0xAARRGGBB, so the first is opaque red, which the check at (0, 0) looks for.
  const uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  RegisterIcon("Prog", 2, 2, pixels);
  SetProgramIcon("Prog");
  QImage want = IconImage(QApplication::windowIcon());
  ASSERT_FALSE(want.isNull());
  EXPECT_EQ(want.pixel(0, 0), 0xFFFF0000u);
  Window w = ShowActive(kDialog);
  EXPECT_EQ(IconImage(QtTopWidget(w)->windowIcon()), want);
  static QImage boxIcon, fileIcon;
  WhenModal([](QWidget* m) {
    boxIcon = IconImage(m->windowIcon());
    ButtonNamed(m, "OK")->click();
  });
  ShowMessageBox(w, "Saved.", "Quavelle", MB_OK);
  EXPECT_EQ(boxIcon, want);
  WhenModal([](QWidget* m) {
    fileIcon = IconImage(m->windowIcon());
    qobject_cast<QDialog*>(m)->reject();
  });
  const FileFilter filters[] = {{"Text files (*.TXT)", "*.TXT"}};
  std::string path;
  ChooseFile(w, {"Quavelle - Save text file", filters, 1, "TXT", true}, path);
  EXPECT_EQ(fileIcon, want);
  // The icon belongs to the whole application, not to this window, so it is taken back for the
  // tests that follow.
  SetProgramIcon(nullptr);
  DestroyWindow(w);
}

// In a process of its own: no Qt application may exist before the display is tried.
TEST(QtNoDisplay, Child) {
  // An ordinary run skips this body; the variable is set by the test below when it starts the
  // program again.
  if (!std::getenv("QUAVELLE_NO_DISPLAY_CHILD")) GTEST_SKIP() << "run by QtNoDisplay.PrintsOneLineAndExitsOne";
  // QApplication needs argc and argv to stay valid as long as it lives, hence the static storage.
  static int argc = 1;
  static char name[] = "test_platform_qt";
  static char* argv[] = {name, nullptr};
  InitPlatform(argc, argv);
  // Reached only if InitPlatform returns; without a display it is expected to end the process with
  // status 1.
  ADD_FAILURE() << "the display :99 was opened";
}

// Regression: a wrong DISPLAY ended the program in Qt's abort, after several lines of Qt's own.
TEST(QtNoDisplay, PrintsOneLineAndExitsOne) {
  if (std::filesystem::exists("/tmp/.X11-unix/X99")) GTEST_SKIP() << "an X server listens on :99";
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard error becomes the pipe's write end, so the parent can read what it prints
  // there.
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  char filter[] = "--gtest_filter=QtNoDisplay.Child";
  char* args[] = {self.data(), filter, nullptr};
  char display[] = "DISPLAY=:99", child[] = "QUAVELLE_NO_DISPLAY_CHILD=1", home[] = "HOME=/tmp";
  // This is the child's whole environment. A QT_QPA_PLATFORM set for the test run does not reach
  // it and cannot turn it to the offscreen platform.
  char* env[] = {display, child, home, nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, args, env), 0);
  // The parent must give up its own write end, or the read loop below would never see the end of
  // the data.
  close(err[1]);
  std::string text;
  char buf[512];
  // Reads to the end before waiting for the child, which could otherwise block on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  // Tells an orderly exit from an abort, which would end the child by a signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << text;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text, "Quavelle: No display to show the program's windows on (DISPLAY=:99).\n");
}

TEST_F(QtBackend, ListWidgetsShowExactlyTheModelsRows) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  // Reads the rows from the Qt widget itself. The same helper serves both controls, because Widget
  // gives null for the class that does not fit.
  auto rows = [&](int id) {
    std::vector<std::string> out;
    if (auto* l = Widget<QListView>(w, id))
      for (int i = 0; i < l->model()->rowCount(); ++i) out.push_back(FromQt(l->model()->index(i, 0).data().toString()));
    if (auto* c = Widget<QComboBox>(w, id))
      for (int i = 0; i < c->count(); ++i) out.push_back(FromQt(c->itemText(i)));
    return out;
  };
  for (int id : {102, 103}) {
    for (const char* t : {"m", "c", "x", "a", "c"}) ListAddString(w, id, t);
    ListInsertString(w, id, 2, "Z");
    ListDeleteString(w, id, 0);
    ListDeleteString(w, id, ListCount(w, id) - 1);
    ListInsertString(w, id, -1, "\x80uro");  // Windows-1252 survives the round trip
    // The expected rows come from the program's own list calls, so what is tested is that widget
    // and model agree, whatever order a list keeps.
    std::vector<std::string> model;
    for (int i = 0; i < ListCount(w, id); ++i) model.push_back(ListGetText(w, id, i));
    EXPECT_EQ(rows(id), model) << id;
    // Replaces the rows in one call, a different path from the single additions above, with two
    // that differ only in case.
    ListSetRows(w, id, {"b", "A", "\x80", "a"});
    ListSetSelection(w, id, 1);  // a change that is not one of the rows'
    model.clear();
    for (int i = 0; i < ListCount(w, id); ++i) model.push_back(ListGetText(w, id, i));
    EXPECT_EQ(rows(id), model) << id;
    ListReset(w, id);
    EXPECT_TRUE(rows(id).empty());
  }
  DestroyWindow(w);
}

// Regression: tabbing into a list without a choice made its first row the choice and notified.
TEST_F(QtBackend, TabbingIntoAListChoosesNothing) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  ListAddString(w, 103, "a");
  ListAddString(w, 103, "b");
  QWidget* top = QtTopWidget(w);
  // In a window that is not active, setFocus would only be remembered and no focus event would
  // reach the list.
  QApplication::setActiveWindow(top);
  g_log.clear();
  QtClientWidget(GetControl(w, 103))->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(GetFocusControl(w), 103);
  EXPECT_EQ(ListGetSelection(w, 103), -1);
  // Focus notes are allowed here; what must not appear is the list's selection note.
  for (const auto& e : g_log) EXPECT_NE(e, "103:1");
  DestroyWindow(w);
}

TEST_F(QtBackend, ModalDialogsNestAndMessageBoxesAnswer) {
  static int inner, box;
  inner = box = -1;
  int outer = RunModalDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t lp) -> int {
    if (msg == WM_INITDIALOG) {
      // The outer dialog's loop is not running yet during WM_INITDIALOG. The zero timer puts off
      // the box and the inner dialog until it is.
      QTimer::singleShot(0, [w] {
        // Each click is queued just before the call that blocks on it. The one for Cancel comes
        // last and fires once the outer loop has control again.
        ClickLater("No");
        box = ShowMessageBox(0, "Save?", "Quavelle", MB_YESNO | MB_ICONQUESTION);
        ClickLater("OK");
        inner = RunModalDialog(kDialog, w, Proc);
        ClickLater("Cancel");  // back in the outer dialog
      });
    }
    return Proc(w, msg, wp, lp);
  });
  EXPECT_EQ(box, IDNO);
  // OK ends a dialog run by Proc with 0 and Cancel ends it with 1, so the two results show that
  // each click reached its own dialog.
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer, 1);
}

TEST_F(QtBackend, PostedMessagesAndTimersReachTheLoop) {
  static bool running;
  static std::vector<std::string> seen;
  running = true;
  seen.clear();
  Window w = CreateModelessDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t wp, intptr_t) -> int {
    if (msg == WM_USER) seen.push_back("user " + std::to_string(wp));
    // Posted while message 2 is still waiting, so 3 must come after it.
    if (msg == WM_USER && wp == 1) PostMessage(w, WM_USER, 3, 0);
    if (msg == WM_TIMER) {
      seen.push_back("timer");
      // The third tick stops the timer and clears the flag that RunMessageLoop watches, which ends
      // the loop.
      if (std::count(seen.begin(), seen.end(), "timer") == 3) {
        KillTimer(w, 9);
        running = false;
      }
    }
    return 1;
  });
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  SetTimer(w, 9, 5);
  RunMessageLoop(running);
  // The order also says that the posted messages, the late 3 included, are handled before the
  // first tick.
  std::vector<std::string> want = {"user 1", "user 2", "user 3", "timer", "timer", "timer"};
  EXPECT_EQ(seen, want);
  DestroyWindow(w);
}

TEST_F(QtBackend, ScreenshotIsTheDialogsPicture) {
  std::string path = std::filesystem::temp_directory_path() / ("quavelle-shot-" + std::to_string(getpid()) + ".png");
  ASSERT_EQ(SaveDialogScreenshot(kDialog, path, Proc), 0);
  QImage img(QString::fromStdString(path));
  // This window is made only to learn the client size: the picture covers the client area without
  // the title bar.
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  Rect c = GetClientRect(w);
  DestroyWindow(w);
  EXPECT_EQ(img.width(), c.right);
  EXPECT_EQ(img.height(), c.bottom);
  std::filesystem::remove(path);
}

TEST_F(QtBackend, PositionsOffEveryScreenAreCentred) {
  Window w = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(w, true);
  // The result is 0 when the window went where it was asked to and 1 when that place was off the
  // screens and another was used.
  EXPECT_EQ(SetWindowPos(w, 20, 30), 0);
  EXPECT_EQ(GetWindowRect(w).left, 20);
  EXPECT_EQ(SetWindowPos(w, -500, 30), 1);
  EXPECT_GE(GetWindowRect(w).left, 0);
  DestroyWindow(w);
}

intptr_t Painter(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_PAINT) {
    Canvas c = BeginPaint(w);
    SelectBrush(c, {Rgb(255, 0, 0), nullptr});
    // Without a pen the rectangle has no outline, so the pixels read back are the brush's red
    // alone.
    SelectPen(c, {0, PenStyle::None});
    DrawRectangle(c, 0, 0, 20, 20);
    EndPaint(w, c);
    return 1;
  }
  if (msg == WM_LBUTTONDOWN) g_log.push_back("down " + std::to_string(PointX(lp)) + "," + std::to_string(PointY(lp)));
  return DefWindowProc(w, msg, wp, lp);
}

TEST_F(QtBackend, CustomWindowsPaintAndHearTheMouse) {
  Window dlg = CreateModelessDialog(kDialog, 0, Proc);
  ShowWindow(dlg, true);
  Window g = CreateCustomWindow({"Graph", "", kWinChild | kWinVisible | kWinBorder, 5, 5, 40, 30, dlg, 0, Painter,
                                 {Rgb(255, 255, 255), nullptr}});
  QWidget* v = QtClientWidget(g);
  QImage img = v->grab().toImage();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));  // the border
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
  // The painted square ends at 20, so x = 30 shows the window's white background brush.
  EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::white));
  g_log.clear();
  QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(11, 7));
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "down 10,6");  // client pixels, inside the border
  DestroyWindow(dlg);
}

const MenuItem kHelpRows[] = {{101, "&About...", 0, nullptr, 0}};
const MenuItem kFileRows[] = {{103, "&New", 0, nullptr, 0}, {102, "E&xit", 0, nullptr, 0}};
const MenuItem kBar[] = {{0, "&File", 0, kFileRows, 2}, {0, "&Help", kMenuRight, kHelpRows, 1}};
const MenuTemplate kMenu = {"Main", kBar, 2};
const DialogTemplate kMenued = {"Menued", "Menued", 0, 0, 160, 90, kDlgCaption, nullptr, 0, &kMenu, kControls, 7};

TEST_F(QtBackend, MenusMirrorTheirStateAndReportChoices) {
  Window w = CreateModelessDialog(kMenued, 0, Proc);
  ShowWindow(w, true);
  auto* d = static_cast<QtDialog*>(QtTopWidget(w));
  EnableMenuItem(w, 102, false);
  CheckMenuItem(w, 103, true);
  EXPECT_FALSE(d->actions.at(102)->isEnabled());
  EXPECT_TRUE(d->actions.at(103)->isChecked());
  g_log.clear();
  // Triggering a checkable action would by itself turn the mark off, so the mark found afterwards
  // shows that the backend put it back.
  d->actions.at(103)->trigger();
  EXPECT_EQ(g_log, (std::vector<std::string>{"103:0"}));
  EXPECT_TRUE(d->actions.at(103)->isChecked());  // the program, not the click, owns the mark
  d->actions.at(101)->trigger();  // the right-hand Help menu
  EXPECT_EQ(g_log.back(), "101:0");
  // The client area begins below the menu bar.
  EXPECT_EQ(d->client->y(), d->menu->height());
  DestroyWindow(w);
}

// A SIGTERM that came while a dialog was open was lost: it is answered from any loop, the one of a
// message box inside a modal dialog included, and no box is shown from then on.
TEST_F(QtBackend, TermSignalRunsTheTerminationHandlerFromInsideABoxInADialog) {
  static int handled;
  static int boxDuringTermination;
  static Window dialog;
  handled = 0;
  boxDuringTermination = -1;
  SetTerminationHandler([] {
    ++handled;
    // Once termination has been asked for, this call returns at once with the style's default
    // button, Yes, instead of opening a second box.
    boxDuringTermination = ShowMessageBox(0, "Save?", "Quavelle", MB_YESNOCANCEL | MB_ICONQUESTION);
    QWidget* box = QApplication::activeModalWidget();
    // The "Open?" box is still up and runs a loop inside the dialog's. It has to be closed too, or
    // RunModalDialog could not return after EndDialog.
    if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->done(QMessageBox::Ok);
    EndDialog(dialog, 1);
  });
  // The 50 ms leave time for the dialog and its box to open, so the signal arrives inside both
  // loops.
  QTimer::singleShot(50, [] { std::raise(SIGTERM); });
  RunModalDialog(kDialog, 0, [](Window w, unsigned msg, uintptr_t, intptr_t) -> int {
    if (msg != WM_INITDIALOG) return 0;
    dialog = w;
    // Put off by a zero timer so that the box opens from the dialog's running loop, not while the
    // dialog is being set up.
    QTimer::singleShot(0, [] { ShowMessageBox(dialog, "Open?", "Quavelle", MB_OK); });
    return 1;
  });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(boxDuringTermination, IDYES);  // not shown: answered as nobody pressed anything
  // The request would otherwise stay in force and keep the boxes of later tests from showing.
  ClearTerminationRequest();
  SetTerminationHandler(nullptr);
}

}  // namespace
