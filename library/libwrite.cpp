// Library file writer and backup name. The new file is written in full to a temporary file in the
// same directory and synced; only then does the old file become the backup and the new one take
// its place, so no failure can leave a half-written library behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"

LibraryWriteFunction LibraryFileWrite = ::write;

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

// The open temporary file and the bytes not yet written to it.
struct Writer {
  int fd = -1;
  std::string pending;
  int error = 0;  // errno of the first failure
};

void Flush(Writer& w) {
  std::size_t done = 0;
  while (w.error == 0 && done < w.pending.size()) {
    ssize_t n = LibraryFileWrite(w.fd, w.pending.data() + done, w.pending.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n == 0)
      w.error = EIO;
    else if (errno != EINTR)
      w.error = errno;
  }
  w.pending.clear();
}

void Line(Writer& w, std::string_view text) {
  w.pending.append(text).append("\r\n");
  if (w.pending.size() >= kFlushSize) Flush(w);
}

// The checksum and the parameter bytes as hexadecimal lines of 78, 78, 78 and 76 digits.
void HexBlock(Writer& w, const ProgramParams& params) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::uint8_t sum = 0;
  for (std::uint8_t b : params) sum ^= b;
  std::string& out = w.pending;
  out += kDigits[sum >> 4];
  out += kDigits[sum & 15];
  int column = 0;
  for (std::uint8_t b : params) {
    column += 2;
    if (column == 78) {
      out += "\r\n";
      column = 0;
    }
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  out += "\r\n";
  Line(w, "");
}

void WriteLibrary(Writer& w) {
  Line(w, "This file was created using the Quavelle version 1.02");
  Line(w, "Korg 05R/W program library. Everything below the marker is read back; keep it intact.");
  Line(w, "");
  Line(w, "## BEGIN ##");
  for (const LibraryGroup& group : Library.groups) {
    for (const LibraryEntry& entry : group.entries) {
      Line(w, ".Prg :" + entry.name);
      Line(w, ":" + group.name);
      Line(w, ":" + entry.comment);
      HexBlock(w, entry.params);
    }
    if (group.entries.empty()) {
      Line(w, ".PGrp :" + group.name);
      Line(w, "");
    }
  }
  Line(w, ".End");
  Flush(w);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Permissions for the new file: those of the file it replaces, else the usual ones for new files.
mode_t NewFileMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int SaveFailed(Window owner, const std::string& path, int error) {
  ShowMessageBox(owner, "The file '" + path + "' could not be saved: " + std::strerror(error) +
                     ".\nThe file on disk was left as it was.",
                 std::string(kProgramTitle) + " - Save File", MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

}  // namespace

std::string BackupFileName(const std::string& path) {
  std::size_t nameStart = path.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + ".5r!";
  return path.substr(0, dot) + ".5r!";
}

int SaveLibraryFile(Window owner, const std::string& path, const std::string& backup) {
  std::string directory = DirectoryOf(path);
  std::string temp = (directory == "/" ? "" : directory) + "/.quavelle-save-XXXXXX";
  Writer w;
  w.fd = mkstemp(temp.data());
  if (w.fd < 0) return SaveFailed(owner, path, errno);
  fchmod(w.fd, NewFileMode(path));  // a failure only leaves the file private to its owner
  WriteLibrary(w);
  if (w.error == 0 && fsync(w.fd) != 0) w.error = errno;
  if (close(w.fd) != 0 && w.error == 0) w.error = errno;
  if (w.error != 0) {
    unlink(temp.c_str());
    return SaveFailed(owner, path, w.error);
  }
  // The old file becomes the backup, replacing the older backup; there may be no old file.
  bool backedUp = false;
  if (backup != path) {
    if (rename(path.c_str(), backup.c_str()) == 0)
      backedUp = true;
    else if (errno != ENOENT) {
      int error = errno;
      unlink(temp.c_str());
      return SaveFailed(owner, path, error);
    }
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    if (backedUp) rename(backup.c_str(), path.c_str());
    unlink(temp.c_str());
    return SaveFailed(owner, path, error);
  }
  // Make the renames durable; the new file is in place either way, so a failure here is not one.
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}
