// tools/libinfo/libinfo.h - quavelle-libinfo, the library tool for scripts: its commands and what
// they share. Every command reads and writes through the program's own library, Compare and
// .syx code (the same reader, the same safe save with its backup); nothing shows a box: what the
// program would show goes to standard error, and the exit code tells how it went.
#pragma once

#include <string>
#include <vector>

// Exit codes, as diff and cmp give them.
enum : int {
  kExitOk = 0,       // done; the file is sound; the libraries are the same
  kExitFound = 1,    // the file has faults; the libraries differ; a listed file did not read to its end
  kExitTrouble = 2,  // wrong arguments, a file that cannot be read or written, a refused import
};

using Args = std::vector<std::string>;

// --- What the commands share (common.cpp)

// Writes "quavelle-libinfo: text" to standard error, each further line of text indented.
void Complain(const std::string& text);
// Makes every message box of the program's code a Complain, answered as if nobody were there.
void BoxesToStandardError();
// Loads a library file into the emptied library; false after saying why, unless it read to "End".
bool LoadWhole(const std::string& path);
// Saves the library with its backup, as the program saves; false after saying why.
bool SaveWhole(const std::string& path);
// The library's text for standard output: Windows-1252 bytes as UTF-8.
std::string ShownText(const std::string& text);

// --- Commands: each takes the arguments after its name and gives the exit code

int ListCommand(const Args& args);       // main.cpp
int VerifyCommand(const Args& args);     // check.cpp
int DiffCommand(const Args& args);       // check.cpp
int ExportSyxCommand(const Args& args);  // change.cpp
int ImportSyxCommand(const Args& args);  // change.cpp
int MergeCommand(const Args& args);      // change.cpp
