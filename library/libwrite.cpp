// Library file writer and backup name.
//
// A save goes step by step so that the library file exists under its name at every instant:
//   1. Find the file, through symbolic links to the file they name. A directory or anything else
//      that is not a regular file is refused before anything is touched.
//   2. Remove the hidden temporaries that a killed save of this same library left beside it.
//   3. Write the new library whole to a new temporary beside the file, and sync it.
//   4. Give the old file a second, hidden name: a hard link, or a synced copy where the file
//      system refuses links. Nothing under the file's or the backup's name has changed yet.
//   5. Rename the new file over the library: one atomic step from the old file to the new.
//   6. Rename the second name over the backup: one atomic step from the older backup to the old file.
// A failure before step 5 is done leaves the library and its backup as they were; a failure in
// step 6 leaves the new library and the older backup. A kill leaves the old or the new library and
// a whole backup, and step 2 of the next save removes the temporaries it left.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/system.h"

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr LibraryFileCalls kSystemCallsInit = {
    SystemOpen, ::read,   ::write, ::fstat,  ::fchmod,  ::fsync,   ::close,    ::lstat,
    ::readlink, ::link,   ::rename, ::unlink, ::opendir, ::readdir, ::closedir,
};

}  // namespace

// Eight bytes at a time: the exclusive-or of the words, folded to one byte, and the bytes left over.
std::uint8_t ParamsChecksum(const std::uint8_t* params) {
  std::uint64_t wide = 0;
  int i = 0;
  for (; i + 8 <= kParamBytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, params + i, 8);
    wide ^= word;
  }
  std::uint8_t sum = 0;
  for (int shift = 0; shift < 64; shift += 8) sum ^= static_cast<std::uint8_t>(wide >> shift);
  for (; i < kParamBytes; ++i) sum ^= params[i];
  return sum;
}

const LibraryFileCalls kSystemFileCalls = kSystemCallsInit;
LibraryFileCalls LibraryCalls = kSystemCallsInit;

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr int kMaxLinkHops = 40;      // the kernel's own limit on symbolic links in one path
constexpr int kMaxInterrupts = 100;   // signals in a row before an interrupted call counts as failed
constexpr int kNameAttempts = 100;    // temporary names tried before giving up on EEXIST
constexpr char kTempPrefix[] = ".quavelle-save-";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxNameInTemp = 200;  // keeps a temporary's name within the system's 255 bytes

// --- Calls that a signal may interrupt are run again; close is not (see Close).

bool Failed(long result) { return result < 0; }
bool Failed(const DIR* dir) { return dir == nullptr; }

template <typename Call>
auto Retry(Call call) {
  auto result = call();
  for (int i = 0; Failed(result) && errno == EINTR && i < kMaxInterrupts; ++i) result = call();
  return result;
}

// Linux releases the descriptor even when close reports EINTR, so it is never repeated; the files
// closed here were synced before, so EINTR loses nothing.
int Close(int fd) {
  int result = LibraryCalls.close(fd);
  return result < 0 && errno == EINTR ? 0 : result;
}

// --- The text of the file

// The open file being written and the bytes not yet written to it; fd -1 keeps them all in memory.
struct Writer {
  int fd = -1;
  std::string pending;
  int error = 0;  // errno of the first failure
};

void Flush(Writer& w) {
  if (w.error == 0) w.error = WriteAllBytes(w.fd, w.pending.data(), w.pending.size());
  w.pending.clear();
}

// Appends text and a line end; flushes once a record has filled the pending bytes.
void Line(Writer& w, std::string_view text) {
  w.pending.append(text).append("\r\n");
}

void FlushWhenFull(Writer& w) {
  if (w.fd >= 0 && w.pending.size() >= kFlushSize) Flush(w);
}

// The two digits of every byte value, upper case.
constexpr std::array<std::array<char, 2>, 256> BuildHexPairs() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b) pairs[b] = {kDigits[b >> 4], kDigits[b & 15]};
  return pairs;
}
constexpr std::array<std::array<char, 2>, 256> kHexPairs = BuildHexPairs();

// The parameter bytes as 308 digits, sixteen bytes at a time where the processor can.
void HexDigits(const ProgramParams& params, char* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i low4 = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9);
  for (; i + 16 <= kParamBytes; i += 16, out += 32) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(params.data() + i));
    __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4), low = _mm_and_si128(bytes, low4);
    // '0' + n, and 7 more for A to F.
    auto digits = [&](__m128i n) {
      __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(n, nine), _mm_set1_epi8(7));
      return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
    };
    __m128i h = digits(high), l = digits(low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(h, l));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(h, l));
  }
#endif
  for (; i < kParamBytes; ++i, out += 2) std::memcpy(out, kHexPairs[params[i]].data(), 2);
}

// The hex block as written: the checksum and bytes 0-37 on the first line (78 digits), bytes
// 38-76 and 77-115 on the next two, bytes 116-153 on the last (76 digits), each line ended, then
// the empty line that ends the record.
constexpr int kHexLineDigits = 78;
constexpr int kParamDigits = 2 * kParamBytes;
constexpr int kHexBlockLength = 2 + kParamDigits + 4 * 2 + 2;
static_assert((2 + kParamDigits + kHexLineDigits - 1) / kHexLineDigits == 4);

void HexBlock(Writer& w, const ProgramParams& params) {
  char digits[kParamDigits];
  HexDigits(params, digits);
  std::size_t at = w.pending.size();
  w.pending.resize(at + kHexBlockLength);
  char* p = w.pending.data() + at;
  std::memcpy(p, kHexPairs[ParamsChecksum(params.data())].data(), 2);
  p += 2;
  for (int from = 0, line = kHexLineDigits - 2; from < kParamDigits; from += line, line = kHexLineDigits) {
    int n = std::min(line, kParamDigits - from);
    std::memcpy(p, digits + from, static_cast<std::size_t>(n));
    std::memcpy(p + n, "\r\n", 2);
    p += n + 2;
  }
  std::memcpy(p, "\r\n", 2);
}

void WriteLibrary(Writer& w) {
  Line(w, "This file was created using the Quavelle version 1.02");
  Line(w, "Korg 05R/W program library. Everything below the marker is read back; keep it intact.");
  Line(w, "");
  Line(w, "## BEGIN ##");
  for (const LibraryGroup& group : Library.groups) {
    for (const LibraryEntry& entry : group.entries) {
      w.pending.append(".Prg :").append(entry.name).append("\r\n:");
      w.pending.append(group.name).append("\r\n:");
      Line(w, entry.comment);
      HexBlock(w, entry.params);
      FlushWhenFull(w);
    }
    if (group.entries.empty()) {
      w.pending.append(".PGrp :").append(group.name).append("\r\n\r\n");
      FlushWhenFull(w);
    }
  }
  Line(w, ".End");
}

// --- Names beside the library

std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// Where one save writes.
struct SaveTarget {
  std::string file;       // the library file itself: the path, or the file its links name
  std::string backup;
  std::string directory;  // of file
  std::string tempStem;   // file name of its temporaries without their six random characters
  bool exists = false;    // an old file is there
  mode_t mode = 0;        // of the new file: the old file's, else what new files get
};

// A temporary's name begins with the name of its library, so that a save removes only what a save
// of the same library left. A very long name is cut and tagged with a hash of the whole.
std::string TempStem(const std::string& fileName) {
  std::string tag = fileName;
  if (tag.size() > kMaxNameInTemp) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : fileName) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    tag = tag.substr(0, kMaxNameInTemp - 17) + "~" + hex;
  }
  return kTempPrefix + tag + "-";
}

bool IsRandomCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsOwnTemporary(const std::string& stem, std::string_view name) {
  if (name.size() != stem.size() + kRandomLength || name.substr(0, stem.size()) != stem) return false;
  for (char c : name.substr(stem.size()))
    if (!IsRandomCharacter(c)) return false;
  return true;
}

// Six characters for a temporary's name, different on every call (splitmix64 over a clock seed).
std::string RandomCharacters() {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t state = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ (std::int64_t{getpid()} << 32));
  std::uint64_t z = state += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  std::string out;
  for (std::size_t i = 0; i < kRandomLength; ++i, z /= 62) out += kCharacters[z % 62];
  return out;
}

// --- Step 1: the file to write

// Follows symbolic links from path to the file they name (one that does not exist yet is made).
// 0 with target filled in, else an errno value or kFileNotRegular.
int FindFile(const std::string& path, SaveTarget& t) {
  t.file = path;
  struct stat st;
  for (int hop = 0;; ++hop) {
    if (Retry([&] { return LibraryCalls.lstat(t.file.c_str(), &st); }) != 0) {
      if (errno != ENOENT) return errno;
      mode_t mask = umask(0);
      umask(mask);
      t.exists = false;
      t.mode = 0666 & ~mask;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hop == kMaxLinkHops) return ELOOP;
    char target[PATH_MAX];
    ssize_t n = Retry([&] { return LibraryCalls.readlink(t.file.c_str(), target, sizeof target); });
    if (n < 0) return errno;
    if (n == 0 || static_cast<std::size_t>(n) >= sizeof target) return ENAMETOOLONG;
    std::string next(target, static_cast<std::size_t>(n));
    t.file = next[0] == '/' ? next : Join(DirectoryOf(t.file), next);
  }
  if (!S_ISREG(st.st_mode)) return kFileNotRegular;
  t.exists = true;
  t.mode = st.st_mode & 07777;
  return 0;
}

// --- Step 2: what a killed save left

void RemoveLeftTemporaries(const SaveTarget& t) {
  DIR* dir = Retry([&] { return LibraryCalls.opendir(t.directory.c_str()); });
  if (!dir) return;  // they stay for the next save
  std::vector<std::string> left;
  while (const dirent* entry = LibraryCalls.readdir(dir))
    if (IsOwnTemporary(t.tempStem, entry->d_name)) left.emplace_back(entry->d_name);
  LibraryCalls.closedir(dir);
  for (const std::string& name : left) {
    std::string path = Join(t.directory, name);
    struct stat st;
    if (Retry([&] { return LibraryCalls.lstat(path.c_str(), &st); }) == 0 && S_ISREG(st.st_mode))
      Retry([&] { return LibraryCalls.unlink(path.c_str()); });
  }
}

// --- Steps 3 and 4: temporaries beside the library

// A new empty temporary with the new file's permissions, open for writing; -1 with errno.
int CreateTemporary(const SaveTarget& t, mode_t mode, std::string& path) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = Join(t.directory, t.tempStem + RandomCharacters());
    int fd = Retry([&] {
      return LibraryCalls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    });
    if (fd >= 0) {
      LibraryCalls.fchmod(fd, mode);  // a failure only leaves the file private to its owner
      return fd;
    }
    if (errno != EEXIST) break;
  }
  path.clear();
  return -1;
}

// Syncs and closes a written temporary; removes it when anything failed. 0, or the first errno.
int FinishTemporary(Writer& w, std::string& path) {
  if (w.error == 0 && Retry([&] { return LibraryCalls.fsync(w.fd); }) != 0) w.error = errno;
  if (Close(w.fd) != 0 && w.error == 0) w.error = errno;
  w.fd = -1;
  if (w.error != 0) {
    Retry([&] { return LibraryCalls.unlink(path.c_str()); });
    path.clear();
  }
  return w.error;
}

// Step 3: the whole new library in a synced temporary.
int WriteNewFile(const SaveTarget& t, std::string& temp) {
  Writer w;
  w.fd = CreateTemporary(t, t.mode, temp);
  if (w.fd < 0) return errno;
  WriteLibrary(w);
  Flush(w);
  return FinishTemporary(w, temp);
}

// A synced copy of the old file, for file systems that refuse hard links.
int CopyOldFile(const SaveTarget& t, std::string& copy) {
  int in = Retry([&] {
    return LibraryCalls.open(t.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  });
  if (in < 0) return errno;
  struct stat st;
  int error = Retry([&] { return LibraryCalls.fstat(in, &st); }) != 0 ? errno
              : S_ISREG(st.st_mode)                                 ? 0
                                                                    : kFileNotRegular;
  Writer w;
  if (error == 0) w.fd = CreateTemporary(t, st.st_mode & 07777, copy);
  if (error == 0 && w.fd < 0) error = errno;
  if (error != 0) {
    Close(in);
    return error;
  }
  int interrupts = 0;
  while (w.error == 0) {
    w.pending.resize(kFlushSize);
    ssize_t n = LibraryCalls.read(in, w.pending.data(), w.pending.size());
    if (n < 0 && errno == EINTR && ++interrupts <= kMaxInterrupts) continue;
    if (n < 0) w.error = errno;
    if (n <= 0) break;
    interrupts = 0;
    w.pending.resize(static_cast<std::size_t>(n));
    Flush(w);
  }
  Close(in);
  return FinishTemporary(w, copy);
}

bool LinksRefused(int error) {
  return error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP;
}

// Step 4: a second name for the old file, or none when there is no old file to keep.
int KeepOldFile(SaveTarget& t, std::string& second) {
  second.clear();
  if (!t.exists || t.backup == t.file) return 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = Join(t.directory, t.tempStem + RandomCharacters());
    if (Retry([&] { return LibraryCalls.link(t.file.c_str(), name.c_str()); }) == 0) {
      second = name;
      return 0;
    }
    if (errno == ENOENT) return 0;  // the old file went meanwhile: nothing to keep
    if (LinksRefused(errno)) return CopyOldFile(t, second);
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// --- Reports

int NotSaved(Window owner, const std::string& path, int reason, bool existed) {
  ShowMessageBox(owner,
                 "The file '" + PathToDisplayText(path) + "' could not be saved: " + FileReasonText(reason) + ".\n" +
                     (existed ? "The file on disk and its backup were left as they were."
                              : "No file was written."),
                 std::string(kProgramTitle) + " - Save File", MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

void BackupNotKept(Window owner, const std::string& path, const std::string& backup, int reason) {
  ShowMessageBox(owner,
                 "The file '" + PathToDisplayText(path) +
                     "' was saved, but its previous version could not be kept as the backup '" +
                     PathToDisplayText(backup) + "': " + FileReasonText(reason) + ".",
                 std::string(kProgramTitle) + " - Save File", MB_OK | MB_ICONEXCLAMATION);
}

// Makes the renames durable; the new file is in place either way, so a failure here is not one.
void SyncDirectory(const std::string& directory) {
  int fd = Retry([&] { return LibraryCalls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) return;
  Retry([&] { return LibraryCalls.fsync(fd); });
  Close(fd);
}

}  // namespace

int WriteAllBytes(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  int interrupts = 0;
  while (done < size) {
    ssize_t n = LibraryCalls.write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      interrupts = 0;
    } else if (n == 0) {
      return EIO;
    } else if (errno != EINTR || ++interrupts > kMaxInterrupts) {
      return errno;
    }
  }
  return 0;
}

std::string BackupFileName(const std::string& path) {
  std::size_t nameStart = path.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + ".5r!";
  return path.substr(0, dot) + ".5r!";
}

std::string LibraryFileText() {
  Writer w;
  // A record is at most 400 bytes: reserved at once, the text is never copied while it grows.
  w.pending.reserve(static_cast<std::size_t>(Library.programCount) * 400 + static_cast<std::size_t>(Library.groupCount) * 32 + 256);
  WriteLibrary(w);
  return std::move(w.pending);
}

namespace {

// What one save did: the reason it failed (0 when the file was written), whether a file stood
// under the name before, and why the previous version could not become the backup (0 when it did).
struct SaveOutcome {
  int reason = 0;
  bool existed = false;
  int backupReason = 0;
  std::string backup;
};

SaveOutcome Save(const std::string& path, const std::string& backup) {
  SaveOutcome out;
  SaveTarget t;
  if (int reason = FindFile(path, t)) return {reason, t.exists, 0, {}};
  out.existed = t.exists;
  t.backup = t.file == path ? backup : BackupFileName(t.file);
  t.directory = DirectoryOf(t.file);
  t.tempStem = TempStem(FileNameOf(t.file));

  RemoveLeftTemporaries(t);
  std::string temp, second;
  if (int error = WriteNewFile(t, temp)) return {error, t.exists, 0, {}};
  if (int reason = KeepOldFile(t, second)) {
    Retry([&] { return LibraryCalls.unlink(temp.c_str()); });
    return {reason, t.exists, 0, {}};
  }
  if (Retry([&] { return LibraryCalls.rename(temp.c_str(), t.file.c_str()); }) != 0) {
    int error = errno;
    Retry([&] { return LibraryCalls.unlink(temp.c_str()); });
    if (!second.empty()) Retry([&] { return LibraryCalls.unlink(second.c_str()); });
    return {error, t.exists, 0, {}};
  }
  if (!second.empty() && Retry([&] { return LibraryCalls.rename(second.c_str(), t.backup.c_str()); }) != 0) {
    out.backupReason = errno;
    out.backup = t.backup;
    Retry([&] { return LibraryCalls.unlink(second.c_str()); });
  }
  SyncDirectory(t.directory);
  return out;
}

}  // namespace

int SaveLibraryFile(Window owner, const std::string& path, const std::string& backup) {
  SaveOutcome out = Save(path, backup);
  if (out.reason) return NotSaved(owner, path, out.reason, out.existed);
  if (out.backupReason) BackupNotKept(owner, path, out.backup, out.backupReason);
  return 0;
}

int SaveLibraryFileQuietly(const std::string& path, const std::string& backup, int* reason) {
  SaveOutcome out = Save(path, backup);
  *reason = out.reason;
  return out.reason ? -1 : 0;
}
