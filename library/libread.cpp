// Library file reader: tolerant of layout (whitespace and line ends almost anywhere), strict about
// content. It streams a regular file through a fixed buffer, up to LibraryReadLimit bytes, and
// holds at most one field at a time.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/system.h"

std::size_t LibraryReadLimit = kLibraryReadLimit;

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kMaxInterrupts = 100;  // signals in a row before a read counts as failed
constexpr const char kMarker[] = "## BEGIN ##";

int g_lastLoadReason = 0;

struct Reader {
  int fd = -1;        // -1: the whole text is in [pos, end)
  bool more = false;  // the file may hold more bytes
  std::unique_ptr<unsigned char[]> buffer;
  const unsigned char* pos = nullptr;
  const unsigned char* end = nullptr;
  std::size_t total = 0;  // bytes taken from the file so far
  int reason = 0;         // why the file ended early: an errno value or kFileTooLarge
  int line = 1;           // the line being read, counted from 1
  Window owner = 0;       // of the checksum warnings
};

// The next chunk of the file; false at its end, on a read error and at the limit, which all end
// the source. One byte asked beyond the limit tells a longer file from one that just fills it.
bool Refill(Reader& r) {
  if (!r.more) return false;
  std::size_t room = LibraryReadLimit > r.total ? LibraryReadLimit - r.total : 0;
  std::size_t want = room >= kReadChunk ? kReadChunk : room + 1;
  ssize_t n;
  int interrupts = 0;
  do n = LibraryCalls.read(r.fd, r.buffer.get(), want);
  while (n < 0 && errno == EINTR && ++interrupts <= kMaxInterrupts);
  if (n <= 0) {
    r.reason = n < 0 ? errno : 0;
    r.more = false;
    return false;
  }
  std::size_t got = static_cast<std::size_t>(n);
  if (got > room) {  // the bytes up to the limit are still read
    got = room;
    r.reason = kFileTooLarge;
    r.more = false;
  }
  r.total += got;
  r.pos = r.buffer.get();
  r.end = r.pos + got;
  return got > 0;
}

// Next byte of the source, or -1 at its end.
int RawByte(Reader& r, bool consume) {
  if (r.pos == r.end && !Refill(r)) return -1;
  return consume ? *r.pos++ : *r.pos;
}

// Next character with CR LF read as one line feed; every line feed counts a line.
int Get(Reader& r) {
  int c = RawByte(r, true);
  if (c == '\r' && RawByte(r, false) == '\n') c = RawByte(r, true);
  if (c == '\n' && r.line < INT_MAX) ++r.line;
  return c;
}

bool IsWhitespace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first character that is not whitespace (consumed), or -1.
int SkipWhitespace(Reader& r) {
  int c;
  do c = Get(r);
  while (IsWhitespace(c));
  return c;
}

// Scans for the marker; a mismatching character restarts the marker with the next character.
bool FindMarker(Reader& r) {
  std::size_t matched = 0;
  while (matched < sizeof kMarker - 1) {
    int c = Get(r);
    if (c < 0) return false;
    matched = c == kMarker[matched] ? matched + 1 : 0;
  }
  return true;
}

// A keyword after its full stop: up to 10 characters, ended by a blank, a line end or the end.
bool ReadKeyword(Reader& r, std::string& keyword) {
  if (SkipWhitespace(r) != '.') return false;
  keyword.clear();
  while (keyword.size() < 10) {
    int c = Get(r);
    if (c < 0 || c == ' ' || c == '\n' || c == '\r') break;
    keyword.push_back(static_cast<char>(c));
  }
  return true;
}

// A field: ":" and the rest of its line, at most length bytes kept, trailing blanks removed.
bool ReadField(Reader& r, std::size_t length, std::string& text) {
  if (SkipWhitespace(r) != ':') return false;
  text.clear();
  for (;;) {
    int c = Get(r);
    if (c < 0) return false;
    if (c == '\n') break;
    text.push_back(static_cast<char>(c));
    if (text.size() == length) {
      do c = Get(r);
      while (c >= 0 && c != '\n');
      if (c < 0) return false;
      break;
    }
  }
  TrimTrailingSpaces(text);
  return true;
}

// One hexadecimal digit after optional whitespace, or -1.
int HexDigit(Reader& r) {
  int c = SkipWhitespace(r);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A program record after its keyword; false on a bad field or digit.
bool ReadProgram(Reader& r) {
  std::string name, group, comment;
  if (!ReadField(r, kProgramNameLength, name) || !ReadField(r, kGroupNameLength, group) ||
      !ReadField(r, kCommentLength, comment))
    return false;
  std::uint8_t block[1 + kParamBytes];
  for (std::uint8_t& byte : block) {
    int high = HexDigit(r);
    if (high < 0) return false;
    int low = HexDigit(r);
    if (low < 0) return false;
    byte = static_cast<std::uint8_t>(high << 4 | low);
  }
  std::uint8_t sum = 0;
  for (int i = 1; i <= kParamBytes; ++i) sum ^= block[i];
  if (sum != block[0])
    ShowMessageBox(r.owner, "Checksum error in Program '" + name + "' (in group '" + group +
                       "').\nThis sound might not be loaded correctly.",
                   std::string(kProgramTitle) + " - Loading file", MB_OK | MB_ICONEXCLAMATION);
  StoreProgram(group, name, block + 1, comment);  // out of memory: the program is skipped
  return true;
}

// The records after the marker, up to "End"; 0 there, else the line at which reading stopped.
int ReadLibrary(Reader& r) {
  if (!FindMarker(r)) return r.line;
  std::string keyword, group;
  for (;;) {
    if (!ReadKeyword(r, keyword)) return r.line;
    if (keyword == "End") return 0;
    if (keyword == "PGrp") {
      if (!ReadField(r, kGroupNameLength, group) || EnsureGroup(group) < 0) return r.line;
    } else if (keyword != "Prg" || !ReadProgram(r)) {
      return r.line;
    }
  }
}

}  // namespace

int LoadLibraryFile(Window owner, const std::string& path) {
  Reader r;
  r.owner = owner;
  g_lastLoadReason = 0;
  r.fd = OpenRegularFile(path, &g_lastLoadReason);
  if (r.fd < 0) return r.line;
  r.more = true;
  r.buffer.reset(new unsigned char[kReadChunk]);
  int result = ReadLibrary(r);
  close(r.fd);
  if (result != 0) g_lastLoadReason = r.reason;
  return result;
}

int LoadLibraryText(Window owner, std::string_view text) {
  Reader r;
  r.owner = owner;
  r.pos = reinterpret_cast<const unsigned char*>(text.data());
  r.end = r.pos + text.size();
  g_lastLoadReason = 0;
  return ReadLibrary(r);
}

int LastLoadReason() { return g_lastLoadReason; }

std::string LoadErrorText(int line, int reason) {
  std::string text = "Error in line " + std::to_string(line) + " of file. Load aborted.";
  if (reason != 0) text += "\n" + FileReasonText(reason) + ".";
  return text;
}
