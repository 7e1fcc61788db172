// library/namedump.h - the program-name dump: the names of the synthesizer's 100 programs as a
// numbered list in a text file.
//
// The file ("List of programs in 05R/W synthesizer", an empty line, then "00 Name" to "99 Name",
// CR LF line ends) is written to a new hidden temporary beside the chosen one and takes the chosen
// name only once all 102 lines are written, synced and closed: a dump that fails leaves an existing
// file as it was and no new one. Control bytes in a name become blanks, so every program is one
// line. The synthesizer is reached through library/synth_hooks.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui.h"

inline constexpr int kDumpPrograms = 100;  // bank A, programs 0 to 99

// Asks for a text file over owner, steps the synthesizer through its programs and writes their
// names; the current patch goes back into the edit buffer afterwards. Meanwhile owner (the main
// window) shows the progress in its caption and the wait cursor, and what the user clicked or
// typed is dropped. Every failure is reported in a box over owner. 0 when the file was written,
// 1 when the user cancelled the file dialog, -1 after a failure.
int DumpProgramNames(Window owner);

// The line of program number n (0 to 99) with the first 10 bytes of its fetched image as name.
std::string DumpLine(int n, const std::uint8_t* name);
