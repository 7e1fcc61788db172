// Library file reader: tolerant of layout (whitespace and line ends almost anywhere), strict about
// content. It streams a regular file through a fixed buffer, up to LibraryReadLimit bytes, and
// holds at most one field at a time.
//
// Two ways through a record, with one result. A record that lies whole in the buffer is read in
// one sweep over it: line ends found with memchr, the hex block decoded a pair of digits at a time,
// the fields handed to the model where they lie. A record that crosses the buffer's end, and one in
// which the sweep meets anything unusual (a fault, a carriage return at the buffer's end), is read
// again from its start character by character, refilling the buffer as it goes and stopping at a
// fault with its line. The sweep changes nothing until it has read its whole record, so the slow
// way always starts from where the record starts.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/libfile.h"
#include "library/model.h"
#include "platform/msgbox.h"
#include "platform/system.h"

std::size_t LibraryReadLimit = kLibraryReadLimit;
bool LibraryReadSweep = true;

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kMaxInterrupts = 100;  // signals in a row before a read counts as failed
constexpr const char kMarker[] = "## BEGIN ##";
constexpr std::size_t kKeywordLength = 10;
constexpr int kHexBlockBytes = 1 + kParamBytes;  // the checksum, then the parameter bytes

int g_lastLoadReason = 0;
int g_lastLoadStop = kStopNone;
std::function<void(const LibraryRecord&)> g_observer;

struct Reader {
  int fd = -1;        // -1: the whole text is in [pos, end)
  bool more = false;  // the file may hold more bytes
  std::unique_ptr<unsigned char[]> buffer;
  const unsigned char* pos = nullptr;
  const unsigned char* end = nullptr;
  std::size_t total = 0;  // bytes taken from the file so far
  int reason = 0;         // why the file ended early: an errno value or kFileTooLarge
  int line = 1;           // the line being read, counted from 1
  int stop = kStopNone;   // what in the text stopped the load
  Window owner = 0;       // of the checksum warnings
};

// Notes what stopped the load: the end of the source when the character read, c, is -1 (none),
// else the fault named.
bool Stop(Reader& r, int c, int fault) {
  r.stop = c < 0 ? kStopFileEnded : fault;
  return false;
}

// --- What both ways share

constexpr bool IsWhitespace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A field's text once read: at most its length, trailing blanks removed.
std::string_view TrimmedField(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Whether the part of a line beyond a field's length held anything but blanks and controls.
bool HoldsText(const unsigned char* from, const unsigned char* to) {
  for (; from < to; ++from)
    if (*from > ' ') return true;
  return false;
}

unsigned CutBits(bool name, bool group, bool comment) {
  return (name ? unsigned{kCutName} : 0u) | (group ? unsigned{kCutGroup} : 0u) | (comment ? unsigned{kCutComment} : 0u);
}

void Observe(int line, bool program, std::string_view group, std::string_view name, std::string_view comment,
             const std::uint8_t* params, bool checksumOk, unsigned cut) {
  if (!g_observer) return;
  LibraryRecord record;
  record.line = line;
  record.program = program;
  record.group = StoredText(TextKind::GroupName, group);
  if (program) record.name = StoredText(TextKind::ProgramName, name);
  if (program) record.comment = StoredText(TextKind::Comment, comment);
  if (params) std::memcpy(record.params.data(), params, kParamBytes);
  record.checksumOk = checksumOk;
  record.cut = cut;
  g_observer(record);
}

// A program record read whole: the checksum warning, then into the library.
void TakeProgram(Reader& r, int line, std::string_view name, std::string_view group, std::string_view comment,
                 const std::uint8_t (&block)[kHexBlockBytes], unsigned cut) {
  bool sumOk = ParamsChecksum(block + 1) == block[0];
  if (!sumOk)
    ShowMessageBox(r.owner, "Checksum error in Program '" + std::string(name) + "' (in group '" +
                       std::string(group) + "').\nThis sound might not be loaded correctly.",
                   std::string(kProgramTitle) + " - Loading file", MB_OK | MB_ICONEXCLAMATION);
  Observe(line, true, group, name, comment, block + 1, sumOk, cut);
  StoreProgram(group, name, block + 1, comment);  // out of memory: the program is skipped
}

// --- Character by character

// Reads the file's next bytes to buffer + keep, up to the buffer's end; false at the file's end,
// on a read error and at the limit, which all end the source. One byte asked beyond the limit
// tells a longer file from one that just fills it.
bool ReadMore(Reader& r, std::size_t keep) {
  if (!r.more) return false;
  std::size_t room = LibraryReadLimit > r.total ? LibraryReadLimit - r.total : 0;
  std::size_t space = kReadChunk - keep;
  std::size_t want = room >= space ? space : room + 1;
  ssize_t n;
  int interrupts = 0;
  do n = LibraryCalls.read(r.fd, r.buffer.get() + keep, want);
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
  r.end = r.pos + keep + got;
  return got > 0;
}

// The next chunk of the file, once the buffer has been read to its end.
bool Refill(Reader& r) { return ReadMore(r, 0); }

// Moves the bytes not yet read to the buffer's start and fills the rest from the file, so that a
// record that crossed the buffer's end lies whole in it; false when nothing more came.
bool TopUp(Reader& r) {
  std::size_t keep = static_cast<std::size_t>(r.end - r.pos);
  if (!r.more || keep > kReadChunk / 2) return false;
  std::memmove(r.buffer.get(), r.pos, keep);
  r.pos = r.buffer.get();
  r.end = r.pos + keep;
  return ReadMore(r, keep);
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
    if (c < 0) return Stop(r, 0, kStopNoMarker);  // the whole file was searched
    matched = c == kMarker[matched] ? matched + 1 : 0;
  }
  return true;
}

// A keyword after its full stop: up to 10 characters, ended by a blank, a line end or the end;
// *line is the line of its full stop.
bool ReadKeyword(Reader& r, std::string& keyword, int* line) {
  int first = SkipWhitespace(r);
  if (first != '.') return Stop(r, first, kStopNoFullStop);
  *line = r.line;
  keyword.clear();
  while (keyword.size() < kKeywordLength) {
    int c = Get(r);
    if (c < 0 || c == ' ' || c == '\n' || c == '\r') break;
    keyword.push_back(static_cast<char>(c));
  }
  return true;
}

// A field: ":" and the rest of its line, at most length bytes kept, trailing blanks removed;
// *cut tells that text beyond the length was skipped.
bool ReadField(Reader& r, std::size_t length, std::string& text, bool* cut) {
  *cut = false;
  int first = SkipWhitespace(r);
  if (first != ':') return Stop(r, first, kStopNoColon);
  text.clear();
  for (;;) {
    int c = Get(r);
    if (c < 0) return Stop(r, c, kStopFileEnded);
    if (c == '\n') break;
    text.push_back(static_cast<char>(c));
    if (text.size() == length) {
      do {
        c = Get(r);
        if (c > ' ') *cut = true;
      } while (c >= 0 && c != '\n');
      if (c < 0) return Stop(r, c, kStopFileEnded);
      break;
    }
  }
  text.resize(TrimmedField(text).size());
  return true;
}

// One hexadecimal digit after optional whitespace, or -1.
int HexDigit(Reader& r) {
  int c = SkipWhitespace(r);
  int digit = HexValue(c);
  if (digit < 0) Stop(r, c, kStopBadDigit);
  return digit;
}

// A program record after its keyword on line; false on a bad field or digit.
bool ReadProgram(Reader& r, int line) {
  std::string name, group, comment;
  bool cutName, cutGroup, cutComment;
  if (!ReadField(r, kProgramNameLength, name, &cutName) || !ReadField(r, kGroupNameLength, group, &cutGroup) ||
      !ReadField(r, kCommentLength, comment, &cutComment))
    return false;
  std::uint8_t block[kHexBlockBytes];
  for (std::uint8_t& byte : block) {
    int high = HexDigit(r);
    if (high < 0) return false;
    int low = HexDigit(r);
    if (low < 0) return false;
    byte = static_cast<std::uint8_t>(high << 4 | low);
  }
  TakeProgram(r, line, name, group, comment, block,
              CutBits(cutName, cutGroup, cutComment));
  return true;
}

// --- In one sweep over the buffer

// Per byte: its value for a hexadecimal digit, else kSpace for whitespace or kOther.
constexpr unsigned char kSpace = 0x10;
constexpr unsigned char kOther = 0x20;
constexpr std::array<unsigned char, 256> BuildClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c)
    classes[c] = HexValue(c) >= 0 ? static_cast<unsigned char>(HexValue(c)) : IsWhitespace(c) ? kSpace : kOther;
  return classes;
}
constexpr std::array<unsigned char, 256> kClass = BuildClasses();
static_assert(kClass['a'] == 10 && kClass['F'] == 15 && kClass['\n'] == kSpace && kClass['g'] == kOther);

// Where a sweep stands inside the buffer: nullptr once it has to leave the record to the slow way.
struct Sweep {
  const unsigned char* p;
  const unsigned char* end;
  int lines = 0;  // line feeds passed
};

// The first byte that is not whitespace, or nullptr at the buffer's end.
const unsigned char* SkipSpaces(Sweep& s) {
  while (s.p < s.end && kClass[*s.p] == kSpace) s.lines += *s.p++ == '\n';
  return s.p < s.end ? s.p : nullptr;
}

// A field as ReadField reads it, left where it lies in the buffer.
bool SweepField(Sweep& s, std::size_t length, std::string_view* text, bool* cut) {
  if (!SkipSpaces(s) || *s.p != ':') return false;
  const unsigned char* from = s.p + 1;
  const auto* feed = static_cast<const unsigned char*>(std::memchr(from, '\n', static_cast<std::size_t>(s.end - from)));
  if (!feed) return false;
  const unsigned char* to = feed > from && feed[-1] == '\r' ? feed - 1 : feed;  // the CR of CR LF
  std::size_t taken = std::min(static_cast<std::size_t>(to - from), length);
  *text = TrimmedField(std::string_view(reinterpret_cast<const char*>(from), taken));
  *cut = HoldsText(from + taken, to);
  s.p = feed + 1;
  ++s.lines;
  return true;
}

// One digit after optional whitespace, or -1.
int SweepDigit(Sweep& s) {
  if (!SkipSpaces(s) || kClass[*s.p] >= kSpace) return -1;
  return kClass[*s.p++];
}

#if defined(__SSE2__)
// Sixteen digits side by side as eight bytes; false (nothing written) unless all sixteen are
// hexadecimal digits. A line of the written file is four such runs and seven pairs.
bool DecodeSixteen(const unsigned char* p, std::uint8_t* out) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  // c - '0' at most 9 is a digit; (c | 0x20) - 'a' at most 5 is a letter of either case.
  const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_subs_epu8(digit, _mm_set1_epi8(9)), zero);
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i isLetter = _mm_cmpeq_epi8(_mm_subs_epu8(letter, _mm_set1_epi8(5)), zero);
  if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) return false;
  const __m128i value =
      _mm_or_si128(_mm_and_si128(isDigit, digit), _mm_andnot_si128(isDigit, _mm_add_epi8(letter, _mm_set1_epi8(10))));
  // Each 16-bit lane holds a pair, the high digit in its low byte.
  const __m128i pairs =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4), _mm_srli_epi16(value, 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, zero));
  return true;
}
#else
bool DecodeSixteen(const unsigned char*, std::uint8_t*) { return false; }
#endif

// The hex block: runs of sixteen digits, then pairs of digits side by side, and whitespace one
// digit at a time.
bool SweepHexBlock(Sweep& s, std::uint8_t (&block)[kHexBlockBytes]) {
  for (int k = 0; k < kHexBlockBytes;) {
    while (kHexBlockBytes - k >= 8 && s.end - s.p >= 16 && DecodeSixteen(s.p, block + k)) {
      k += 8;
      s.p += 16;
    }
    for (; k < kHexBlockBytes && s.end - s.p >= 2; ++k, s.p += 2) {
      unsigned high = kClass[s.p[0]], low = kClass[s.p[1]];
      if ((high | low) >= kSpace) break;
      block[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
    if (k == kHexBlockBytes) break;
    int high = SweepDigit(s);
    if (high < 0) return false;
    int low = SweepDigit(s);
    if (low < 0) return false;
    block[k++] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

enum { kSweptRecord, kSweptEnd, kSweepLeft };

// Reads the next record in one sweep when it lies whole in the buffer and is a program or the
// end: kSweptRecord or kSweptEnd with the reader past it; otherwise kSweepLeft and nothing read.
int SweepRecord(Reader& r) {
  Sweep s{r.pos, r.end};
  if (!SkipSpaces(s) || *s.p != '.') return kSweepLeft;
  int line = r.line + s.lines;
  const unsigned char* keyword = ++s.p;
  while (s.p < s.end && static_cast<std::size_t>(s.p - keyword) < kKeywordLength && *s.p != ' ' && *s.p != '\n' &&
         *s.p != '\r')
    ++s.p;
  if (s.p == s.end) return kSweepLeft;  // the keyword may go on in the next chunk
  std::string_view word(reinterpret_cast<const char*>(keyword), static_cast<std::size_t>(s.p - keyword));
  if (word.size() < kKeywordLength) {  // the blank or line end after it belongs to the keyword
    if (*s.p == '\r' && s.p + 1 == s.end) return kSweepLeft;
    if (*s.p == '\r' && s.p[1] == '\n') ++s.p;
    s.lines += *s.p++ == '\n';
  }
  bool end = word == "End";
  std::string_view name, group, comment;
  bool cutName = false, cutGroup = false, cutComment = false;
  std::uint8_t block[kHexBlockBytes];
  if (!end && (word != "Prg" || !SweepField(s, kProgramNameLength, &name, &cutName) ||
               !SweepField(s, kGroupNameLength, &group, &cutGroup) ||
               !SweepField(s, kCommentLength, &comment, &cutComment) || !SweepHexBlock(s, block)))
    return kSweepLeft;
  r.pos = s.p;
  r.line = s.lines > INT_MAX - r.line ? INT_MAX : r.line + s.lines;
  if (end) return kSweptEnd;
  TakeProgram(r, line, name, group, comment, block,
              CutBits(cutName, cutGroup, cutComment));
  return kSweptRecord;
}

// --- The file

// The records after the marker, up to "End"; 0 there, else the line at which reading stopped.
int ReadLibrary(Reader& r) {
  if (!FindMarker(r)) return r.line;
  std::string keyword, group;
  for (;;) {
    if (LibraryReadSweep) {
      int swept = SweepRecord(r);
      if (swept == kSweepLeft && TopUp(r)) swept = SweepRecord(r);
      if (swept == kSweptEnd) return 0;
      if (swept == kSweptRecord) continue;
    }
    int line;
    if (!ReadKeyword(r, keyword, &line)) return r.line;
    if (keyword == "End") return 0;
    if (keyword == "PGrp") {
      bool cut;
      if (!ReadField(r, kGroupNameLength, group, &cut)) return r.line;
      Observe(line, false, group, "", "", nullptr, true, CutBits(false, cut, false));
      if (EnsureGroup(group) < 0) {
        Stop(r, 0, kStopNoMemory);
        return r.line;
      }
    } else if (keyword != "Prg") {
      Stop(r, 0, kStopBadKeyword);
      return r.line;
    } else if (!ReadProgram(r, line)) {
      return r.line;
    }
  }
}

}  // namespace

int LoadLibraryFile(Window owner, const std::string& path) {
  Reader r;
  r.owner = owner;
  g_lastLoadReason = 0;
  g_lastLoadStop = kStopNone;
  r.fd = OpenRegularFile(path, &g_lastLoadReason);
  if (r.fd < 0) return r.line;
  r.more = true;
  r.buffer.reset(new unsigned char[kReadChunk]);
  int result = ReadLibrary(r);
  close(r.fd);
  if (result != 0) g_lastLoadReason = r.reason;
  g_lastLoadStop = result != 0 ? r.stop : kStopNone;
  return result;
}

int LoadLibraryText(Window owner, std::string_view text) {
  Reader r;
  r.owner = owner;
  r.pos = reinterpret_cast<const unsigned char*>(text.data());
  r.end = r.pos + text.size();
  g_lastLoadReason = 0;
  int result = ReadLibrary(r);
  g_lastLoadStop = result != 0 ? r.stop : kStopNone;
  return result;
}

int LastLoadReason() { return g_lastLoadReason; }

int LastLoadStop() { return g_lastLoadStop; }

std::string LoadStopText(int stop) {
  switch (stop) {
    case kStopNoMarker: return "no \"## BEGIN ##\" marker";
    case kStopNoFullStop: return "a record must begin with \".\"";
    case kStopBadKeyword: return "a record of a kind the reader does not know (not \".Prg\", \".PGrp\" or \".End\")";
    case kStopNoColon: return "a field must begin with \":\"";
    case kStopBadDigit: return "a character that is no hexadecimal digit among the parameter bytes";
    case kStopFileEnded: return "the file ends before its \".End\" record";
    case kStopNoMemory: return "out of memory";
    default: return "";
  }
}

std::string LoadErrorText(int line, int reason) {
  std::string text = "Error in line " + std::to_string(line) + " of file. Load aborted.";
  if (reason != 0) text += "\n" + FileReasonText(reason) + ".";
  return text;
}

void SetLibraryRecordObserver(std::function<void(const LibraryRecord&)> observer) { g_observer = std::move(observer); }
