// library/finddlg.h - Find: every program of the library whose name or comment holds a text.
//
// As the user types, the list shows each such program of every group as "group / name - comment"
// (an em dash between name and comment; no dash when the comment is empty), in the order of
// these texts, ignoring case. Matching ignores case too (A to Z and the
// accented letters of the program's 8-bit text). A picked row sounds on the synthesizer as a
// program picked in Load patch does, once the picks have come to rest; Enter (the picked row, or
// the first one when none is picked) or a double click makes it the current patch, after the
// changed-sound question, and closes the dialog. When the dialog ends the current patch goes back
// into the edit buffer.
//
// The dialog reads the library once when it opens (names and comments folded for matching, the
// rows in their order); each keystroke then walks that index, or only the rows of the previous
// text when the new text extends it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

// The text of the last Find, offered again the next time.
extern std::string FindText;

// --- Command
// Find over owner; 1 when a program became the current patch, 0 when the dialog was closed.
int FindProgram(Window owner);

// --- Matching (pure)
// A text folded for matching that ignores case (upper-case letters of Windows-1252 made lower).
std::string FoldForFind(std::string_view text);
// The row Find shows for a program.
std::string FindRowText(std::string_view group, std::string_view name, std::string_view comment);

// --- The dialog's handlers (the shell's DialogTable)
void InitFindDialog(Window w);
int FindCommand(Window w, int id, unsigned code);
int AcceptFindDialog(Window w);  // nonzero closes: the program became the current patch
// The rows the list shows now, as (group, name), in list order (tests and benchmarks).
std::vector<std::pair<std::string, std::string>> FoundPrograms();
