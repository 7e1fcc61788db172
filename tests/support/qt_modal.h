// tests/support/qt_modal.h - acting on the modal windows that a Qt offscreen test opens.
//
//   WhenModal([](QWidget* box) { ButtonNamed(box, "Yes")->click(); });
//   ShowMessageBox(...);           // the lambda runs once the box is up
//
// A modal window that is still up five seconds after the lambda ran is closed and the test fails,
// so a box that cannot be answered never hangs a run.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs fn on the innermost modal window once the nested loop shows it.
inline void WhenModal(std::function<void(QWidget*)> fn) {
  QTimer::singleShot(0, [fn] {
    QWidget* m = QApplication::activeModalWidget();
    ASSERT_NE(m, nullptr);
    QPointer<QWidget> guard(m);
    QTimer::singleShot(5000, [guard] {
      if (!guard || !guard->isVisible()) return;
      ADD_FAILURE() << "modal window left unanswered: " << guard->windowTitle().toStdString();
      if (auto* d = qobject_cast<QDialog*>(guard.data())) d->done(0);
    });
    fn(m);
  });
}

// The button of w showing this text (mnemonic marks ignored), null when none.
inline QAbstractButton* ButtonNamed(QWidget* w, const char* text) {
  for (auto* b : w->findChildren<QAbstractButton*>())
    if (b->text().remove('&') == text) return b;
  return nullptr;
}

// A click on button as the window system queues it: it waits for the event loop.
inline void QueueClick(QWidget* button) {
  QPoint at = button->rect().center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(button, new QMouseEvent(t, at, button->mapToGlobal(at), Qt::LeftButton,
                                                        t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
}
