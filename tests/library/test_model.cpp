// The library model: storing, replacing, deleting and renaming programs, cursors, name rules.
#include <cstring>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/model.h"

namespace {

// Fills the whole block with one value, so a single byte read back by FirstByte tells which Store
// call's data an entry now holds.
ProgramParams Params(std::uint8_t fill) {
  ProgramParams p;
  p.fill(fill);
  return p;
}

// The first parameter byte and the comment of a program, or -1 and "<missing>" when it is missing.
int FirstByte(const std::string& group, const std::string& name) {
  const std::uint8_t* params = GetProgramParams(group, name);
  // A stored byte is 0 to 255, so -1 cannot be mistaken for one.
  return params ? params[0] : -1;
}
std::string Comment(const std::string& group, const std::string& name) {
  const std::string* comment = GetProgramComment(group, name);
  return comment ? *comment : "<missing>";
}

// Names of the groups in list order.
std::vector<std::string> Groups() {
  std::vector<std::string> names;
  // The cursor belongs to the model, not to the caller: FirstGroup rewinds it and NextGroup steps
  // it until it gives null. Calling this helper inside another group loop would therefore disturb
  // that loop.
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) names.push_back(g->name);
  return names;
}

// Names of a group's programs in list order.
std::vector<std::string> Programs(const std::string& group) {
  std::vector<std::string> names;
  // A missing group gives the same empty list as an empty group. Tests that must tell them apart
  // use GroupProgramCount, which gives -1 for the first and 0 for the second.
  if (FirstProgram(group) < 0) return names;
  while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}

// The library is one global shared by the tests in this program, so it is emptied on both sides of
// each test that uses this fixture.
class Model : public ::testing::Test {
 protected:
  void SetUp() override { ClearLibrary(); }
  void TearDown() override {
    // Lifts the creation limit here as well, because a failed ASSERT leaves a test early and could
    // skip its own reset; a spent budget would then make stores fail in later tests.
    LibraryCreationBudget = -1;
    ClearLibrary();
  }
  void Store(const std::string& group, const std::string& name, std::uint8_t fill = 0,
             const std::string& comment = "") {
    ProgramParams p = Params(fill);
    // A failing ASSERT returns from this helper only. The calling test is marked failed but
    // carries on with its next line.
    ASSERT_EQ(StoreProgram(group, name, p.data(), comment), 0);
  }
};

TEST_F(Model, StoringAnExistingNameReplacesInPlaceAndANewNameAppends) {
  Store("Keys", "Piano", 1, "first");
  Store("Keys", "Organ", 2);
  // Takes over the first entry with new bytes and a new comment, so four stores leave three
  // programs and "Piano" stays ahead of "Organ".
  Store("Keys", "Piano", 3, "second");
  Store("Keys", "Clav", 4);
  EXPECT_EQ(Programs("Keys"), (std::vector<std::string>{"Piano", "Organ", "Clav"}));
  EXPECT_EQ(FirstByte("Keys", "Piano"), 3);
  EXPECT_EQ(Comment("Keys", "Piano"), "second");
  EXPECT_EQ(GroupProgramCount("Keys"), 3);
  EXPECT_EQ(LibraryProgramCount(), 3);
}

TEST_F(Model, StoringIntoAMissingGroupCreatesItAtTheTail) {
  ASSERT_EQ(EnsureGroup("Pads"), 0);
  Store("Bass", "Sub");
  // Asking again for a group that exists succeeds and neither adds a second one nor moves it
  // behind "Bass".
  ASSERT_EQ(EnsureGroup("Pads"), 0);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Pads", "Bass"}));
  EXPECT_EQ(LibraryGroupCount(), 2);
}

TEST_F(Model, DeletingTheLastProgramLeavesTheEmptyGroup) {
  Store("Bass", "Sub");
  EXPECT_EQ(DeleteProgram("Bass", "Sub"), 0);
  // Zero means the group is there and empty; a missing group would give -1.
  EXPECT_EQ(GroupProgramCount("Bass"), 0);
  EXPECT_EQ(LibraryGroupCount(), 1);
  EXPECT_EQ(LibraryProgramCount(), 0);
  EXPECT_EQ(DeleteProgram("Bass", "Sub"), -1);
}

TEST_F(Model, NamesAreCaseSensitive) {
  Store("G", "Bass", 1);
  Store("G", "bass", 2);
  Store("g", "Bass", 3);
  EXPECT_EQ(Programs("G"), (std::vector<std::string>{"Bass", "bass"}));
  EXPECT_EQ(LibraryGroupCount(), 2);
}

// Names were looked up before being cut, so a long name stored twice gave two entries.
TEST_F(Model, LongNamesAreCutBeforeTheyAreLookedUp) {
  Store("Group name longer than 16", "Strings 1234", 1);
  Store("Group name longer than 16", "Strings 1234", 2);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Group name longe"}));
  EXPECT_EQ(Programs("Group name longe"), (std::vector<std::string>{"Strings 12"}));
  EXPECT_EQ(LibraryProgramCount(), 1);
  // Lookups shorten names in the same way as stores, so the long spelling finds the entry kept as
  // "Strings 12" in "Group name longe" (10 and 16 characters). The value 2 shows that the second
  // store replaced the first.
  EXPECT_EQ(FirstByte("Group name longer than 16", "Strings 1234"), 2);
  Store("G", "C", 0, std::string(50, 'c'));
  EXPECT_EQ(Comment("G", "C"), std::string(40, 'c'));
}

// Line ends in names made the written file unreadable; control bytes enter the model as blanks.
TEST_F(Model, ControlBytesEnterTheModelAsBlanks) {
  // The explicit lengths carry the NUL inside the program name; built from a plain literal, the
  // string would end after "K". Two control bytes in a row become two blanks, hence "line  end",
  // while those at the end are trimmed away.
  Store(std::string("Dr\nums", 6), std::string("K\0ck\r", 5), 0, "line\r\nend\t");
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Dr ums"}));
  EXPECT_EQ(Programs("Dr ums"), (std::vector<std::string>{"K ck"}));
  EXPECT_EQ(Comment("Dr ums", "K ck"), "line  end");
  EXPECT_EQ(RenameProgram("Dr ums", "K ck", "Sn\x01re"), 0);
  EXPECT_EQ(SetProgramComment("Dr ums", "Sn re", "a\x1f b"), 0);
  // Neither argument is the stored spelling, but "\n" and "\x02" both turn into the blank that the
  // stored names have at those places.
  EXPECT_EQ(Comment("Dr\nums", "Sn\x02re"), "a  b");
  ASSERT_EQ(EnsureGroup("\x7f\xe9\x80"), 0);  // bytes above the controls stay as they are
  EXPECT_NE(FindGroup("\x7f\xe9\x80"), nullptr);
}

// "Lead\x1f" was stored as "Lead " beside "Lead"; the file reader trimmed it, so on reload it
// replaced the real "Lead" and one program was lost. Every path now takes one stored form.
TEST_F(Model, NamesThatDifferInBlanksAndControlsOnlyAreOneProgram) {
  Store("Keys", "Lead", 1);
  Store(" Keys ", "Lead\x1f", 2);
  Store("Keys\t", "Lead ", 3, "third\n");
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Keys"}));
  EXPECT_EQ(Programs("Keys"), (std::vector<std::string>{"Lead"}));
  EXPECT_EQ(FirstByte("\tKeys", "Lead\r"), 3);
  EXPECT_EQ(Comment("Keys", "Lead"), "third");

  Store("Keys", "Pad", 4);
  // The renamed entry survives and the former "Lead" goes, so the byte read below is 4 and not 3.
  EXPECT_EQ(RenameProgram("Keys", "Pad\t", "Lead  "), 0);  // onto the holder of the name
  EXPECT_EQ(Programs("Keys"), (std::vector<std::string>{"Lead"}));
  EXPECT_EQ(FirstByte("Keys", "Lead"), 4);
  EXPECT_EQ(RenameProgram("Keys", "Lead", "Lead\x1f"), 0);  // the same name: nothing happens
  EXPECT_EQ(Programs("Keys"), (std::vector<std::string>{"Lead"}));

  EXPECT_EQ(SetProgramComment(" Keys", "Lead ", "note \x01 "), 0);
  EXPECT_EQ(Comment("Keys", "Lead"), "note");
  EXPECT_EQ(EnsureGroup("  Keys\x7f"), 0);  // 0x7F is no control byte: a new group
  // The control byte becomes a leading blank, which group names lose, so this finds "Keys" and
  // adds nothing.
  EXPECT_EQ(EnsureGroup("\x01Keys"), 0);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Keys", "Keys\x7f"}));
  EXPECT_EQ(ProgramExists("Keys\n", "Lead\n"), 1);
  EXPECT_EQ(DeleteProgram("Keys ", " Lead"), -1);  // leading blanks of program names count
  EXPECT_EQ(DeleteProgram("Keys ", "Lead "), 0);
  EXPECT_EQ(LibraryProgramCount(), 0);
}

TEST(StoredText, ControlBytesBecomeBlanksThenBlanksAreTrimmed) {
  // Exactly as long as a group name may be. With three blanks in front and a "Q" behind, it comes
  // back whole, so leading blanks go before the cut; cutting first would leave three blanks and
  // "ABCDEFGHIJKLM".
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  // The trailing trim has to follow the cut: in "ABCDEFGHI\tJ" the tab is the tenth character, so
  // cutting at ten leaves a blank at the end and the result has nine. The literal before "Dr\nums"
  // is split because "D" is a hex digit and would otherwise be read as part of the "\x02" escape.
  struct Case {
    TextKind kind;
    std::string text, stored;
  } cases[] = {
      {TextKind::ProgramName, "Lead\x1f", "Lead"},
      {TextKind::ProgramName, "Pad   ", "Pad"},
      {TextKind::ProgramName, "  Pad", "  Pad"},  // leading blanks of a program name stay, as in the file
      {TextKind::ProgramName, std::string("K\0ck\r", 5), "K ck"},
      {TextKind::ProgramName, "ABCDEFGHI\tJ", "ABCDEFGHI"},  // the cut leaves a blank at the end
      {TextKind::ProgramName, "Strings 1234", "Strings 12"},
      {TextKind::ProgramName, "\t\n ", ""},
      {TextKind::ProgramName, "Bass", "Bass"},
      {TextKind::GroupName, "\t Drums \r\n", "Drums"},
      {TextKind::GroupName, "\x01\x02" "Dr\nums", "Dr ums"},
      {TextKind::GroupName, "   " + sixteen + "Q", sixteen},  // leading blanks do not take room
      {TextKind::GroupName, "Group name longer than 16", "Group name longe"},
      {TextKind::GroupName, "\x7f\xe9\x80", "\x7f\xe9\x80"},  // bytes above the controls stay
      {TextKind::Comment, "line\r\nend\t", "line  end"},
      {TextKind::Comment, "  two  ", "  two"},
      {TextKind::Comment, std::string(50, 'c'), std::string(40, 'c')},
      {TextKind::Comment, std::string(39, 'c') + "\x1f" + "d", std::string(39, 'c')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredText(c.kind, c.text), c.stored) << c.text;
    // The stored form must map to itself. Otherwise a name taken from the model and passed back
    // in, or written to a file and read again, could miss its own entry.
    EXPECT_EQ(StoredText(c.kind, c.stored), c.stored) << c.text << ": not its own stored form";
  }
}

TEST_F(Model, RenameKeepsPlaceParamsAndCommentAndReplacesAHolderOfTheNewName) {
  Store("G", "A", 1, "was A");
  Store("G", "B", 2);
  Store("G", "C", 3);
  EXPECT_EQ(RenameProgram("G", "A", "Z"), 0);
  EXPECT_EQ(Programs("G"), (std::vector<std::string>{"Z", "B", "C"}));
  // "Z" is first and "C" third. The renamed entry stays first and the old "C" disappears, giving
  // "C", "B" with the byte and comment that came in with "A".
  EXPECT_EQ(RenameProgram("G", "Z", "C"), 0);
  EXPECT_EQ(Programs("G"), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(FirstByte("G", "C"), 1);
  EXPECT_EQ(Comment("G", "C"), "was A");
  EXPECT_EQ(LibraryProgramCount(), 2);
  EXPECT_EQ(RenameProgram("G", "missing", "X"), -1);
  EXPECT_EQ(RenameProgram("H", "C", "X"), -1);
}

TEST_F(Model, MissingNamesChangeNothing) {
  Store("G", "P");
  EXPECT_EQ(FindGroup("H"), nullptr);
  EXPECT_EQ(DeleteGroup("H"), -1);
  EXPECT_EQ(GroupProgramCount("H"), -1);
  EXPECT_EQ(ProgramExists("G", "Q"), 0);
  // A missing group is a plain "no" here, not the -1 that other calls give for it.
  EXPECT_EQ(ProgramExists("H", "P"), 0);
  EXPECT_EQ(ProgramExists("G", "P"), 1);
  EXPECT_EQ(SetProgramComment("G", "Q", "x"), -1);
  EXPECT_EQ(GetProgramComment("G", "Q"), nullptr);
  EXPECT_EQ(GetProgramParams("H", "P"), nullptr);
  EXPECT_EQ(FirstProgram("H"), -1);
  EXPECT_EQ(NextProgram(), nullptr);
  EXPECT_EQ(LibraryProgramCount(), 1);
}

TEST_F(Model, DeleteGroupRemovesItsProgramsFromTheCount) {
  Store("A", "1");
  Store("B", "1");
  Store("B", "2");
  // Both groups hold a program called "1"; the one in "A" must survive, so the count drops from
  // three to one.
  EXPECT_EQ(DeleteGroup("B"), 0);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(LibraryProgramCount(), 1);
  EXPECT_EQ(LibraryGroupCount(), 1);
}

TEST_F(Model, CursorsRunNestedAndIndependently) {
  Store("A", "1");
  Store("A", "2");
  Store("B", "3");
  std::vector<std::string> seen;
  // Uses the cursors directly, since Groups() would run the shared group cursor to its end before
  // the loop body could use it.
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) {
    // Restarts the program cursor for this group without touching the group cursor, which is what
    // lets the two loops nest.
    ASSERT_EQ(FirstProgram(g->name), 0);
    while (const LibraryEntry* e = NextProgram()) seen.push_back(g->name + "/" + e->name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A/1", "A/2", "B/3"}));
  // A finished cursor keeps giving null and does not wrap round to the first group.
  EXPECT_EQ(NextGroup(), nullptr);
}

// ClearLibrary wiped the file name and flags that only the file commands should set.
TEST_F(Model, ClearLibraryEmptiesTheLibraryButKeepsTheFileState) {
  Library.isOpen = true;
  Library.isChanged = true;
  Library.fileName = "/music/SOUNDS.5RW";
  Library.hasFileName = true;
  Store("A", "1");
  Store("B", "2");
  // Leaves both cursors standing on content that ClearLibrary is about to remove. They must give
  // null afterwards, even before the next FirstGroup, and not lead to deleted entries.
  FirstGroup();
  ASSERT_EQ(FirstProgram("A"), 0);
  ClearLibrary();
  EXPECT_EQ(LibraryGroupCount(), 0);
  EXPECT_EQ(LibraryProgramCount(), 0);
  EXPECT_EQ(NextGroup(), nullptr);
  EXPECT_EQ(NextProgram(), nullptr);
  FirstGroup();
  EXPECT_EQ(NextGroup(), nullptr);
  EXPECT_TRUE(Library.isOpen);
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(Library.fileName, "/music/SOUNDS.5RW");
  EXPECT_TRUE(Library.hasFileName);
}

// Counts were 16-bit and wrapped negative past 32767 programs.
TEST_F(Model, CountsGoPast32767) {
  ProgramParams p = Params(0);
  for (int i = 0; i < 40000; ++i) {
    std::string name = std::to_string(i);
    // Integer division puts 1000 programs into each of the groups "G0" to "G39", so both totals
    // can be checked exactly.
    ASSERT_EQ(StoreProgram("G" + std::to_string(i / 1000), name, p.data(), ""), 0);
  }
  EXPECT_EQ(LibraryProgramCount(), 40000);
  EXPECT_EQ(LibraryGroupCount(), 40);
}

// Checks the raw text, not its stored form: a single blank passes although it would be stored as
// an empty name, and "\xe9" is refused although the model keeps such bytes when they are stored.
TEST(NameRules, IsValidName) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", false}, {"a\tb", false}, {"caf\xe9", false}, {" ", true},
      {"x ", true}, {"\x7f", true},  {"\x1f", false},   {"Lead 1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidName(c.text), c.valid) << c.text;
}

// The trims remove spaces and stop at a tab, so "a\t " keeps its tab. Control bytes therefore have
// to be turned into blanks before trimming if they are to go too.
TEST(NameRules, Trimming) {
  struct Case {
    std::string text, trailing, leading;
  } cases[] = {
      {"  Pad  ", "  Pad", "Pad  "}, {"   ", "", ""}, {"", "", ""}, {"a\t ", "a\t", "a\t "},
  };
  for (const Case& c : cases) {
    // Both functions change their argument in place, so each gets its own copy of the text.
    std::string t = c.text, l = c.text;
    TrimTrailingSpaces(t);
    TrimLeadingSpaces(l);
    EXPECT_EQ(t, c.trailing) << c.text;
    EXPECT_EQ(l, c.leading) << c.text;
  }
}

// The result is ten bytes, padded with blanks or cut. Order matters for bytes above 0x7F: 0xC1
// becomes 0x41, "A", and 0x80 becomes 0x00, which is then blanked. Blanking first would let the
// 0x80 through and leave a zero byte in the name.
TEST(NameRules, NameForSynth) {
  struct Case {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"Pad", "Pad       "},
      {"a\x09z", "a z       "},
      {"Strings 1234", "Strings 12"},
      {"\xc1\x80x", "A x       "},  // bit 7 cleared, then controls blanked
  };
  for (const Case& c : cases) {
    auto bytes = NameForSynth(c.name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
  }
}

TEST(NameRules, NameFromSynth) {
  // The bytes carry no terminator: the length is fixed at ten and the padding is trimmed. The
  // second array shows that a name filling all ten places is read whole.
  const std::uint8_t strings[10] = {'S', 't', 'r', 'i', 'n', 'g', 's', ' ', ' ', ' '};
  EXPECT_EQ(NameFromSynth(strings), "Strings");
  const std::uint8_t full[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
  EXPECT_EQ(NameFromSynth(full), "ABCDEFGHIJ");
}

// --- Renaming groups and moving a program to the tail

TEST_F(Model, RenameGroupKeepsItsPlaceAndProgramsAndRefusesATakenName) {
  Store("A", "x");
  Store("B", "y", 2, "kept");
  Store("C", "z");
  // The rows run in order on one library, each starting from the groups the row before left, so
  // reordering them changes what they test. Unlike RenameProgram, which replaces the holder of the
  // new name, RenameGroup fails and leaves both groups alone.
  struct Case {
    const char* from;
    const char* to;
    int result;
    std::vector<std::string> groups;
  } cases[] = {
      {"B", " Bee ", 0, {"A", "Bee", "C"}},  // stored trimmed, in its place
      {"Bee", "Bee", 0, {"A", "Bee", "C"}},  // its own name: nothing
      {"Bee", "bee", 0, {"A", "bee", "C"}},  // case counts
      {"bee", "C", -1, {"A", "bee", "C"}},   // taken
      {"missing", "D", -1, {"A", "bee", "C"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenameGroup(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(Groups(), c.groups) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(FindGroup("B"), nullptr);
  EXPECT_EQ(Programs("bee"), std::vector<std::string>{"y"});
  EXPECT_EQ(Comment("bee", "y"), "kept");
  EXPECT_EQ(LibraryGroupCount(), 3);
  EXPECT_EQ(LibraryProgramCount(), 3);
}

TEST_F(Model, MoveProgramToTailReordersWithoutMakingAnything) {
  Store("G", "a", 1, "first");
  Store("G", "b", 2);
  Store("G", "c", 3);
  // With no creations left, success shows that the existing entry is moved rather than copied and
  // deleted.
  LibraryCreationBudget = 0;  // nothing may be made: the move needs nothing
  EXPECT_EQ(MoveProgramToTail("G", "a"), 0);
  LibraryCreationBudget = -1;
  EXPECT_EQ(Programs("G"), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(Comment("G", "a"), "first");
  EXPECT_EQ(MoveProgramToTail("G", "missing"), -1);
  EXPECT_EQ(MoveProgramToTail("missing", "a"), -1);
  Store("G", "a", 9);  // still found through the index, replaced in place
  EXPECT_EQ(Programs("G"), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(FirstByte("G", "a"), 9);
}

TEST_F(Model, ASpentCreationBudgetFailsAsAFullMemoryDoes) {
  // Making the group uses up the one creation, so its program fails. The store is not undone as a
  // whole: the new group stays behind, empty.
  LibraryCreationBudget = 1;
  ProgramParams p = Params(1);
  EXPECT_EQ(StoreProgram("New", "x", p.data(), ""), -1) << "the group is made, its program not";
  EXPECT_EQ(Groups(), std::vector<std::string>{"New"});
  EXPECT_EQ(EnsureGroup("Other"), -1);
  // The group exists now, so this fails on the program alone. Failed attempts also must not count
  // the budget down from 0 to -1, which would lift the limit.
  EXPECT_EQ(StoreProgram("New", "x", p.data(), ""), -1);
  LibraryCreationBudget = -1;
  EXPECT_EQ(LibraryProgramCount(), 0);
  EXPECT_EQ(StoreProgram("New", "x", p.data(), ""), 0);
}

}  // namespace

// The nodes of the lists and indexes come from pools of blocks: programs deleted, stored again and
// deleted with their groups, interleaved, must each keep their own bytes.
TEST(ModelPools, ProgramsStoredAndDeletedInTurnKeepTheirOwnBytes) {
  // This test has no fixture, so it empties the library itself, here and at its end.
  ClearLibrary();
  auto params = [](int i) {
    ProgramParams p{};
    // Multiplying by 7 gives two programs different bytes at every place unless their numbers
    // differ by a multiple of 256, so entries that share or overwrite memory show up in the
    // comparison.
    for (int k = 0; k < kParamBytes; ++k) p[k] = static_cast<std::uint8_t>(i * 7 + k);
    return p;
  };
  auto name = [](int i) { return "P" + std::to_string(i); };
  // Group, name, bytes and comment all follow from the number, so the check below can work out
  // what it expects without keeping a list.
  auto group = [](int i) { return "G" + std::to_string(i % 37); };
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(StoreProgram(group(i), name(i), params(i).data(), name(i)), 0);
  // Removes every second program, leaving gaps among the survivors before 2000 more are stored.
  for (int i = 0; i < 5000; i += 2) ASSERT_EQ(DeleteProgram(group(i), name(i)), 0);
  for (int i = 5000; i < 7000; ++i) ASSERT_EQ(StoreProgram(group(i), name(i), params(i).data(), name(i)), 0);
  ASSERT_EQ(DeleteGroup(group(3)), 0);
  for (int i = 1; i < 7000; ++i) {
    // Program 42 went with the even ones and 40 with group "G3" (40 % 37 is 3). Program 5002 is
    // even too, but was stored after that deletion and sits in "G7", so it must be there.
    bool gone = (i < 5000 && i % 2 == 0) || i % 37 == 3;
    const std::uint8_t* stored = GetProgramParams(group(i), name(i));
    // Has to come before the comparisons: it stops the test if a program that should exist gave
    // null, which memcmp would then read.
    ASSERT_EQ(stored == nullptr, gone) << i;
    if (!gone) {
      ASSERT_EQ(std::memcmp(stored, params(i).data(), kParamBytes), 0) << i;
      ASSERT_EQ(*GetProgramComment(group(i), name(i)), name(i)) << i;
    }
  }
  ClearLibrary();
  EXPECT_EQ(LibraryProgramCount(), 0);
}

namespace {

// Each case: the programs already in group "G", the name and mark asked for, the name handed out.
TEST_F(Model, FreeProgramNamesPutTheSlotBehindATakenNameWithinTenCharacters) {
  // A taken name is shortened until a blank and the mark fit into ten characters: "Strings 12"
  // keeps seven and becomes "Strings A5". If that is taken as well, a number replaces the end:
  // "Piano A17" keeps eight characters and becomes "Piano A1#2". An empty name starts from the
  // mark alone.
  struct Case {
    std::vector<std::string> taken;
    const char *name, *mark, *expected;
  } cases[] = {
      {{}, "Piano", "A17", "Piano"},
      {{"Piano"}, "Piano", "A17", "Piano A17"},
      {{"Piano A00"}, "Piano A00", "A50", "Piano A50"},
      {{"Strings 12"}, "Strings 12", "A5", "Strings A5"},
      {{"Piano", "Piano A17"}, "Piano", "A17", "Piano A1#2"},
      {{"Piano", "Piano A17", "Piano A1#2"}, "Piano", "A17", "Piano A1#3"},
      {{}, "", "A7", "A7"},
      {{}, "Pad  \x01", "A3", "Pad"},
      {{"A7"}, "", "A7", "A7#2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The cases share one fixture, so names left by the previous case would count as taken.
    ClearLibrary();
    for (const std::string& name : c.taken) Store("G", name);
    std::string got = FreeProgramName("G", c.name, c.mark);
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(got.size(), 10u);
    EXPECT_EQ(ProgramExists("G", got), 0);
  }
}

TEST_F(Model, AFreeProgramNameIsFoundInAFullGroup) {
  for (int n = 0; n < 300; ++n) {
    // The first call finds no group "G" at all and still has to give a name. Later the numbers
    // grow: "Same A1#99" already fills ten characters, so three digits must cut further into the
    // front.
    std::string name = FreeProgramName("G", "Same", "A1");
    ASSERT_EQ(ProgramExists("G", name), 0) << n;
    Store("G", name);
  }
  EXPECT_EQ(GroupProgramCount("G"), 300);
}

TEST_F(Model, FreeGroupNamesNumberATakenNameWithinSixteenCharacters) {
  // The number follows without a blank. "Backup A10-A41" has 14 characters, so "#2" just fits;
  // "Bank 2024-05-01" has 15 and loses its last one to make room.
  struct Case {
    std::vector<std::string> taken;
    const char *base, *expected;
  } cases[] = {
      {{}, "Backup A10-A41", "Backup A10-A41"},
      {{"Backup A10-A41"}, "Backup A10-A41", "Backup A10-A41#2"},
      {{"Bank 2024-05-01"}, "Bank 2024-05-01", "Bank 2024-05-0#2"},
      {{"Backup A0-A9", "Backup A0-A9#2"}, "Backup A0-A9", "Backup A0-A9#3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ClearLibrary();
    for (const std::string& group : c.taken) EnsureGroup(group);
    std::string got = FreeGroupName(c.base);
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(got.size(), 16u);
    EXPECT_EQ(FindGroup(got), nullptr);
  }
}

}  // namespace
