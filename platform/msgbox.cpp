// Message boxes: the installed backend, or standard error with the default answer.
#include "platform/msgbox.h"

#include <cstdio>

#include "platform/terminate.h"
#include "platform/ui_core.h"

namespace {
MessageBoxHandler g_handler;
}

int DefaultMessageBoxButton(unsigned style) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},            {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},       {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
  };
  unsigned kind = style & MB_BUTTONMASK;
  unsigned def = (style & MB_DEFMASK) >> 8;
  if (kind > MB_RETRYCANCEL) kind = MB_OK;
  if (def > 2) def = 0;
  return buttons[kind][def];
}

int UnattendedMessageBoxButton(unsigned style) {
  int b = DefaultMessageBoxButton(style);
  if (b != IDRETRY) return b;
  return (style & MB_BUTTONMASK) == MB_ABORTRETRYIGNORE ? IDABORT : IDCANCEL;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

// While the box is up the windows below it give up the keyboard focus and show the arrow.
int ShowMessageBox(Window owner, const std::string& text, const std::string& title, unsigned style) {
  UiAside aside = UiStepAside();
  int answer;
  if (g_handler && !TerminationRequested()) {
    answer = g_handler(owner, text, title, style);
  } else {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    answer = UnattendedMessageBoxButton(style);
  }
  UiStepBack(aside);
  return answer;
}
