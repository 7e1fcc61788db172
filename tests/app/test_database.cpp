// The Database dialog end to end on the headless platform: its lists and buttons, the comment
// field, and every operation with the names users type (blanks at the ends, case variants, full
// length and beyond).
#include <functional>

#include "librarian_fixture.h"

namespace {

// Against the emulator: the operations run with the real synthesizer link, so a box it raised
// would fail the test.
class DatabaseTest : public LibrarianEmulatorTest {
 protected:
  // Runs the Database command with script acting in the dialog, then leaves it with Exit.
  void RunDatabase(const std::function<void(Window)>& script) {
    // The script is registered first, because Choose returns only after the dialog has closed.
    // That also makes the capture by reference valid. A script may close the dialog itself, hence
    // the IsWindow test before Exit is pressed.
    HeadlessOnDialog("DBMisc", [&](Window w) {
      script(w);
      if (IsWindow(w)) HeadlessPress(w, IDOK);
    });
    Choose(kMenuDatabase);
  }
  // Runs one operation button on a chosen group (and program, unless empty).
  void Operate(const std::string& group, const std::string& program, int button) {
    RunDatabase([&](Window w) {
      // The group goes first, since the program list shows the programs of the chosen group. With
      // both names empty nothing is picked, which the merge into an empty library needs.
      if (!group.empty()) {
        // A failed ASSERT leaves only this lambda. RunDatabase then still presses Exit, so the
        // dialog does not stay open.
        ASSERT_EQ(HeadlessPickText(w, kIdDbGroupList, group), 0) << group;
      }
      if (!program.empty()) {
        ASSERT_EQ(HeadlessPickText(w, kIdDbProgramList, program), 0) << program;
      }
      ASSERT_EQ(HeadlessPress(w, button), 0) << button;
    });
  }
  // The next dialog named name: what its field id opened with goes to shown, then text is typed
  // and OK pressed (null: Cancel).
  void Answer(const char* name, int id, std::vector<std::string>& shown, const char* text) {
    // The vector is captured by reference and the text as a bare pointer, so both must last until
    // the dialog comes up. Several answers for one dialog name can be registered ahead, as the
    // rename cases do for a refused name.
    HeadlessOnDialog(name, [id, &shown, text](Window w) {
      // Read before anything is typed, so this is the text the program itself put in the field.
      shown.push_back(GetControlText(w, id));
      if (text) HeadlessType(w, id, text);
      HeadlessPress(w, text ? IDOK : IDCANCEL);
    });
  }
  void AnswerInput(const char* text) { Answer("Input", kIdInputText, inputsShown, text); }
  void AnswerGroup(const char* text) { Answer("GetGroup", kIdGroupCombo, groupsShown, text); }
  std::vector<std::string> inputsShown, groupsShown;
};

std::string CommentOf(const std::string& group, const std::string& name) {
  const std::string* c = GetProgramComment(group, name);
  // The marker tells a program that is not there from one with an empty comment.
  return c ? *c : "<missing>";
}

ProgramParams ParamsOf(const std::string& group, const std::string& name) {
  // A program that is not found gives all zeros, so a comparison fails with a readable difference
  // and no null pointer is read.
  ProgramParams p{};
  if (const std::uint8_t* b = GetProgramParams(group, name)) std::copy(b, b + kParamBytes, p.begin());
  return p;
}

// --- Lists and buttons

TEST_F(DatabaseTest, ButtonsFollowWhatIsChosenAndNoRowPickedIsNothingChosen) {
  // The two groups differ only in case and hold a program of the same name. A lookup that ignored
  // case could bring up "soft" where "other case" is expected.
  Store("Pads", "Warm", 1, "soft");
  Store("pads", "Warm", 2, "other case");
  dialogGroup = "Pads";  // left by an earlier dialog: the fresh dialog picks nothing all the same
  constexpr int kProgramOnly[] = {kIdDbComment, kIdDbRenameProgram, kIdDbMoveProgram, kIdDbDeleteProgram};
  constexpr int kGroupOnly[] = {kIdDbRenameGroup, kIdDbDeleteGroup};
  constexpr int kAlways[] = {kIdDbNewGroup, kIdDbMerge, IDOK};
  auto expect = [&](Window w, bool group, bool program, const char* step) {
    for (int id : kProgramOnly) EXPECT_EQ(IsControlEnabled(w, id), program) << step << " " << id;
    for (int id : kGroupOnly) EXPECT_EQ(IsControlEnabled(w, id), group) << step << " " << id;
    for (int id : kAlways) EXPECT_TRUE(IsControlEnabled(w, id)) << step << " " << id;
  };
  RunDatabase([&](Window w) {
    EXPECT_EQ(Rows(w, kIdDbGroupList), (std::vector<std::string>{"Pads", "pads"}));
    EXPECT_EQ(ListGetSelection(w, kIdDbGroupList), -1);
    expect(w, false, false, "start");
    HeadlessPickText(w, kIdDbGroupList, "pads");
    expect(w, true, false, "group");
    HeadlessPickText(w, kIdDbProgramList, "Warm");
    expect(w, true, true, "program");
    EXPECT_EQ(GetControlText(w, kIdDbComment), "other case") << "the exact group's program, not its case variant's";
    // Row -1 takes the selection away. The comment field has to empty with it, or it would show
    // the words of a program that is no longer chosen.
    HeadlessPick(w, kIdDbProgramList, -1);
    expect(w, true, false, "program taken away");
    EXPECT_EQ(GetControlText(w, kIdDbComment), "");
    HeadlessPickText(w, kIdDbProgramList, "Warm");
    // Without a group there is nothing to list, so the program list empties and both sets of
    // buttons go off together.
    HeadlessPick(w, kIdDbGroupList, -1);
    expect(w, false, false, "group taken away");
    EXPECT_EQ(ListCount(w, kIdDbProgramList), 0);
  });
}

TEST_F(DatabaseTest, APickSoundsAndClosingSendsTheCurrentPatchBack) {
  LibrarySynth.sendPatch = RecordSend;  // every send counted  Store("Pads", "Warm", 1);
  Store("Pads", "Cold", 2);
  // The value 50 differs from the parameters of the stored program, so the last entry in g_sent
  // shows clearly whether the current patch went back.
  SetCurrentPatch("Pads", "Warm", 50);
  RunDatabase([&](Window w) {
    HeadlessPickText(w, kIdDbGroupList, "Pads");
    HeadlessPickText(w, kIdDbProgramList, "Warm");
    HeadlessPickText(w, kIdDbProgramList, "Cold");
    HeadlessPump();
  });
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].params, Params(2)) << "the pick the user rested on";
  // Regression: the edit buffer kept the last program listened to, so the editor's later single
  // changes reached a sound other than the one it showed.
  EXPECT_EQ(g_sent[1].params, Params(50));
}

// --- Rename a program

struct RenameCase {
  const char* name;
  std::vector<const char*> typed;  // one per Input dialog
  // Answers to the message boxes in the order they come up. Their number is also the number of
  // boxes expected.
  std::vector<int> answers;
  std::vector<std::string> programs;  // the group's programs afterwards, in list order
  std::string heldByFirst;            // the name under which A's parameters are found
  bool changed;
};

TEST_F(DatabaseTest, RenameTakesTrimmedNamesAndLeavesItsOwnNameAlone) {
  const RenameCase cases[] = {
      {"new_name", {"C"}, {}, {"C", "B"}, "C", true},
      {"onto_another_yes", {"B"}, {IDYES}, {"B"}, "B", true},
      {"onto_another_no", {"B"}, {IDNO}, {"A", "B"}, "A", false},
      // Regression: renaming to its own name asked to overwrite it and marked the library changed.
      {"own_name", {"A"}, {}, {"A", "B"}, "A", false},
      {"own_name_with_trailing_blanks", {"A   "}, {}, {"A", "B"}, "A", false},
      {"case_variant_is_a_new_name", {"a"}, {}, {"a", "B"}, "a", true},
      {"leading_blank_kept", {" A"}, {}, {" A", "B"}, " A", true},
      {"full_length_and_beyond_cut", {"0123456789XYZ"}, {}, {"0123456789", "B"}, "0123456789", true},
      {"blank_is_refused_and_asked_again", {"   ", "D"}, {IDOK}, {"D", "B"}, "D", true},
      {"cancelled", {nullptr}, {}, {"A", "B"}, "A", false},
  };
  for (const RenameCase& c : cases) {
    ClearLibrary();
    // Cleared before the programs are stored, so the cases that expect no change also rely on
    // Store leaving this flag alone.
    Library.isChanged = false;
    Store("G", "A", 1, "comment of A");
    Store("G", "B", 2);
    inputsShown.clear();
    // One answer per Input dialog, in order. The blank case needs two, because the dialog comes
    // back after the refusal; a null text cancels.
    for (const char* t : c.typed) AnswerInput(t);
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    Operate("G", "A", kIdDbRenameProgram);
    EXPECT_EQ(ProgramsOf("G"), c.programs) << c.name;
    // Params(1) marks what was A's data and Params(2) B's. In "onto_another_yes" the surviving B
    // must therefore carry 1, which shows that A's data replaced B's and that more than a name was
    // changed.
    EXPECT_EQ(ParamsOf("G", c.heldByFirst), Params(1)) << c.name;
    EXPECT_EQ(CommentOf("G", c.heldByFirst), "comment of A") << c.name;
    EXPECT_EQ(Library.isChanged, c.changed) << c.name;
    // Catches a question too many as well as one that is missing, for instance an overwrite
    // question when the name stays the same.
    EXPECT_EQ(boxes.calls.size(), c.answers.size()) << c.name;
    // An ASSERT, because the lines below index into this vector.
    ASSERT_EQ(inputsShown.size(), c.typed.size()) << c.name;
    EXPECT_EQ(inputsShown[0], "A") << c.name;
    // Two typed texts mean that the first was refused. The second dialog opens with the rejected
    // text so that the user can correct it.
    if (c.typed.size() > 1) {
      EXPECT_EQ(inputsShown[1], c.typed[0]) << "asked again with the rejected text";
      EXPECT_EQ(boxes.calls[0].text, "This string is not valid.");
      EXPECT_EQ(boxes.calls[0].title, "Quavelle");
    }
    // Answers together with a single typed text mean the overwrite question. The blank case also
    // has an answer, but that one belongs to the refusal box.
    if (!c.answers.empty() && c.typed.size() == 1) {
      EXPECT_EQ(boxes.calls[0].text, "Program 'B' already exists in group 'G'. Do you want to overwrite it?");
      EXPECT_EQ(boxes.calls[0].title, "Quavelle - Database");
      // MB_DEFBUTTON2 makes No the default, so pressing Enter without thought does not overwrite a
      // program.
      EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    }
  }
}

// --- Move a program

struct MoveCase {
  const char* name;
  const char* destination;
  std::vector<int> answers;
  std::vector<std::string> groups;      // afterwards, in list order
  std::vector<std::string> source;      // programs of "G1"
  std::vector<std::string> target;      // programs of the destination
  // The name the destination is stored under, which can differ from the typed one: "  G2 " becomes
  // "G2", and 19 letters are cut to 16. When nothing moves it is the source group.
  std::string targetName;
  bool changed;
};

TEST_F(DatabaseTest, MoveStoresFirstAndKeepsTheReappendInItsOwnGroup) {
  const MoveCase cases[] = {
      {"into_another_group", "G2", {}, {"G1", "G2"}, {"B"}, {"C", "A"}, "G2", true},
      {"into_a_new_group", "New", {}, {"G1", "G2", "New"}, {"B"}, {"A"}, "New", true},
      {"into_a_case_variant", "g1", {}, {"G1", "G2", "g1"}, {"B"}, {"A"}, "g1", true},
      {"blanks_at_the_ends", "  G2 ", {}, {"G1", "G2"}, {"B"}, {"C", "A"}, "G2", true},
      {"full_length_and_beyond_cut", "ABCDEFGHIJKLMNOPQRS", {}, {"G1", "G2", "ABCDEFGHIJKLMNOP"}, {"B"}, {"A"},
       "ABCDEFGHIJKLMNOP", true},
      {"own_group_yes_goes_to_the_tail", "G1", {IDYES}, {"G1", "G2"}, {"B", "A"}, {"B", "A"}, "G1", true},
      {"own_group_no", "G1", {IDNO}, {"G1", "G2"}, {"A", "B"}, {"A", "B"}, "G1", false},
      {"cancelled", nullptr, {}, {"G1", "G2"}, {"A", "B"}, {"A", "B"}, "G1", false},
  };
  for (const MoveCase& c : cases) {
    ClearLibrary();
    Library.isChanged = false;
    Store("G1", "A", 1, "moving");
    Store("G1", "B", 2);
    Store("G2", "C", 3);
    groupsShown.clear();
    AnswerGroup(c.destination);
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    Operate("G1", "A", kIdDbMoveProgram);
    // The dialog offers the program's present group at first, whatever is typed afterwards.
    EXPECT_EQ(groupsShown, std::vector<std::string>{"G1"}) << c.name;
    EXPECT_EQ(GroupsInOrder(), c.groups) << c.name;
    EXPECT_EQ(ProgramsOf("G1"), c.source) << c.name;
    // A moved program goes to the end of its new group: G2 held C and then lists C, A. Moving into
    // its own group likewise turns A, B into B, A.
    EXPECT_EQ(ProgramsOf(c.targetName), c.target) << c.name;
    // In the cases where nothing moves, the target is G1, so this checks that A is still whole
    // where it was.
    EXPECT_EQ(ParamsOf(c.targetName, "A"), Params(1)) << c.name;
    EXPECT_EQ(CommentOf(c.targetName, "A"), "moving") << c.name;
    EXPECT_EQ(Library.isChanged, c.changed) << c.name;
    EXPECT_EQ(boxes.calls.size(), c.answers.size()) << c.name;
  }
}

TEST_F(DatabaseTest, MoveOntoASameNamedProgramAsksAndReplacesItInPlace) {
  Store("G1", "A", 1, "from G1");
  // The program to be replaced stands between two others, so the order afterwards shows whether
  // the new one took its place or went to the end.
  Store("G2", "X", 2);
  Store("G2", "A", 3, "old");
  Store("G2", "Y", 4);
  AnswerGroup("G2");
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  Operate("G1", "A", kIdDbMoveProgram);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Program 'A' already exists in group 'G2'. Do you want to overwrite it?"});
  // The replaced program keeps its position. An append would give X, Y, A.
  EXPECT_EQ(ProgramsOf("G2"), (std::vector<std::string>{"X", "A", "Y"}));
  EXPECT_EQ(ParamsOf("G2", "A"), Params(1));
  EXPECT_EQ(CommentOf("G2", "A"), "from G1");
  EXPECT_EQ(ProgramsOf("G1"), std::vector<std::string>{});
}

// Regression: Move deleted the program before storing its copy, so a store that failed lost it.
TEST_F(DatabaseTest, MoveThatCannotStoreSaysSoAndKeepsTheProgram) {
  Store("G1", "A", 1, "keep me");
  AnswerGroup("Elsewhere");
  MessageBoxScript boxes;
  // The budget covers one creation. Making the group "Elsewhere" uses it up, and storing the
  // program then fails, which is the point where the move has to back out.
  LibraryCreationBudget = 1;  // the group can be made, the program not
  Operate("G1", "A", kIdDbMoveProgram);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Database");
  // The 52 characters end inside the group name, after "'Els", so the rest of the message is not
  // compared.
  EXPECT_EQ(boxes.calls[0].text.substr(0, 52), "Not enough memory to store program 'A' in group 'Els");
  EXPECT_EQ(ProgramsOf("G1"), std::vector<std::string>{"A"});
  EXPECT_EQ(CommentOf("G1", "A"), "keep me");
  // The group made for the move is gone again. A failed move leaves neither an empty group nor a
  // raised change flag.
  EXPECT_EQ(GroupsInOrder(), std::vector<std::string>{"G1"});
  EXPECT_FALSE(Library.isChanged);
}

// --- Delete

TEST_F(DatabaseTest, DeleteAsksOnceForAProgramAndTwiceForAGroupWithPrograms) {
  // One row per chain of answers. An empty program name makes Operate pick only the group, and the
  // last field counts the programs left in the whole library.
  struct Case {
    const char* name;
    int button;
    const char* program;
    std::vector<int> answers;
    std::vector<std::string> questions;
    std::vector<std::string> groups;
    size_t programs;
  } cases[] = {
      {"program_yes", kIdDbDeleteProgram, "A", {IDYES}, {"Delete program 'A' from group 'Full'?"}, {"Full", "Empty"}, 2},
      {"program_no", kIdDbDeleteProgram, "A", {IDNO}, {"Delete program 'A' from group 'Full'?"}, {"Full", "Empty"}, 3},
      {"group_yes_yes", kIdDbDeleteGroup, "", {IDYES, IDYES},
       {"Delete group 'Full'?", "3 program(s) will be deleted. Are you sure?"}, {"Empty"}, 0},
      {"group_yes_no", kIdDbDeleteGroup, "", {IDYES, IDNO},
       {"Delete group 'Full'?", "3 program(s) will be deleted. Are you sure?"}, {"Full", "Empty"}, 3},
      {"group_no", kIdDbDeleteGroup, "", {IDNO}, {"Delete group 'Full'?"}, {"Full", "Empty"}, 3},
  };
  for (const Case& c : cases) {
    ClearLibrary();
    Library.isChanged = false;
    // These are the only programs in the library, so the library's count is also the count of
    // group "Full".
    for (const char* p : {"A", "B", "C"}) Store("Full", p, 1);
    EnsureGroup("Empty");
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    Operate("Full", c.program, c.button);
    EXPECT_EQ(Texts(boxes), c.questions) << c.name;
    EXPECT_EQ(GroupsInOrder(), c.groups) << c.name;
    EXPECT_EQ(static_cast<size_t>(LibraryProgramCount()), c.programs) << c.name;
    // All three programs still there means that nothing was deleted, so the flag must stay down.
    // With 2 or 0 left it must be up.
    EXPECT_EQ(Library.isChanged, c.programs != 3) << c.name;
  }
  // An empty group goes without a question.
  MessageBoxScript boxes;
  // Goes on with the library the last case left. Each case keeps the group "Empty", and the flag
  // is lowered again so that only this deletion can raise it.
  Library.isChanged = false;
  Operate("Empty", "", kIdDbDeleteGroup);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(FindGroup("Empty"), nullptr);
  EXPECT_TRUE(Library.isChanged);
}

// --- New group

TEST_F(DatabaseTest, NewGroupIsTrimmedAtBothEndsAndNotChosen) {
  Store("Old", "A", 1);
  // Both answers serve a single press of the button: the empty name is refused with a box, and the
  // Input dialog then comes up again for the second.
  AnswerInput("");  // refused
  AnswerInput("  New group  ");
  MessageBoxScript boxes;
  // Starts as true, so the check below also fails if the script never runs.
  bool chosenAfter = true;
  RunDatabase([&](Window w) {
    HeadlessPress(w, kIdDbNewGroup);
    // The dialog shows the groups sorted by name, while GroupsInOrder gives the order they were
    // made in. That is why "New group" comes first here and last there.
    EXPECT_EQ(Rows(w, kIdDbGroupList), (std::vector<std::string>{"New group", "Old"}));
    chosenAfter = ListGetSelection(w, kIdDbGroupList) >= 0;
  });
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"This string is not valid."});
  EXPECT_EQ(GroupsInOrder(), (std::vector<std::string>{"Old", "New group"}));
  EXPECT_FALSE(chosenAfter);
  EXPECT_TRUE(Library.isChanged);
}

// --- Rename or move a group

struct GroupCase {
  const char* name;
  const char* source;
  const char* destination;
  std::vector<int> answers;
  std::vector<std::string> groups;  // afterwards, in list order
  std::vector<std::string> destinationPrograms;
  // The pick follows the programs: to the destination after a complete move, but staying on the
  // source when part of it remains or the dialog is cancelled.
  std::string chosenAfter;          // the group picked in the list afterwards ("" = none)
  bool changed;
};

TEST_F(DatabaseTest, RenameOrMoveAGroup) {
  const GroupCase cases[] = {
      {"with_programs_to_a_new_name", "Full", "Moved", {}, {"Empty", "Other", "Moved"}, {"A", "B"}, "Moved", true},
      {"with_programs_onto_an_existing_group", "Full", "Other", {}, {"Empty", "Other"}, {"X", "A", "B"}, "Other", true},
      {"one_collision_answered_no", "Full", "Clash", {IDNO}, {"Full", "Empty", "Other", "Clash"}, {"B", "A"}, "Full", true},
      // Regression: an empty group was deleted and nothing was made under the new name.
      {"empty_renamed_in_place", "Empty", "Renamed", {}, {"Full", "Renamed", "Other"}, {}, "Renamed", true},
      {"empty_in_case_variant", "Empty", "empty", {}, {"Full", "empty", "Other"}, {}, "empty", true},
      {"empty_onto_an_existing_group", "Empty", "Other", {}, {"Full", "Other"}, {"X"}, "Other", true},
      // Regression: a group renamed to its own name was deleted when it held no program.
      {"empty_to_its_own_name", "Empty", "Empty", {}, {"Full", "Empty", "Other"}, {}, "Empty", false},
      {"full_to_its_own_name_with_blanks", "Full", " Full ", {}, {"Full", "Empty", "Other"}, {"A", "B"}, "Full", false},
      {"cancelled", "Full", nullptr, {}, {"Full", "Empty", "Other"}, {"A", "B"}, "Full", false},
  };
  for (const GroupCase& c : cases) {
    ClearLibrary();
    Library.isChanged = false;
    Store("Full", "A", 1);
    Store("Full", "B", 2);
    EnsureGroup("Empty");
    Store("Other", "X", 3);
    // This case needs a destination that already holds a B. A has no counterpart there and moves,
    // giving B, A in "Clash"; the answer No keeps the other B in "Full". The source therefore
    // survives, and the library still counts as changed.
    if (std::string(c.name) == "one_collision_answered_no") {
      DeleteGroup("Other");
      EnsureGroup("Other");
      Store("Clash", "B", 4);
    }
    AnswerGroup(c.destination);
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    // The mark is neither empty nor a group name, so a script that never ran cannot pass for "no
    // group chosen".
    std::string chosen = "?";
    RunDatabase([&](Window w) {
      HeadlessPickText(w, kIdDbGroupList, c.source);
      HeadlessPress(w, kIdDbRenameGroup);
      // Read while the dialog is still open, right after the operation has refilled the list.
      int row = ListGetSelection(w, kIdDbGroupList);
      chosen = row < 0 ? "" : ListGetText(w, kIdDbGroupList, row);
    });
    EXPECT_EQ(GroupsInOrder(), c.groups) << c.name;
    // The typed name goes through the same trimming and cutting as a stored one, so " Full " is
    // looked up as "Full". A cancelled case has no destination and looks at the source.
    std::string destination = c.destination ? StoredText(TextKind::GroupName, c.destination) : c.source;
    EXPECT_EQ(ProgramsOf(destination), c.destinationPrograms) << c.name;
    EXPECT_EQ(chosen, c.chosenAfter) << c.name;
    EXPECT_EQ(Library.isChanged, c.changed) << c.name;
    EXPECT_EQ(boxes.calls.size(), c.answers.size()) << c.name;
    // A message that counts programs must not show a count of minus one.
    for (const MessageBoxCall& b : boxes.calls) EXPECT_EQ(b.text.find("-1"), std::string::npos) << b.text;
  }
}

// --- The comment field

enum class WayOut { Enter, Escape, CloseBox, Tab, OtherProgram, Operation };

// One way to leave the comment field, the text typed before it, and what must then be stored with
// program A.
struct CommentCase {
  const char* name;
  WayOut way;
  std::string typed;
  std::string stored;  // A's comment afterwards
  bool changed;
};

// Regression: comment edits never marked the library changed, and a comment left with Enter,
// Escape or the close box was dropped.
TEST_F(DatabaseTest, ACommentIsStoredOnEveryWayOutAndMarksTheLibraryChanged) {
  // Forty characters are the full length of a comment. The case that types 44, with "tail" at the
  // end, must store just these 40.
  const std::string full(40, 'z');
  const CommentCase cases[] = {
      {"enter", WayOut::Enter, "new words", "new words", true},
      {"escape", WayOut::Escape, "new words", "new words", true},
      {"close_box", WayOut::CloseBox, "new words", "new words", true},
      {"tab_to_another_control", WayOut::Tab, "new words", "new words", true},
      {"another_program_picked", WayOut::OtherProgram, "new words", "new words", true},
      {"an_operation_pressed", WayOut::Operation, "new words", "new words", true},
      {"same_text_is_no_change", WayOut::Enter, "old words", "old words", false},
      {"same_text_but_trailing_blanks", WayOut::Enter, "old words  ", "old words", false},
      {"full_length_and_beyond", WayOut::Escape, full + "tail", full, true},
      {"emptied", WayOut::CloseBox, "", "", true},
  };
  for (const CommentCase& c : cases) {
    ClearLibrary();
    Library.isChanged = false;
    Store("G", "A", 1, "old words");
    Store("G", "B", 2, "B's words");
    // Cancelling the rename keeps the name A, under which the comment is looked up afterwards. The
    // press alone must have stored the comment.
    if (c.way == WayOut::Operation) AnswerInput(nullptr);  // the operation's Input dialog, cancelled
    HeadlessOnDialog("DBMisc", [&](Window w) {
      HeadlessPickText(w, kIdDbGroupList, "G");
      HeadlessPickText(w, kIdDbProgramList, "A");
      // Typing does not leave the field. The comment is to be stored by the way out chosen in the
      // switch below.
      HeadlessType(w, kIdDbComment, c.typed);
      switch (c.way) {
        case WayOut::Enter: HeadlessKey(w, true); break;
        case WayOut::Escape: HeadlessKey(w, false); break;
        case WayOut::CloseBox: HeadlessClose(w); break;
        case WayOut::Tab: HeadlessNavigate(w, NavKey::Tab); break;
        case WayOut::OtherProgram: HeadlessPickText(w, kIdDbProgramList, "B"); break;
        case WayOut::Operation: HeadlessPress(w, kIdDbRenameProgram); break;
      }
      // Some ways out close the dialog and others leave it open. The open ones still need Exit, or
      // Choose would not return.
      if (IsWindow(w)) {
        if (c.way == WayOut::OtherProgram) {
          // The field has to change over to B's words after A's text was stored. The check on B's
          // comment further down shows that A's text did not land in B.
          EXPECT_EQ(GetControlText(w, kIdDbComment), "B's words") << c.name;
        }
        HeadlessPress(w, IDOK);
      }
    });
    Choose(kMenuDatabase);
    EXPECT_FALSE(HeadlessFindDialog("DBMisc")) << c.name;
    EXPECT_EQ(CommentOf("G", "A"), c.stored) << c.name;
    EXPECT_EQ(CommentOf("G", "B"), "B's words") << c.name;
    // In the case with trailing blanks, "old words  " is stored as "old words". That equals the
    // old comment, so it does not count as a change.
    EXPECT_EQ(Library.isChanged, c.changed) << c.name;
  }
}

// --- Merge File

TEST_F(DatabaseTest, MergeAsksThenAddsAFileReplacingSameNamedPrograms) {
  // This first library only serves to write the file. It is then cleared, and the library that
  // receives the merge is built with other parameters and comments, so each program's origin can
  // be told afterwards.
  Store("Pads", "Warm", 10, "theirs");
  Store("pads", "Warm", 11, "case variant");
  Store("Keys", "Piano", 12);
  ASSERT_EQ(SaveLibraryFile(0, Path("other.5RW"), Path("other.5r!")), 0);
  ClearLibrary();
  Store("Pads", "Warm", 1, "mine");
  Store("Pads", "Mine", 2);

  MessageBoxScript boxes;
  boxes.Answer(IDNO);
  Operate("Pads", "", kIdDbMerge);
  EXPECT_EQ(LibraryProgramCount(), 2) << "No: nothing merged";
  // The question comes before the file dialog, so after No no file is asked for.
  EXPECT_TRUE(HeadlessFileDialogTitles().empty());
  EXPECT_FALSE(Library.isChanged);

  boxes.Answer(IDYES);
  HeadlessAnswerFile(Path("other.5RW"));
  std::vector<std::string> rows;
  RunDatabase([&](Window w) {
    HeadlessPress(w, kIdDbMerge);
    // Read before the dialog closes, since the point is that the open dialog shows the new groups
    // at once.
    rows = Rows(w, kIdDbGroupList);
  });
  // The script object has been collecting since the first run. Entry 0 is the question answered
  // No, and entry 1 the one answered Yes.
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "Existing programs may be overwritten if they have the same names.\nAre you sure?");
  EXPECT_EQ(boxes.calls[1].title, "Quavelle - Database");
  EXPECT_EQ(boxes.calls[1].style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Open File");
  // Groups already there keep their place, and new ones follow: "Pads" first, then "pads" and
  // "Keys". The dialog sorts the same three by name.
  EXPECT_EQ(GroupsInOrder(), (std::vector<std::string>{"Pads", "pads", "Keys"}));
  EXPECT_EQ(rows, (std::vector<std::string>{"Keys", "Pads", "pads"})) << "the list is refilled";
  // "Warm" is replaced where it stands, and "Mine", which the file does not have, stays.
  EXPECT_EQ(ProgramsOf("Pads"), (std::vector<std::string>{"Warm", "Mine"}));
  EXPECT_EQ(CommentOf("Pads", "Warm"), "theirs");
  EXPECT_EQ(CommentOf("pads", "Warm"), "case variant");
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(Library.fileName, "<No Name>") << "a merge names nothing";
}

TEST_F(DatabaseTest, MergeOfADamagedFileKeepsWhatItReadAndRefusesAFifo) {
  Store("Pads", "Warm", 1);
  std::string text = LibraryFileText();
  ClearLibrary();
  // Dropping the last 20 bytes breaks the file off inside its only program.
  std::ofstream(Path("cut.5RW"), std::ios::binary) << text.substr(0, text.size() - 20);
  // Opening a FIFO for reading normally waits until something opens it for writing. The merge has
  // to refuse it by its file type, or the test would hang here.
  ASSERT_EQ(mkfifo(Path("pipe.5RW").c_str(), 0600), 0);

  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  HeadlessAnswerFile(Path("pipe.5RW"));
  Operate("", "", kIdDbMerge);
  ASSERT_EQ(boxes.calls.size(), 2u);
  // Only the part from the line break on is compared. If the text had no line break, substr would
  // throw and the test would fail.
  EXPECT_EQ(boxes.calls[1].text.substr(boxes.calls[1].text.find('\n')), "\nNot a regular file.");
  EXPECT_EQ(boxes.calls[1].title, "Quavelle - Open File");
  EXPECT_FALSE(Library.isChanged) << "a refused file changes nothing";

  boxes.Answer(IDYES);
  HeadlessAnswerFile(Path("cut.5RW"));
  Operate("", "", kIdDbMerge);
  // Each merge adds a question and an error box, so the second error is entry 3.
  ASSERT_EQ(boxes.calls.size(), 4u);
  EXPECT_EQ(boxes.calls[3].text.substr(0, 14), "Error in line ");
  EXPECT_EQ(boxes.calls[3].title, "Quavelle - Open File");
  EXPECT_EQ(LibraryProgramCount(), 0) << "the one program was cut short";
  // The flag goes up even though no program was added. The refused FIFO above left it down,
  // because nothing was read from it.
  EXPECT_TRUE(Library.isChanged);
}

// --- Large libraries

TEST_F(DatabaseTest, TenThousandProgramsAndGroupsFillEveryList) {
  ProgramParams p = Params(1);
  for (int i = 0; i < 10000; ++i) StoreProgram("Big", "P" + std::to_string(i), p.data(), "");
  // With "Big" this makes 10001 groups, the number each group list below must show.
  for (int i = 0; i < 10000; ++i) EnsureGroup("G" + std::to_string(i));
  // The current patch names the group "Big", so the load and save dialogs open with its 10000
  // programs listed before the script picks anything.
  SetCurrentPatch("Big", "P9999", 1);
  HeadlessOnDialog("PatchLoad", [](Window w) {
    EXPECT_EQ(ListCount(w, kIdLoadGroupList), 10001);
    EXPECT_EQ(ListCount(w, kIdLoadProgramList), 10000);
    EXPECT_EQ(ListGetText(w, kIdLoadProgramList, 0), "P0");
    EXPECT_EQ(ListGetText(w, kIdLoadProgramList, 9999), "P9999");
    HeadlessPick(w, kIdLoadProgramList, 9999);
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuLoadPatch);
  EXPECT_EQ(CurrentPatch.name, "P9999");
  HeadlessOnDialog("PatchSave", [](Window w) {
    EXPECT_EQ(ListCount(w, kIdSaveGroupCombo), 10001);
    EXPECT_EQ(ListCount(w, kIdSaveProgramCombo), 10000);
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuSavePatch);
  // The GetGroup dialog comes up from the Move button inside the Database dialog, so its script is
  // registered before that runs. The count is kept outside and checked at the end: a value still
  // at 0 means that the dialog never came.
  int groupRows = 0;
  HeadlessOnDialog("GetGroup", [&](Window w) {
    groupRows = ListCount(w, kIdGroupCombo);
    HeadlessPress(w, IDCANCEL);
  });
  RunDatabase([](Window w) {
    EXPECT_EQ(ListCount(w, kIdDbGroupList), 10001);
    HeadlessPickText(w, kIdDbGroupList, "Big");
    EXPECT_EQ(ListCount(w, kIdDbProgramList), 10000);
    HeadlessPickText(w, kIdDbProgramList, "P5000");
    HeadlessPress(w, kIdDbMoveProgram);
  });
  EXPECT_EQ(groupRows, 10001);
}

}  // namespace
