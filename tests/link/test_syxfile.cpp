// .syx files: export and import round trips, hostile files, the bound on the file's size, and the
// bytes against what the link sends to the emulated module.
#include "link/syxfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "tests/link/pty_peer.h"
#include "tests/support/msgbox_script.h"
#include "tests/tools/emulator_fixture.h"
#include "tools/emulator/emulator.h"

namespace {

// Parameter bytes with and without bit 7, different for every seed.
ProgramParams Params(int seed) {
  // The cast keeps the sum modulo 256. Because 53 is odd, no value repeats within a program. The
  // first byte is seed * 29 + 7, such as 7 for seed 0 and 36 for seed 1, and GroupText uses it to
  // tell which program is which.
  ProgramParams p;
  for (int i = 0; i < kParamBytes; ++i) p[i] = static_cast<std::uint8_t>(i * 53 + seed * 29 + 7);
  return p;
}

Bytes ParamBytes(int seed) {
  ProgramParams p = Params(seed);
  return Bytes(p.begin(), p.end());
}

// Both conversions go by length and not by a terminator, so 0x00 bytes inside a message survive.
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string ToText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A dump built by the test's own packer, on a global channel byte of 0x30 to 0x3F.
Bytes Dump(const std::string& name, const ProgramParams& params, unsigned char channel = 0x30) {
  // The name goes in as it is, cut at ten and padded with blanks but without clearing bit 7 or
  // control characters. That lets tests build names that the export would never write.
  Bytes image(10, ' ');
  for (std::size_t i = 0; i < name.size() && i < image.size(); ++i) image[i] = static_cast<unsigned char>(name[i]);
  image.insert(image.end(), params.begin(), params.end());
  Bytes message = DumpMessage(image);
  // DumpMessage builds the message first; the channel is byte 2 of its head and lies outside the
  // packed data, so it can be replaced afterwards.
  message[2] = channel;
  return message;
}

// The slot is the seventh byte, behind a 0x00 that stays the same for every slot. It has to be
// below 0x80 to be a data byte.
Bytes WriteRequest(int slot) { return {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, static_cast<unsigned char>(slot), 0xF7}; }

// name/first parameter byte of each program of a group, in list order.
std::string GroupText(const std::string& group) {
  std::string out;
  // A missing group gives the same empty text as a group without programs.
  if (const LibraryGroup* g = FindGroup(group))
    for (const LibraryEntry& e : g->entries) out += "[" + e.name + "/" + std::to_string(e.params[0]) + "]";
  return out;
}

struct TempFile {
  // mkstemp creates the file and fills in the XXXXXX inside the string, so the path is taken from
  // it afterwards. The descriptor is closed at once because Write and Read open the file by name.
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quavelle-syx-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path = pattern;
  }
  ~TempFile() { std::filesystem::remove(path); }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the caller's next line reads it. Opening it this way also drops the earlier
  // content.
  void Write(const Bytes& bytes) const { std::ofstream(path, std::ios::binary) << ToText(bytes); }
  Bytes Read() const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string path;
};

class SyxFile : public ::testing::Test {
 protected:
  // The library is one global object, so each test starts with it empty and marked unchanged.
  void SetUp() override { ClearLibrary(); Library.isChanged = false; }
  void TearDown() override {
    ClearLibrary();
    // SyxReadLimit is a variable that a test may lower; without this line the small bound would
    // stay in force for the tests after it.
    SyxReadLimit = kSyxReadLimit;
  }
  MessageBoxScript boxes;
};

// --- Export

TEST_F(SyxFile, PatchIsOneDumpMessage) {
  ProgramParams p = Params(1);
  EXPECT_EQ(ToBytes(PatchSyx("Bell", p.data())), Dump("Bell", p));
  // The name goes out in the module's form: bit 7 cleared, controls blank, cut at 10.
  EXPECT_EQ(ToBytes(PatchSyx("\xC1\tTwelve chars", p.data())), Dump("A Twelve c", p));
}

TEST_F(SyxFile, GroupIsEachDumpAndItsWriteRequest) {
  // List order decides the slot: the program at position i goes to firstSlot + i.
  for (int i = 0; i < 3; ++i) StoreProgram("Bank", "P" + std::to_string(i), Params(i).data(), "");
  struct Case {
    int firstSlot;
    int slots[3];
  } cases[] = {{0, {0, 1, 2}}, {40, {40, 41, 42}}, {97, {97, 98, 99}}};
  for (const Case& c : cases) {
    // A dump and the request that writes it must be neighbours, since the request stores whatever
    // the module received last. Starting at 97, three programs end exactly on the last slot, 99.
    std::string bytes, fault;
    ASSERT_EQ(GroupSyx("Bank", c.firstSlot, &bytes, &fault), 3) << c.firstSlot;
    Bytes expected;
    for (int i = 0; i < 3; ++i)
      expected = Cat(Cat(expected, Dump("P" + std::to_string(i), Params(i))), WriteRequest(c.slots[i]));
    EXPECT_EQ(ToBytes(bytes), expected) << c.firstSlot;
  }
}

TEST_F(SyxFile, GroupsThatCannotBeExportedSayWhy) {
  for (int i = 0; i < 101; ++i) StoreProgram("Big", "P" + std::to_string(i), Params(i).data(), "");
  for (int i = 0; i < 6; ++i) StoreProgram("Six", "P" + std::to_string(i), Params(i).data(), "");
  EnsureGroup("Empty");
  // There are 100 slots, so 100 - firstSlot programs fit: from 95 on there is room for 5, and a
  // group of 6 is refused. A start of 100 or -1 gets its own text because it names no slot at all.
  struct Case {
    const char* group;
    int firstSlot;
    int result;
    const char* fault;
  } cases[] = {
      {"Missing", 0, kSyxBadGroup, "There is no group 'Missing'."},
      {"Empty", 0, kSyxBadGroup, "The group 'Empty' holds no programs."},
      {"Big", 0, kSyxBadSlot, "The group 'Big' holds 101 programs, but only 100 fit the slots from A0 to A99."},
      {"Six", 95, kSyxBadSlot, "The group 'Six' holds 6 programs, but only 5 fit the slots from A95 to A99."},
      {"Six", 100, kSyxBadSlot, "The group 'Six' holds 6 programs, but A100 is no slot of bank A (A0 to A99)."},
      {"Six", -1, kSyxBadSlot, "The group 'Six' holds 6 programs, but A-1 is no slot of bank A (A0 to A99)."},
  };
  for (const Case& c : cases) {
    // The string starts with old content to show that a refused export empties it, so no caller
    // can write stale bytes to a file.
    std::string bytes = "old", fault;
    EXPECT_EQ(GroupSyx(c.group, c.firstSlot, &bytes, &fault), c.result) << c.group << c.firstSlot;
    EXPECT_EQ(fault, c.fault);
    EXPECT_TRUE(bytes.empty());
  }
  std::string bytes, fault;
  EXPECT_EQ(GroupSyx("Six", 94, &bytes, &fault), 6);  // A94 to A99: exactly full
}

TEST_F(SyxFile, ExportWritesTheFileOrSaysWhyNot) {
  TempFile file;
  ProgramParams p = Params(3);
  // Success differs between the two exports: a single patch returns 0, a group the number of its
  // programs, here 1.
  EXPECT_EQ(ExportPatchSyxFile(0, file.path, "Solo", p.data()), 0);
  EXPECT_EQ(file.Read(), Dump("Solo", p));
  StoreProgram("Bank", "Solo", p.data(), "");
  EXPECT_EQ(ExportGroupSyxFile(0, file.path, "Bank", 5), 1);
  EXPECT_EQ(file.Read(), Cat(Dump("Solo", p), WriteRequest(5)));
  EXPECT_TRUE(boxes.calls.empty());

  // Each refusal brings one box, in this order, and the texts below are checked by position.
  EXPECT_EQ(ExportGroupSyxFile(0, "/nonexistent-folder/bank.syx", "Bank", 0), kSyxFileError);
  EXPECT_EQ(ExportGroupSyxFile(0, file.path, "Nothing", 0), kSyxBadGroup);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text,
            "The file '/nonexistent-folder/bank.syx' could not be written: No such file or directory.");
  EXPECT_EQ(boxes.calls[1].text, "There is no group 'Nothing'.");
  EXPECT_EQ(boxes.calls[1].title, "Quavelle - SysEx File");
  EXPECT_EQ(file.Read(), Cat(Dump("Solo", p), WriteRequest(5)));  // a refused export leaves the file
}

// --- Round trips

struct RoundTrip {
  const char* what;
  std::vector<std::string> names;
};

// gtest finds this function by the type of its argument and prints the case's short description in
// a failure message.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

// Takes the clean library of SyxFile for each case, so the groups of one case cannot clash with
// those of the next.
class SyxRoundTrip : public SyxFile, public ::testing::WithParamInterface<RoundTrip> {};

// Export, import into an empty group, export again: the same programs and the same bytes.
TEST_P(SyxRoundTrip, SameBytesAndPrograms) {
  const RoundTrip& c = GetParam();
  for (std::size_t i = 0; i < c.names.size(); ++i) StoreProgram("Out", c.names[i], Params(int(i)).data(), "");
  std::string first, fault;
  ASSERT_EQ(GroupSyx("Out", 0, &first, &fault), static_cast<int>(c.names.size()));
  SyxContents contents;
  ASSERT_EQ(ParseSyx(first, &contents), static_cast<int>(c.names.size()));
  // A write request is no program, so it is counted twice over: among the skipped messages of
  // another kind and in writeRequests. The export writes one per program, hence the same number in
  // both.
  EXPECT_EQ(contents.counts.skipped[kSkipOtherKind], static_cast<int>(c.names.size()));
  EXPECT_EQ(contents.counts.writeRequests, static_cast<int>(c.names.size()));
  SyxImport result;
  ASSERT_EQ(StoreSyxPrograms("In", contents, &result), static_cast<int>(c.names.size()));
  // Names are unique within a group and not across the library, so the same names in another group
  // need no renaming.
  EXPECT_EQ(result.renamed, 0);
  EXPECT_EQ(GroupText("In"), GroupText("Out"));
  // GroupText shows just the first parameter byte, so the whole block is compared here.
  for (const std::string& name : c.names)
    EXPECT_EQ(std::memcmp(GetProgramParams("In", name), GetProgramParams("Out", name), kParamBytes), 0) << name;
  std::string second;
  ASSERT_EQ(GroupSyx("In", 0, &second, &fault), static_cast<int>(c.names.size()));
  EXPECT_EQ(second, first);
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("Prog " + std::to_string(i));
  return names;
}

// The names cover the edges of the ten-character field: a single letter, exactly ten characters, a
// leading blank and a blank in the middle. These must survive, while the padding at the end is
// removed. The hundred programs fill the bank from slot 0 to the last.
INSTANTIATE_TEST_SUITE_P(
    Groups, SyxRoundTrip,
    ::testing::Values(RoundTrip{"one program", {"Bell"}},
                      RoundTrip{"names of every length", {"A", "Lead Synth", " Leading", "Mid dle", "~!@#$%^&*("}},
                      RoundTrip{"a whole bank", Numbered(100)}));

TEST_F(SyxFile, PatchRoundTrip) {
  ProgramParams p = Params(9);
  SyxContents contents;
  ASSERT_EQ(ParseSyx(PatchSyx("Strings", p.data()), &contents), 1);
  EXPECT_EQ(contents.programs[0].name, "Strings");
  EXPECT_EQ(contents.programs[0].params, p);
  // A single patch is a dump without a write request, so nothing is skipped here, unlike in a
  // group file.
  EXPECT_EQ(contents.counts.skipped[kSkipOtherKind], 0);
}

// --- Hostile files

struct Hostile {
  const char* what;
  Bytes file;
  int result;            // of ParseSyx
  std::size_t offset;    // of the fault, when refused
  std::string fault;
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.what; }

// Runs each broken file twice, through the parser alone and through the import from disk, so both
// must agree on the result code and on the fault text.
class SyxHostile : public SyxFile, public ::testing::WithParamInterface<Hostile> {};

TEST_P(SyxHostile, RefusedWithTheOffsetAndNothingStored) {
  const Hostile& c = GetParam();
  SyxContents contents;
  EXPECT_EQ(ParseSyx(ToText(c.file), &contents), c.result);
  EXPECT_EQ(contents.faultOffset, c.offset);
  EXPECT_EQ(contents.fault, c.fault);
  // One fault refuses the whole file: the intact dump that comes first in many of the cases must
  // not be handed out either.
  EXPECT_TRUE(contents.programs.empty());

  // The same file through the import: one box, the library as it was.
  StoreProgram("Bank", "Kept", Params(0).data(), "");
  // Reset after the group was filled, so that the flag checked below can only have been raised by
  // the import.
  Library.isChanged = false;
  TempFile file;
  file.Write(c.file);
  SyxImport result;
  EXPECT_EQ(ImportSyxFile(0, file.path, "Bank", &result), c.result);
  EXPECT_EQ(GroupText("Bank"), "[Kept/" + std::to_string(Params(0)[0]) + "]");
  EXPECT_EQ(LibraryProgramCount(), 1);
  EXPECT_FALSE(Library.isChanged);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "The file '" + file.path + "' was not imported. " + c.fault);
}

// One dump is 194 bytes: 5 of head, 188 of data and the closing 0xF7. A second message behind it
// therefore starts at offset 194, the number that many of the cases below expect. Constants in a
// file are initialized from top to bottom, so this one must stay above kGoodThenCut.
const Bytes kGood = Dump("Good", Params(1));
const Bytes kGoodThenCut = Cat(kGood, Bytes(kGood.begin(), kGood.begin() + 100));
Bytes WithByte(Bytes b, std::size_t at, unsigned char value) {
  b[at] = value;
  return b;
}
// Like its two neighbours, it takes the message by value, so kGood stays as it is. This one
// shortens the message by one byte, With lengthens it and WithByte keeps its length.
Bytes Without(Bytes b, std::size_t at) {
  b.erase(b.begin() + static_cast<long>(at));
  return b;
}
Bytes With(Bytes b, std::size_t at, unsigned char value) {
  b.insert(b.begin() + static_cast<long>(at), value);
  return b;
}

// Offsets count from the start of the file: byte 5 of a second dump is 194 + 5 = 199, and the
// clock byte at 50 is 244. A wrong length is reported at the start of the dump, a wrong byte at
// its own place. A file that ends before the message shows its maker is refused, because it could
// have been a dump.
INSTANTIATE_TEST_SUITE_P(
    Files, SyxHostile,
    ::testing::Values(
        Hostile{"cut short inside the second dump", kGoodThenCut, kSyxCutShort, 194,
                "The file ends inside the message that starts at byte offset 194: it is cut short."},
        Hostile{"cut short inside a dump's head", Cat(kGood, {0xF0, 0x42, 0x3F}), kSyxCutShort, 194,
                "The file ends inside the message that starts at byte offset 194: it is cut short."},
        Hostile{"cut short after a lone F0", Cat(kGood, {0xF0}), kSyxCutShort, 194,
                "The file ends inside the message that starts at byte offset 194: it is cut short."},
        Hostile{"one data byte short", Cat(kGood, Without(kGood, 100)), kSyxBadDump, 194,
                "The program dump at byte offset 194 holds 187 data bytes instead of 188."},
        Hostile{"one data byte too many", Cat(With(kGood, 100, 0x01), kGood), kSyxBadDump, 0,
                "The program dump at byte offset 0 holds 189 data bytes instead of 188."},
        Hostile{"no data at all", Cat(kGood, {0xF0, 0x42, 0x30, 0x36, 0x40, 0xF7}), kSyxBadDump, 194,
                "The program dump at byte offset 194 holds 0 data bytes instead of 188."},
        Hostile{"a byte 0x80 in the data", WithByte(kGood, 77, 0x80), kSyxBadDump, 77,
                "The program dump at byte offset 0 holds the byte 0x80 at byte offset 77, where only bytes below "
                "0x80 may stand."},
        Hostile{"a byte 0xFF in the data", Cat(kGood, WithByte(kGood, 5, 0xFF)), kSyxBadDump, 199,
                "The program dump at byte offset 194 holds the byte 0xFF at byte offset 199, where only bytes "
                "below 0x80 may stand."},
        Hostile{"a clock byte in the data", Cat(kGood, With(kGood, 50, 0xF8)), kSyxBadDump, 244,
                "The program dump at byte offset 194 holds the byte 0xF8 at byte offset 244, where only bytes "
                "below 0x80 may stand."},
        Hostile{"a new message inside a dump", Cat(Bytes(kGood.begin(), kGood.begin() + 60), kGood), kSyxBadDump,
                60,
                "The program dump at byte offset 0 holds the byte 0xF0 at byte offset 60, where only bytes below "
                "0x80 may stand."},
        Hostile{"a head broken off", Cat({0xF0, 0x42, 0x35, 0x90}, kGood), kSyxBadDump, 3,
                "The message at byte offset 0, which may be a program dump, is broken off by the byte 0x90 at "
                "byte offset 3."}));

// The counts are written as the skipped messages by another maker, another model and another kind,
// then the write requests, then the stray bytes.
struct Skipping {
  const char* what;
  Bytes file;
  std::vector<std::string> programs;  // names that came in
  SyxCounts counts;
  std::string skipped;  // SyxSkippedText
};

void PrintTo(const Skipping& c, std::ostream* os) { *os << c.what; }

class SyxSkipping : public SyxFile, public ::testing::WithParamInterface<Skipping> {};

TEST_P(SyxSkipping, TakesTheDumpsAndCountsTheRest) {
  const Skipping& c = GetParam();
  SyxContents contents;
  ASSERT_EQ(ParseSyx(ToText(c.file), &contents), static_cast<int>(c.programs.size())) << contents.fault;
  std::vector<std::string> names;
  for (const SyxProgram& p : contents.programs) names.push_back(p.name);
  EXPECT_EQ(names, c.programs);
  // Each reason is compared on its own, so a message sorted under the wrong one fails even when
  // the total is right.
  for (int r = 0; r < kSkipReasons; ++r) EXPECT_EQ(contents.counts.skipped[r], c.counts.skipped[r]) << r;
  EXPECT_EQ(contents.counts.writeRequests, c.counts.writeRequests);
  EXPECT_EQ(contents.counts.strayBytes, c.counts.strayBytes);
  EXPECT_EQ(SyxSkippedText(contents.counts), c.skipped);
}

// The maker is the byte right after 0xF0, here 0x41. The 0x42 further on is data and must not be
// taken for the maker of the dumps.
const Bytes kRoland = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
// In MIDI a maker byte of 0x00 announces a number of three bytes, so this is another maker too.
const Bytes kThreeByteMaker = {0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0xF7};
// Same maker and the same 0x40 as a program dump, but byte 3 is not 0x36: the model has to be
// checked before the kind of message.
const Bytes kKorgM1 = {0xF0, 0x42, 0x30, 0x19, 0x40, 0x01, 0x02, 0xF7};
// The third byte is outside the range 0x30 to 0x3F used for the global channel, so the message
// counts as one of another model.
const Bytes kKorgOtherFormat = {0xF0, 0x42, 0x50, 0x00, 0xF7};
// A universal message, sorted under other kinds and not under other makers, although the byte
// after 0xF0 is not 0x42.
const Bytes kIdentity = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x36, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0xF7};
const Bytes kParameterChange = {0xF0, 0x42, 0x30, 0x36, 0x41, 0x02, 0x01, 0x7E, 0x7F, 0xF7};

// Stray bytes are counted one by one: three before the dump and one after it make 4, and a lone
// 0xF7 is among them. A message of another maker that is broken off or cut short is merely
// skipped, while the same damage to a possible dump refuses the file. In the last case 0xC1
// becomes 'A', the control becomes a blank, and a name of blanks becomes "Untitled".
INSTANTIATE_TEST_SUITE_P(
    Files, SyxSkipping,
    ::testing::Values(
        Skipping{"an empty file", {}, {}, {}, ""},
        Skipping{"every global channel", Cat(Dump("Ch 1", Params(1), 0x30), Dump("Ch 16", Params(2), 0x3F)),
                 {"Ch 1", "Ch 16"}, {}, ""},
        Skipping{"other makers", Cat(Cat(kRoland, Dump("Mine", Params(1))), kThreeByteMaker), {"Mine"},
                 {{2, 0, 0}, 0, 0}, "Skipped 2 messages: 2 of another maker."},
        Skipping{"other Korg models", Cat(Cat(kKorgM1, kKorgOtherFormat), Dump("Mine", Params(1))), {"Mine"},
                 {{0, 2, 0}, 0, 0}, "Skipped 2 messages: 2 of another model."},
        Skipping{"other kinds", Cat(Cat(Cat(kIdentity, kParameterChange), Dump("Mine", Params(1))), WriteRequest(3)),
                 {"Mine"}, {{0, 0, 3}, 1, 0},
                 "Skipped 3 messages: 3 of another kind (1 program write request)."},
        Skipping{"bytes outside messages", Cat(Cat({0x01, 0x02, 0xF7}, Dump("Mine", Params(1))), {0xFE}), {"Mine"},
                 {{}, 0, 4}, "4 bytes stood outside any message."},
        Skipping{"another maker's message broken off and cut short",
                 Cat(Cat({0xF0, 0x43, 0x10}, Dump("Mine", Params(1))), {0xF0, 0x41, 0x10}), {"Mine"},
                 {{2, 0, 0}, 0, 0}, "Skipped 2 messages: 2 of another maker."},
        Skipping{"a text file", ToBytes("Not a SysEx file.\n"), {}, {{}, 0, 18}, "18 bytes stood outside any message."},
        Skipping{"names as the library keeps them",
                 Cat(Cat(Dump("\xC1\x01Name  ", Params(1)), Dump("          ", Params(2))), Dump("Ten chars!", Params(3))),
                 {"A Name", "Untitled", "Ten chars!"}, {}, ""}));

TEST_F(SyxFile, ClashesGetFreeNamesWithinTenCharacters) {
  StoreProgram("Bank", "Strings", Params(0).data(), "");
  StoreProgram("Bank", "BrassSect1", Params(0).data(), "");
  StoreProgram("Bank", "Strings 3", Params(0).data(), "");
  Bytes file;
  // "Strings 2" comes last in the file yet keeps its name, so the two clashing "Strings" pass over
  // it. "Strings 3" is already in the library, so they become 4 and 5. "BrassSect1" fills all ten
  // characters and is cut to eight to make room for " 2".
  const char* names[] = {"Strings", "Strings", "Pad", "Pad 2", "Pad", "BrassSect1", "Strings 2"};
  for (int i = 0; i < 7; ++i) file = Cat(file, Dump(names[i], Params(10 + i)));
  SyxContents contents;
  ASSERT_EQ(ParseSyx(ToText(file), &contents), 7);
  SyxImport result;
  ASSERT_EQ(StoreSyxPrograms("Bank", contents, &result), 7);
  EXPECT_EQ(result.renamed, 4);
  // Free names stay ("Pad", "Pad 2", "Strings 2" of the file), the clashes take the next free number.
  std::string expected = "[Strings/" + std::to_string(Params(0)[0]) + "][BrassSect1/" + std::to_string(Params(0)[0]) +
                         "][Strings 3/" + std::to_string(Params(0)[0]) + "]";
  const char* stored[] = {"Strings 4", "Strings 5", "Pad", "Pad 2", "Pad 3", "BrassSec 2", "Strings 2"};
  // The seeds 10 to 16 tie each stored name to its place in the file, so the programs must also
  // keep their order.
  for (int i = 0; i < 7; ++i) expected += "[" + std::string(stored[i]) + "/" + std::to_string(Params(10 + i)[0]) + "]";
  EXPECT_EQ(GroupText("Bank"), expected);
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(SyxImportSummary(result, "Bank"), "7 programs came into the group 'Bank'. 4 were renamed because their "
                                               "names were taken.");
  // "Pad", "Pad 2" and "Pad 3" are taken by now, so 4 is the next free number. A name that is
  // free, or a group that does not exist, gives the name back unchanged.
  EXPECT_EQ(FreeProgramName("Bank", "Pad"), "Pad 4");
  EXPECT_EQ(FreeProgramName("Bank", "Lonely"), "Lonely");
  EXPECT_EQ(FreeProgramName("Nowhere", "Pad"), "Pad");
}

TEST_F(SyxFile, ManyClashesAllGetNamesOfTheirOwn) {
  // One name 20,000 times, and eleven names whose cuts meet ("Prog 1" and "Prog 10" to "Prog 19"
  // both become "Prog 1 100" and on), 1,000 times each: every program a name of its own.
  std::string file;
  // Numbering starts at 2, so the last of the 20,000 copies is "Init 20000", which fills the ten
  // characters exactly without a cut.
  for (int i = 0; i < 20000; ++i) file += ToText(Dump("Init", Params(1)));
  for (int i = 0; i < 1000; ++i)
    for (const char* name : {"Prog 1", "Prog 10", "Prog 11", "Prog 12", "Prog 13", "Prog 14", "Prog 15", "Prog 16",
                             "Prog 17", "Prog 18", "Prog 19"})
      file += ToText(Dump(name, Params(2)));
  SyxContents contents;
  ASSERT_EQ(ParseSyx(file, &contents), 31000);
  SyxImport result;
  ASSERT_EQ(StoreSyxPrograms("Bank", contents, &result), 31000);
  // There are twelve different names, "Init" and the eleven others. The first program of each
  // keeps its name and the rest are renamed.
  EXPECT_EQ(result.renamed, 31000 - 12);
  EXPECT_EQ(GroupProgramCount("Bank"), 31000);
  EXPECT_EQ(ProgramExists("Bank", "Init 20000"), 1);
  EXPECT_EQ(ProgramExists("Bank", "Prog 1 999"), 1);
  // An ASSERT stops at the first name that is too long, where an EXPECT could print thousands of
  // failures.
  for (const LibraryEntry& e : FindGroup("Bank")->entries) ASSERT_LE(e.name.size(), 10u) << e.name;
}

TEST_F(SyxFile, ImportSummaryAndTheFilesItRefuses) {
  TempFile file;
  file.Write(Cat(Cat(kRoland, Dump("Mine", Params(1))), WriteRequest(0)));
  SyxImport result;
  EXPECT_EQ(ImportSyxFile(0, file.path, "New group", &result), 1);
  EXPECT_EQ(SyxImportSummary(result, "New group"),
            "1 program came into the group 'New group'. Skipped 2 messages: 1 of another maker, 1 of another kind "
            "(1 program write request).");
  EXPECT_TRUE(boxes.calls.empty());

  // A file that can be read in full but holds no dump is an error with a box, although the parser
  // itself does not refuse it.
  file.Write(kRoland);
  EXPECT_EQ(ImportSyxFile(0, file.path, "New group", &result), kSyxNoPrograms);
  EXPECT_EQ(ImportSyxFile(0, file.path + ".missing", "New group", &result), kSyxFileError);
  // A directory exists, so the refusal comes from the check for a regular file and not from a
  // missing path.
  EXPECT_EQ(ImportSyxFile(0, "/", "New group", &result), kSyxFileError);
  file.Write(kGood);
  // The file is good, so the blank group name alone causes the refusal.
  EXPECT_EQ(ImportSyxFile(0, file.path, "   ", &result), kSyxBadGroup);
  ASSERT_EQ(boxes.calls.size(), 4u);
  EXPECT_EQ(boxes.calls[0].text, "The file '" + file.path +
                                     "' holds no program dump of the 05R/W. Skipped 1 message: 1 of another maker.");
  EXPECT_EQ(boxes.calls[1].text, "The file '" + file.path + ".missing' could not be read: No such file or directory.");
  EXPECT_EQ(boxes.calls[2].text, "The file '/' could not be read: Not a regular file.");
  EXPECT_EQ(boxes.calls[3].text, "Give the group a name.");
  // The four refused imports used the same result object and, but for the last, the same group
  // name; the group still holds just the program of the first import.
  EXPECT_EQ(GroupText("New group"), "[Mine/" + std::to_string(Params(1)[0]) + "]");
}

TEST_F(SyxFile, FilesBeyondTheBoundAreRefusedUnread) {
  // The bound itself: a file of exactly SyxReadLimit bytes is read, one byte more is refused.
  TempFile file;
  // The bound is set to the 194 bytes of one dump, so that both sides of the limit can be tested
  // with tiny files. The box then names the bound in bytes and not in MB.
  SyxReadLimit = kGood.size();
  file.Write(kGood);
  SyxImport result;
  EXPECT_EQ(ImportSyxFile(0, file.path, "Bank", &result), 1);
  file.Write(Cat(kGood, {0x00}));
  EXPECT_EQ(ImportSyxFile(0, file.path, "Bank", &result), kSyxTooLarge);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "The file '" + file.path +
                                     "' is larger than 194 bytes, far more than a file of 05R/W programs holds. Nothing "
                                     "was imported.");

  // A 100 MB file (sparse, so the test writes nothing) against the real bound: refused at once.
  SyxReadLimit = kSyxReadLimit;
  // 100 << 20 is 104,857,600 bytes, well above the bound of 16 MB. truncate only sets the length,
  // so the file takes hardly any space on the disk.
  ASSERT_EQ(truncate(file.path.c_str(), 100 << 20), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ImportSyxFile(0, file.path, "Bank", &result), kSyxTooLarge);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // a hang, not a timing
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "The file '" + file.path +
                                     "' is larger than 16 MB, far more than a file of 05R/W programs holds. Nothing "
                                     "was imported.");
  // The one program is from the first import, the file that was exactly as long as the bound.
  EXPECT_EQ(GroupProgramCount("Bank"), 1);
}

// --- Against the module: the file's bytes are the link's

class SyxOnTheWire : public SyxFile {
 protected:
  // The base class clears the library first, then the emulator and the port come up in the order
  // they depend on each other. TearDown goes the opposite way.
  void SetUp() override {
    SyxFile::SetUp();
    SetSynthEmulatorFaults({});
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
  }
  void TearDown() override {
    CloseSynthPort();
    StopSynthEmulator();
    SyxFile::TearDown();
  }
};

// The messages the module received, without the mode changes the operations send around them.
Bytes WithoutModeChanges(const Bytes& received) {
  // The mode number itself is left out, so changes to every mode match.
  const Bytes modeChange = {0xF0, 0x42, 0x30, 0x36, 0x4E};
  Bytes out;
  for (auto from = received.begin(); from != received.end();) {
    // Cuts the stream behind each 0xF7. Bytes that follow the last 0xF7 form a piece of their own
    // and are kept, so an unfinished message would show up in the comparison.
    auto end = std::find(from, received.end(), 0xF7);
    if (end != received.end()) ++end;
    // The length is checked first, because std::equal would otherwise read beyond the end of a
    // short last piece.
    bool mode = end - from >= 5 && std::equal(modeChange.begin(), modeChange.end(), from);
    if (!mode) out.insert(out.end(), from, end);
    from = end;
  }
  return out;
}

TEST_F(SyxOnTheWire, ExportedPatchAndGroupAreWhatTheLinkSends) {
  ProgramParams p = Params(4);
  ClearEmulatorReceived();
  EXPECT_EQ(SendPatchToSynth("Wire Test", p.data()), 0);
  EXPECT_TRUE(WaitUntil([] { return EmulatorMode() == kModeEdit; }));
  EXPECT_EQ(WithoutModeChanges(EmulatorReceived()), ToBytes(PatchSyx("Wire Test", p.data())));

  // Writing a program into slot 42: the dump and the write request of a one-program group file.
  StoreProgram("Bank", "Wire Test", p.data(), "");
  // A group with one program starting at slot 42 gives one dump and one request for that slot, the
  // same two messages that a write sends.
  std::string bank, fault;
  ASSERT_EQ(GroupSyx("Bank", 42, &bank, &fault), 1);
  ClearEmulatorReceived();
  EXPECT_EQ(WritePatchToSynth(0, 42, "Wire Test", p.data()), 0);
  EXPECT_EQ(WithoutModeChanges(EmulatorReceived()), ToBytes(bank));
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(SyxOnTheWire, ExportedBankSentByteForByteFillsTheSlots) {
  for (int i = 0; i < kPresetSlots; ++i) StoreProgram("Bank", "Slot " + std::to_string(i), Params(i).data(), "");
  TempFile file;
  ASSERT_EQ(ExportGroupSyxFile(0, file.path, "Bank", 0), kPresetSlots);
  // The file's bytes as a SysEx tool sends them: every byte through the link, nothing else.
  Bytes bytes = file.Read();
  // The file is 100 * (194 + 8) = 20,200 bytes, so the input is emptied 21 times on the way and
  // the module's replies do not pile up unread.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(SynthWriteByte(bytes[i]), 0);
    if (i % 1000 == 0) FlushInput();  // the module's acknowledgements are not read
  }
  // The file fills the slots in ascending order, so once the last one holds its program, the
  // writes to the others are done as well.
  auto lastSlot = [] {
    Bytes slot(kProgramBytes);
    EmulatorBankProgram(0, kPresetSlots - 1, slot.data());
    return slot;
  };
  Bytes expectedLast = Cat(ToBytes("Slot 99   "), ParamBytes(99));
  ASSERT_TRUE(WaitUntil([&] { return lastSlot() == expectedLast; }));
  for (int i = 0; i < kPresetSlots; ++i) {
    Bytes slot(kProgramBytes);
    EmulatorBankProgram(0, i, slot.data());
    std::string name = "Slot " + std::to_string(i);
    // The module stores names padded with blanks to their full length, so the expected name is
    // padded the same way.
    name.resize(kProgramNameLength, ' ');
    EXPECT_EQ(slot, Cat(ToBytes(name), ParamBytes(i))) << i;
  }
  // And read back through the link as the program fetches a slot.
  ASSERT_EQ(SelectBankA(), 0);
  ASSERT_EQ(SendProgramChange(57), 0);
  // A fetch reads whatever program is current, so the change to 57 has to have arrived before it
  // starts.
  EXPECT_TRUE(WaitUntil([] { return EmulatorProgramNumber() == 57; }));
  unsigned char buffer[kProgramBufferBytes];
  ASSERT_EQ(FetchCurrentProgram(buffer, sizeof buffer), kProgramBytes);
  // NameFromSynth drops the padding, so the name compares equal to the one that was stored in the
  // library.
  EXPECT_EQ(NameFromSynth(buffer), "Slot 57");
  EXPECT_EQ(std::memcmp(buffer + kProgramNameLength, Params(57).data(), kParamBytes), 0);
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
