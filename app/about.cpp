// The About box and the two manuals, shown in a read-only viewer of the program's own.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/shell.h"
#include "link/synth.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "resources/resources.h"

namespace {
constexpr const char* kManualFiles[] = {"MANUAL.WRI", "HANDLEID.WRI"};

// The viewer's own procedure: it shows the rows handed to it and closes on its button, Escape or
// its close box. It is not one of the numbered dialogs, so it leaves the shell's state alone.
int ManualViewerProc(Window w, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const std::string& row : *reinterpret_cast<const std::vector<std::string>*>(lparam))
        ListInsertString(w, kIdManualText, -1, row);
      SetFocusControl(w, kIdManualText);
      return 1;
    case WM_COMMAND: {
      int id = lparam != 0 ? int(lparam & 0xFFFF) : int(wparam);
      if (id == IDOK || id == IDCANCEL) EndDialog(w, 1);
      return 1;
    }
    case WM_CLOSE:
      EndDialog(w, 1);
      return 1;
    default:
      return 0;
  }
}

// Adds one line of the file as rows of at most kManualColumns characters, broken after a blank
// where there is one.
void AddManualLine(std::string line, std::vector<std::string>& rows) {
  for (char& c : line)
    if (c == '\t') c = ' ';
  while (line.size() > size_t(kManualColumns)) {
    size_t cut = line.rfind(' ', kManualColumns);
    cut = (cut == std::string::npos || cut == 0) ? size_t(kManualColumns) : cut + 1;
    rows.push_back(line.substr(0, cut));
    line.erase(0, cut);
  }
  rows.push_back(line);
}
}  // namespace

void InitAboutDialog(Window w) {
  char line[64];
  if (SynthRomVersion < 0) {
    SetControlText(w, kIdVersionLine1, "");
    SetControlText(w, kIdVersionLine2, "No 05R/W connected");
    return;
  }
  std::snprintf(line, sizeof line, "05R/W software version %d;", int(SynthSoftwareVersion));
  SetControlText(w, kIdVersionLine1, line);
  std::snprintf(line, sizeof line, "ROM version %d", int(SynthRomVersion));
  SetControlText(w, kIdVersionLine2, line);
}

std::vector<std::string> ManualRows(const std::string& text) {
  std::vector<std::string> rows;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one line end
    AddManualLine(line, rows);
    line.clear();
  }
  if (!line.empty()) AddManualLine(line, rows);
  return rows;
}

// Beside the program (the build tree, a copied folder), else where the install puts it.
std::string ManualPath(int which) { return FindManual(ProgramDirectory(), which); }

std::string FindManual(const std::string& programDir, int which) {
  const char* file = kManualFiles[which == 1 ? 1 : 0];
  std::string beside = programDir + file;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  std::string installed = programDir + "../share/quavelle/" + file;
  return access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

// A missing or unreadable manual shows nothing, as a missing viewer would.
void ShowManual(int which) {
  std::string text;
  if (ReadWholeFile(ManualPath(which), text) < 0) return;
  std::vector<std::string> rows = ManualRows(text);
  RunModalDialog(kManualDialog, CurrentDialogWindow, ManualViewerProc, reinterpret_cast<intptr_t>(&rows));
}
