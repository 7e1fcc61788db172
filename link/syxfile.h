// link/syxfile.h - .syx files: the module's programs as standard System Exclusive files, byte for
// byte what the link sends, so that any SysEx tool (for example `amidi -s bank.syx -i 200`)
// loads them into the module.
//
// Export. A program is its program dump message (F0 42 30 36 40, the 188 packed bytes, F7), built
// by the link's own ProgramDumpMessage. A group is, for each of its programs in list order, that
// dump followed by the write request that stores it in its preset slot (F0 42 30 36 11 00 slot
// F7), the slots counted up from a first slot; a group that does not fit the slots left up to
// A99 is refused.
// Import. Every program dump of a 05R/W on any global channel (channel byte 0x30 to 0x3F) comes
// into a chosen group, in file order; a name the group already holds (or an earlier dump of the
// same file) gets a free variant within the 10 characters ("Strings" -> "Strings 2"). Every other
// message is skipped and counted by its reason. The whole file is checked before anything is
// stored, and it is refused, with the byte offset (counted from 0) of the fault, when a dump holds
// the wrong number of bytes or a byte of 0x80 or more, or when a message that is or may be a dump
// is broken off by another status byte or by the end of the file. Nothing is half-imported.
// Bounds. A file above SyxReadLimit (16 MB, some 86,000 dumps: far beyond any bank) is refused
// after reading at most that much; below it, checking is linear in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/model.h"
#include "platform/msgbox.h"

// Results; 0 or a count is success.
enum : int {
  kSyxBadDump = -1,     // a program dump of the wrong length or with a byte of 0x80 or more
  kSyxCutShort = -2,    // the file ends inside a message that is or may be a program dump
  kSyxNoPrograms = -3,  // the file holds no program dump of a 05R/W
  kSyxTooLarge = -4,    // the file is longer than SyxReadLimit
  kSyxFileError = -5,   // the file could not be read or written
  kSyxBadGroup = -6,    // no such group, an empty one, or a group name that is empty
  kSyxBadSlot = -7,     // the programs do not fit the slots from the first one up to A99
  kSyxNoMemory = -8,    // the library could not take the programs (nothing was stored)
};

inline constexpr std::size_t kSyxReadLimit = std::size_t{16} << 20;
extern std::size_t SyxReadLimit;  // kSyxReadLimit unless a test lowers it

// Why a message was skipped, in the order of the counts in SyxCounts.
enum : int { kSkipOtherMaker = 0, kSkipOtherModel = 1, kSkipOtherKind = 2, kSkipReasons = 3 };

// What a file held besides its program dumps.
struct SyxCounts {
  int skipped[kSkipReasons] = {};  // messages skipped, by reason
  int writeRequests = 0;           // of the other kind: program write requests of a 05R/W
  std::size_t strayBytes = 0;      // bytes outside any message
};

struct SyxProgram {
  std::string name;  // the dump's name as the library stores it (bit 7 cleared, blanks trimmed)
  ProgramParams params{};
};

// A checked file.
struct SyxContents {
  std::vector<SyxProgram> programs;  // in file order
  SyxCounts counts;
  std::size_t faultOffset = 0;       // where a refused file went wrong
  std::string fault;                 // why, in a sentence; empty when it was not refused
};

// What an import did.
struct SyxImport {
  int programs = 0;  // stored
  int renamed = 0;   // of those, stored under a free variant of their name
  SyxCounts counts;
};

// --- Bytes

// The .syx bytes of one program: its dump message.
std::string PatchSyx(std::string_view name, const std::uint8_t* params);
// The .syx bytes of a group: each program's dump and its write request, slots from firstSlot
// (0 = A0). The number of programs, or kSyxBadGroup or kSyxBadSlot with why in *fault.
int GroupSyx(std::string_view group, int firstSlot, std::string* bytes, std::string* fault);
// Checks a file's bytes: the number of program dumps (0 or more) with their programs, or
// kSyxBadDump or kSyxCutShort with the fault's offset and sentence.
int ParseSyx(std::string_view bytes, SyxContents* contents);
// Stores checked programs into a group (created when missing), renaming clashes, and sets the
// library's isChanged; the number stored, or kSyxBadGroup or kSyxNoMemory with nothing stored.
int StoreSyxPrograms(std::string_view group, const SyxContents& contents, SyxImport* result);
// A name the group does not hold: name itself, else "name 2", "name 3" and so on, the name cut
// so that it fits 10 characters with its number ("BrassSect1" -> "BrassSec 2").
std::string FreeProgramName(std::string_view group, std::string_view name);

// --- Texts

// "12 programs came into 'Bank'; 2 were renamed ..." with the skipped messages and their reasons.
std::string SyxImportSummary(const SyxImport& result, std::string_view group);
// What was skipped, as a sentence ("" when nothing was).
std::string SyxSkippedText(const SyxCounts& counts);

// --- Files (failures shown in a box over owner, "Quavelle - SysEx File")

// Writes the current patch (or any name and parameters) as a .syx file; 0 or kSyxFileError.
int ExportPatchSyxFile(Window owner, const std::string& path, std::string_view name,
                       const std::uint8_t* params);
// Writes a group as a .syx file; the number of programs, or kSyxBadGroup, kSyxBadSlot or kSyxFileError.
int ExportGroupSyxFile(Window owner, const std::string& path, std::string_view group, int firstSlot);
// Imports a .syx file into a group; the number of programs stored with *result filled, or a
// negative result above (nothing stored). The caller shows SyxImportSummary.
int ImportSyxFile(Window owner, const std::string& path, std::string_view group, SyxImport* result);
