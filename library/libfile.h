// library/libfile.h - the library file (.5RW): a text file of groups and programs, each program's
// parameter bytes in hexadecimal behind an exclusive-or checksum, and its backup copy (.5r!).
//
// The writer puts the whole new file beside the old one first and only then swaps it in, so a
// failed save leaves the file on disk as it was. The reader streams the file, adds what it reads
// to the library that exists (Open clears the library first, Merge does not) and stops at the
// first error, keeping what it read before.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/msgbox.h"

// The backup path: the path with everything from the last full stop of its file name replaced by
// ".5r!", or ".5r!" appended when the file name has no full stop.
std::string BackupFileName(const std::string& path);

// Writes the whole library to path, keeping the previous file under backup (no backup step when
// backup names the file itself). 0 on success; on failure shows "Quavelle - Save File" with the
// system's reason, leaves the file on disk as it was and returns -1.
int SaveLibraryFile(Window owner, const std::string& path, const std::string& backup);

// Reads a library file into the library. 0 when the "End" record was reached, otherwise the number
// (1 or more) of the line at which reading stopped; a file that cannot be opened gives 1.
// A checksum mismatch shows a warning per program over owner and reading goes on.
int LoadLibraryFile(Window owner, const std::string& path);

// The same reader over the text of a library file held in memory.
int LoadLibraryText(Window owner, std::string_view text);

// The low-level write that the writer uses, behaving like write(2); tests replace it to make
// writes fail.
using LibraryWriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
extern LibraryWriteFunction LibraryFileWrite;
