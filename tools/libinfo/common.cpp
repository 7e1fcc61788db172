// What the commands of quavelle-libinfo share: messages to standard error, whole loads and saves.
#include <cstdio>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/ui_core.h"
#include "tools/libinfo/libinfo.h"

// Indents the lines after the first by two spaces, so a text of several lines reads as one
// message.
void Complain(const std::string& text) {
  std::string out = "quavelle-libinfo: ";
  for (char c : text) out += c == '\n' ? std::string("\n  ") : std::string(1, c);
  std::fprintf(stderr, "%s\n", out.c_str());
}

// Lets message boxes pass without waiting for a person: the text is printed, the title is dropped,
// and the answer is worked out from the box's style.
void BoxesToStandardError() {
  SetMessageBoxHandler([](Window, const std::string& text, const std::string&, unsigned style) {
    Complain(text);
    return UnattendedMessageBoxButton(style);
  });
}

// Clears first, since a load adds to what the library holds. After a failure the former contents
// are gone, so a caller must not go on to save.
bool LoadWhole(const std::string& path) {
  ClearLibrary();
  int line = LoadLibraryFile(0, path);
  if (line == 0) return true;
  Complain(path + ": " + LoadErrorText(line, LastLoadReason()));
  return false;
}

bool SaveWhole(const std::string& path) { return SaveLibraryFile(0, path, BackupFileName(path)) == 0; }

// Maps each byte to a character through UiCharOf and writes that as UTF-8. Three bytes are enough
// for any char16_t value: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
std::string ShownText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char16_t u = UiCharOf(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}
