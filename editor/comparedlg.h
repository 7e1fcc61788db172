// editor/comparedlg.h - Compare: the parameters in which the current patch and a program of the
// library differ.
//
// The program is picked as in Load patch, a group and then one of its programs; the list below
// then shows one line per parameter that differs, in the parameter table's order, the current
// patch's value first ("OSC1 VDF: Attack time: 12 -> 30", editor/compare.h), or "No
// differences." Nothing can be changed in that list, and nothing is sent to the synthesizer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

// The line shown when two programs do not differ.
inline constexpr const char* kNoDifferences = "No differences.";

// --- Command
// Compare over owner, for the current patch (there must be one); 0.
int ComparePatchCommand(Window owner);

// --- Lines
// The lines of the differences of other against current, or kNoDifferences alone.
std::vector<std::string> CompareLines(const std::uint8_t* current, const std::uint8_t* other);

// --- The dialog's handlers (the shell's DialogTable)
void InitCompareDialog(Window w);
int CompareDialogCommand(Window w, int id, unsigned code);
