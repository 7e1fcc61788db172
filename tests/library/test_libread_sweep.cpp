// The reader's two ways through a record give one result: the sweep over the buffer against the
// character-by-character reading, on damaged texts, on files read in short pieces, and in what
// the record observer sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "library/libfile.h"
#include "library/model.h"
#include "tests/library/files.h"
#include "tests/library/snapshot.h"
#include "tests/support/msgbox_script.h"

namespace {

// Everything a load leaves behind: its result, the library, the boxes and the records observed.
struct Outcome {
  int result = 0;
  std::string library;
  std::vector<std::string> boxes;
  std::vector<std::string> records;
  // Compares all four members in order, so one ASSERT_EQ on two outcomes covers result, library,
  // boxes and records together.
  bool operator==(const Outcome&) const = default;
};

// GoogleTest calls this when a comparison fails. The library is cut to 200 characters, because a
// snapshot holds the raw parameter bytes of each program.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "result " << o.result << ", " << o.boxes.size() << " boxes, " << o.records.size() << " records, library "
      << o.library.substr(0, 200);
}

// Runs one load from an empty library and gathers its traces. The switches are put back and the
// library emptied before returning, so two runs in a row start alike and can be compared.
template <typename Load>
Outcome RunLoad(bool sweep, Load load) {
  ClearLibrary();
  Outcome o;
  MessageBoxScript boxes;
  // The lambda holds o by reference, so the observer has to be taken off again before o goes out
  // of scope.
  SetLibraryRecordObserver([&](const LibraryRecord& r) {
    // A record becomes text such as "14 prg A group name tha/A sum cut6", where " sum" appears
    // when the checksum did not match.
    o.records.push_back(std::to_string(r.line) + (r.program ? " prg " : " grp ") + r.group + "/" + r.name +
                        (r.checksumOk ? "" : " sum") + " cut" + std::to_string(r.cut));
  });
  LibraryReadSweep = sweep;
  o.result = load();
  LibraryReadSweep = true;
  SetLibraryRecordObserver(nullptr);
  // The snapshot has to come before ClearLibrary below, or every outcome would hold an empty
  // library and the comparison would miss wrong contents.
  o.library = LibrarySnapshot();
  for (const MessageBoxCall& c : boxes.calls) o.boxes.push_back(c.text);
  ClearLibrary();
  return o;
}

Outcome RunText(bool sweep, const std::string& text) {
  return RunLoad(sweep, [&] { return LoadLibraryText(0, text); });
}

// A library file with varied programs: names with blanks, long comments, bytes of every value.
std::string SampleFile(int programs, std::mt19937& random) {
  // The global library serves as the workspace, so whatever it held before the call is lost.
  ClearLibrary();
  for (int i = 0; i < programs; ++i) {
    ProgramParams p;
    for (std::uint8_t& b : p) b = static_cast<std::uint8_t>(random());
    std::string comment(random() % 41, 'c');
    // Groups take turns: with 12 programs, groups 0 to 4 get two each and groups 5 and 6 one each.
    StoreProgram("Group " + std::to_string(i % 7), " P " + std::to_string(i), p.data(), comment);
  }
  // A group without programs, which the StoreProgram calls above cannot produce.
  EnsureGroup("Empty group");
  std::string text = LibraryFileText();
  ClearLibrary();
  return text;
}

// One damage of a kind that the reader must either tolerate or report at the right line.
std::string Damage(std::string text, std::mt19937& random) {
  // The NUL needs the counted constructor, since a plain "\0" literal would become an empty string
  // and insert nothing.
  static const std::string kInserts[] = {" ", "\t", "\r", "\n", "\r\n", "\r\r\n", "x", ":", ".", "G", "0",
                                         "## BEGIN ##", ".Prg :", ".PGrp :", ".End", "\xFF", std::string(1, '\0')};
  int damages = 1 + static_cast<int>(random() % 4);
  // The check for empty text matters because case 3 can cut at 0, and the next random() %
  // text.size() would then divide by zero.
  for (int d = 0; d < damages && !text.empty(); ++d) {
    std::size_t at = random() % text.size();
    switch (random() % 4) {
      case 0: text.insert(at, kInserts[random() % std::size(kInserts)]); break;
      case 1: text.erase(at, 1 + random() % 3); break;
      case 2: text[at] = static_cast<char>(random()); break;
      case 3: text.resize(at); break;
    }
  }
  return text;
}

TEST(ReaderSweep, DamagedTextsGiveTheSameOutcomeBothWays) {
  std::mt19937 random(7);
  std::string sample = SampleFile(12, random);
  ASSERT_EQ(RunText(true, sample), RunText(false, sample));
  // Equal outcomes could also be two equal failures, so the undamaged sample must load completely
  // as well.
  EXPECT_EQ(RunText(true, sample).result, 0);
  for (int i = 0; i < 3000; ++i) {
    // Damage works on its own copy, so each variant starts from the intact sample and damage does
    // not pile up over the 3000 rounds.
    std::string text = Damage(sample, random);
    Outcome swept = RunText(true, text), slow = RunText(false, text);
    ASSERT_EQ(swept, slow) << "variant " << i;
  }
}

TEST(ReaderSweep, LineEndsOfEveryKindGiveTheSameOutcomeBothWays) {
  // 310 digits in all: two for the checksum and 308 for 154 bytes. The CR stands just before the
  // last byte's pair.
  std::string hex = std::string(308, '0') + "\r" + "00";  // a lone CR inside the hex block
  const std::string begin = "h\r## BEGIN ##";
  const std::string texts[] = {
      begin + ".Prg\r:A\r:G\n:\n" + hex + ".End",          // lone CRs after the keyword and in a field
      begin + ".Prg\r\r\n:A\r\r\n:G\r\n:c\r\n" + hex + "\r\n.End\r",
      begin + ".Prg :A\r\n:G\r\n:\r" + hex + ".End",      // a field that never ends its line
      begin + ".Prg\t:A\n:G\n:\n" + hex + "\n.End",        // a tab ends no keyword
      begin + ".Prg:A\n:G\n:\n" + hex + "\n.End",           // nor does the colon
      begin + ".End\r",
      begin + ".Endless\n.End",
      begin + ".PGrp\r:Empty\r\n.End",
      begin + ".Prg :0123456789\r\n:0123456789abcdef\r\r\n:" + std::string(40, 'x') + "\r\n" + hex + ".End",
  };
  for (const std::string& text : texts) {
    // Tries each prefix from the empty text to the whole one, so the end of input falls at every
    // position of every layout.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      std::string part = text.substr(0, cut);
      ASSERT_EQ(RunText(true, part), RunText(false, part)) << "[" << part << "]";
    }
  }
}

// One byte is 5A and the rest are 00, so the bytes XOR to 5A wherever it stands. Checksum 00 must
// then warn once and 5A not at all; a byte left out of the sum would turn both results round.
TEST(ReaderChecksum, EveryParameterByteCounts) {
  for (int at = 0; at < kParamBytes; ++at) {
    for (int sum : {0x00, 0x5A}) {
      std::string hex = sum == 0 ? "00" : "5A";
      for (int i = 0; i < kParamBytes; ++i) hex += i == at ? "5A" : "00";
      Outcome o = RunText(true, "## BEGIN ##.Prg :A\n:G\n:\n" + hex + ".End");
      EXPECT_EQ(o.boxes.size(), sum == 0 ? 1u : 0u) << "byte " << at;
    }
  }
}

TEST(ReaderStop, NamesWhatStoppedTheLoad) {
  const std::string begin = "h\n## BEGIN ##\n";
  // Checksum 00 followed by 154 zero bytes, whose XOR is 00, so the complete record raises no
  // warning.
  const std::string hex(310, '0');
  struct Case {
    std::string text;
    int line, stop;
  } cases[] = {
      {begin + ".Prg :A\n:G\n:\n" + hex + "\n.End", 0, kStopNone},
      {"no marker\n", 2, kStopNoMarker},
      {begin + "Prg :A\n", 3, kStopNoFullStop},
      {begin + ".Prog :A\n", 3, kStopBadKeyword},
      {begin + ".Prg A\n", 3, kStopNoColon},
      {begin + ".Prg :A\n:G\n:\n" + hex.substr(0, 100) + "x", 6, kStopBadDigit},
      {begin + ".Prg :A\n:G\n:\n" + hex.substr(0, 100), 6, kStopFileEnded},
      {begin + ".Prg :A\n:G", 4, kStopFileEnded},
      {begin, 3, kStopFileEnded},
  };
  for (const Case& c : cases) {
    for (bool sweep : {true, false}) {
      // Set by hand because RunText does not hand back LastLoadStop, which has to be read before
      // the next load.
      LibraryReadSweep = sweep;
      EXPECT_EQ(LoadLibraryText(0, c.text), c.line) << c.text;
      EXPECT_EQ(LastLoadStop(), c.stop) << c.text;
      LibraryReadSweep = true;
      ClearLibrary();
    }
  }
  EXPECT_EQ(LoadStopText(kStopBadDigit), "a character that is no hexadecimal digit among the parameter bytes");
  EXPECT_EQ(LoadStopText(kStopNone), "");
}

// Reads of random lengths, so that records cross the buffer's end anywhere.
struct ShortReads {
  explicit ShortReads(unsigned seed) {
    g_random.seed(seed);
    LibraryCalls.read = [](int fd, void* data, std::size_t size) -> ssize_t {
      // Between 1 and 700 bytes. A piece of 0 would look like the end of the file.
      std::size_t piece = 1 + g_random() % 700;
      return ::read(fd, data, piece < size ? piece : size);
    };
  }
  ~ShortReads() { LibraryCalls = kSystemFileCalls; }
  // Static because the lambda captures nothing and so cannot reach a member of the object.
  static inline std::mt19937 g_random;
};

TEST(ReaderSweep, FilesReadInPiecesGiveTheSameOutcomeAsTheText) {
  std::mt19937 random(3);
  TempDir dir;
  std::string sample = SampleFile(600, random);  // about 200 KB: several buffers
  for (int i = 0; i < 40; ++i) {
    std::string text = i == 0 ? sample : Damage(sample, random);
    WriteWholeFile(dir / "lib.5RW", text);
    // The character-by-character reading of the text in memory is the yardstick for both file
    // loads below.
    Outcome slow = RunText(false, text);
    Outcome whole = RunLoad(true, [&] { return LoadLibraryFile(0, dir / "lib.5RW"); });
    ASSERT_EQ(whole, slow) << "variant " << i;
    // Declared after the whole-file load, which therefore uses the system's own reads. Its
    // destructor restores them at the end of each round, and the seed i gives each variant its own
    // repeatable cuts.
    ShortReads pieces(static_cast<unsigned>(i));
    Outcome inPieces = RunLoad(true, [&] { return LoadLibraryFile(0, dir / "lib.5RW"); });
    ASSERT_EQ(inPieces, slow) << "variant " << i;
  }
}

TEST(ReaderObserver, SeesEveryRecordWithItsLineChecksumAndCutFields) {
  std::string hex(310, '0');
  // The bytes XOR to 00 but the checksum says 01, which accounts for the one box expected below.
  std::string badSum = "01" + std::string(308, '0');
  std::string text = "header\n## BEGIN ##\n"                                     // lines 1-2
                     ".Prg :Piano\n:Keys\n:fine\n" + hex + "\n\n"                 // line 3
                     ".PGrp :Empty\n\n"                                           // line 8
                     ".Prg :Lead Synth Extra\n:Keys\n:\n" + hex + "\n"            // line 10
                     ".Prg :A\n:A group name that is too long\n:" + std::string(50, 'c') + "\n" + badSum + "\n"  // line 14
                     ".Prg :Pad      \n:  Pads\n:\n" + hex + "\n"                 // line 18: trimmed, not cut
                     ".End\n";
  for (bool sweep : {true, false}) {
    Outcome o = RunText(sweep, text);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.records, (std::vector<std::string>{"3 prg Keys/Piano cut0", "8 grp Empty/ cut0",
                                                   "10 prg Keys/Lead Synth cut1",
                                                   "14 prg A group name tha/A sum cut6", "18 prg Pads/Pad cut0"}))
        << sweep;
    EXPECT_EQ(o.boxes.size(), 1u);
  }
}

}  // namespace
