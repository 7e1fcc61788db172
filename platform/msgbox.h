// platform/msgbox.h - message boxes, the one way the program reports to the user.
//
// Every subsystem reports failures, warnings and questions through ShowMessageBox. The backend
// that answers it is set once: the Qt backend shows a real application-modal box over its owner
// window, the headless backend (tests, command-line tools) records the call and returns a
// scripted answer. Each caller names the owner: the main window, the current dialog, or none (0).
// While a box is up the program's windows give up the keyboard focus (an edit field hears
// EN_KILLFOCUS, and EN_SETFOCUS after the box) and the arrow cursor shows.
#pragma once

#include <functional>
#include <string>

// A window: a dialog, a control inside a dialog, or a custom painted window. 0 = none.
using Window = int;

// Buttons (low nibble), icon (second nibble) and default button (third nibble) of a box's style.
enum : unsigned {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_ABORTRETRYIGNORE = 0x0002,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_RETRYCANCEL = 0x0005,
  MB_BUTTONMASK = 0x000F,

  MB_ICONSTOP = 0x0010,         // error
  MB_ICONQUESTION = 0x0020,     // question
  MB_ICONEXCLAMATION = 0x0030,  // warning
  MB_ICONINFORMATION = 0x0040,  // information
  MB_ICONMASK = 0x00F0,

  MB_DEFBUTTON1 = 0x0000,
  MB_DEFBUTTON2 = 0x0100,
  MB_DEFBUTTON3 = 0x0200,
  MB_DEFMASK = 0x0F00,
};

// The button that ended a box.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The program's title, the caption of validation messages and the start of every other caption.
inline constexpr const char* kProgramTitle = "Quavelle";

using MessageBoxHandler =
    std::function<int(Window owner, const std::string& text, const std::string& title, unsigned style)>;

// Shows a box over owner (0 = no owner) and returns the button that ended it. A Yes/No box has no
// Cancel: only Yes or No ends it (not Escape, not its close box).
int ShowMessageBox(Window owner, const std::string& text, const std::string& title, unsigned style);

// Installs the backend that answers ShowMessageBox; an empty handler restores the default, which
// writes the box to standard error and answers UnattendedMessageBoxButton. Once SIGTERM has
// arrived (platform/terminate.h) every box takes the default's way.
void SetMessageBoxHandler(MessageBoxHandler handler);

// The button a box of this style answers with when nobody presses anything (its default button).
int DefaultMessageBoxButton(unsigned style);
// The answer when nobody is there to press anything: the default button, except that Retry (which
// would repeat the failing step for ever) becomes Cancel, or Abort for Abort/Retry/Ignore.
int UnattendedMessageBoxButton(unsigned style);
