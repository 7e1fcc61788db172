/*
 * Checks which button counts as the default answer for a box's style, and that an installed
 * handler gets the box's text and title and supplies the answer ShowMessageBox returns.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

TEST(MessageBox, DefaultButtonFollowsStyle) {
  struct Case { unsigned style; int button; } cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultMessageBoxButton(c.style), c.button) << c.style;
}

TEST(MessageBox, InstalledHandlerAnswers) {
  std::string seen;
  SetMessageBoxHandler([&](Window, const std::string& text, const std::string& title, unsigned) {
    seen = title + "|" + text;
    return IDNO;
  });
  EXPECT_EQ(ShowMessageBox(0, "Save?", "Quavelle", MB_YESNO), IDNO);
  EXPECT_EQ(seen, "Quavelle|Save?");
  // The handler holds a reference to seen, so it is taken out before seen goes out of scope.
  SetMessageBoxHandler(nullptr);
}
