// library/pcg.h - import of a Korg X3 program file (.PCG): its 200 programs, banks A and B of 100
// programs each, into one group of the library.
//
// A program record of the file is a program image as the 05R/W has it (10 name bytes, then the
// parameter block), taken over unchanged; the rest of the file is skipped. Only a regular file is
// read, byte for byte.
#pragma once

#include <string>

#include "platform/ui.h"

// Where the two banks lie in the file, and the size of one record (bytes).
inline constexpr long kPcgBankAOffset = 20376;
inline constexpr long kPcgBankBOffset = 53016;
inline constexpr int kPcgRecordBytes = 164;
inline constexpr int kPcgBankPrograms = 100;
inline constexpr long kPcgBytesRead = kPcgBankBOffset + long{kPcgBankPrograms} * kPcgRecordBytes;  // 69416

// Results of ReadPcgFile.
enum : int {
  kPcgRead = 0,           // all 200 programs stored
  kPcgUnreadable = -1,    // not opened, a read failed, or the file ended before the 200th program
  kPcgStoreFailed = -2,   // storing a program failed for lack of memory
};

// The command: Select Group for the destination, Merge's question when that group holds programs,
// the file dialog, the import, a box for every failure; -1 when the user cancelled, else 0.
int ImportPcg(Window owner);
// Stores the file's programs into group, bank A first, with the comments "program A0" to
// "program B99"; what was stored before a failure stays. A result above; *stored (when given)
// counts the programs stored, *reason (when given) tells why the file ended early (an errno value,
// kFileNotRegular, or 0 when it was just short).
int ReadPcgFile(const std::string& path, const std::string& group, int* stored = nullptr, int* reason = nullptr);
