// library/libfile.h - the library file (.5RW): a text file of groups and programs, each program's
// parameter bytes in hexadecimal behind an exclusive-or checksum, and its backup copy (.5r!).
//
// Saving never leaves a moment without the library file under its name: the new file is written
// whole to a hidden temporary file beside the old one and synced, the old file gets a second name
// (a hard link, or a copy where links are refused), one rename puts the new file in place, and only
// then does the second name replace the older backup. A kill at any step leaves the old or the new
// library whole under its name and a whole backup; the hidden temporaries it leaves behind
// (".quavelle-save-<file name>-XXXXXX") are removed by the next save of the same library.
// The reader streams a regular file, adds what it reads to the library that exists (Open clears
// the library first, Merge does not) and stops at the first error, keeping what it read before.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "library/model.h"
#include "platform/msgbox.h"

// The checksum of a program's kParamBytes parameter bytes: their exclusive-or.
std::uint8_t ParamsChecksum(const std::uint8_t* params);

// --- Writing

// The backup path: the path with everything from the last full stop of its file name replaced by
// ".5r!", or ".5r!" appended when the file name has no full stop.
std::string BackupFileName(const std::string& path);

// Writes the whole library to path, keeping the previous file under backup (no backup step when
// backup names the file itself). Through a symbolic link the file it names is written, the link
// stays, and the backup is the backup name of that file, beside it. 0 when the file was written
// (a warning over owner when its previous version could not become the backup); -1 after a box
// over owner ("Quavelle - Save File", the system's reason) when it was not, with the file and its
// backup left as they were. A directory or any other non-regular file at path is refused so.
int SaveLibraryFile(Window owner, const std::string& path, const std::string& backup);
// The same save without a box, for callers that report in their own way: 0, or -1 with *reason
// (an errno value or kFileNotRegular) when the file was not written. A backup that could not be
// kept is not a failure here.
int SaveLibraryFileQuietly(const std::string& path, const std::string& backup, int* reason);

// The text of the file that SaveLibraryFile writes for the library as it is.
std::string LibraryFileText();

// --- Reading

// Largest library file the reader takes: about 700,000 programs, far beyond any real library.
// A longer file is read as if it ended there, and a load that has not met "End" by then fails with
// the reason kFileTooLarge. Tests lower it.
constexpr std::size_t kLibraryReadLimit = std::size_t{256} << 20;
extern std::size_t LibraryReadLimit;

// Reads a library file into the library. 0 when the "End" record was reached, otherwise the number
// (1 or more) of the line at which reading stopped; a file that cannot be opened gives 1, as does
// anything but a regular file. A checksum mismatch shows a warning per program over owner and
// reading goes on.
int LoadLibraryFile(Window owner, const std::string& path);

// The same reader over the text of a library file held in memory.
int LoadLibraryText(Window owner, std::string_view text);

// Why the last load stopped short of "End" for a reason outside the text: 0 when it did not (it
// reached "End", or stopped at a fault in the text), else an errno value, kFileNotRegular or
// kFileTooLarge (platform/system.h).
int LastLoadReason();

// What in the text stopped the last load short of "End" (LastLoadStop).
enum : int {
  kStopNone = 0,     // it reached "End", or could not open the file
  kStopNoMarker,     // no "## BEGIN ##" marker
  kStopNoFullStop,   // a record does not begin with "."
  kStopBadKeyword,   // a record's keyword is none of "Prg", "PGrp" and "End"
  kStopNoColon,      // a field does not begin with ":"
  kStopBadDigit,     // a character of the hex block is no hexadecimal digit
  kStopFileEnded,    // the file, or what could be read of it (LastLoadReason), ends before "End"
  kStopNoMemory,     // a group could not be made
};
int LastLoadStop();
// A stop in words, for a report of the file's faults ("" for kStopNone).
std::string LoadStopText(int stop);

// The box of a load that stopped at line: "Error in line %d of file. Load aborted.", and the
// reason (LastLoadReason) on a second line when there is one.
std::string LoadErrorText(int line, int reason);

// --- Checking a file: what the reader meets, record by record (the command-line tool's verify
// and merge). The library is loaded as always; the observer only watches.

// Fields of a record whose text went beyond the field's length (their rest was not read).
enum : unsigned { kCutName = 1, kCutGroup = 2, kCutComment = 4 };

struct LibraryRecord {
  int line = 0;           // of the record's keyword
  bool program = false;   // a program record; else a group record
  std::string group;      // as the library stores it
  std::string name;       // the program's name as the library stores it; empty for a group record
  std::string comment;    // a program's comment as the library stores it
  ProgramParams params{}; // a program's parameter bytes
  bool checksumOk = true;
  unsigned cut = 0;       // kCut... bits
};

// Hands every record that the following loads read to observer, before the record is stored;
// an empty observer ends it.
void SetLibraryRecordObserver(std::function<void(const LibraryRecord&)> observer);

// --- The system calls of the writer and the reader, in one table: tests replace entries to fail,
// interrupt or stop any single step.

struct LibraryFileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* data, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fstat)(int fd, struct stat* st);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*lstat)(const char* path, struct stat* st);
  ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
};

extern const LibraryFileCalls kSystemFileCalls;  // the system's own
extern LibraryFileCalls LibraryCalls;            // the ones in use: kSystemFileCalls unless a test set others

// Writes all size bytes to fd through LibraryCalls, taking short writes and (up to a bound) signals
// in its stride; 0, or the errno value of the failure (EIO for a write that took nothing).
int WriteAllBytes(int fd, const char* data, std::size_t size);

// The reader reads every record that lies whole in its buffer in one sweep, and the others
// character by character; both give the same library, lines and warnings. Tests turn the sweep
// off to compare the two.
extern bool LibraryReadSweep;
