// Find and Compare from the Database menu, end to end on the headless platform: the rows Find
// lists as the text is typed, listening to and loading a program found, and the differences
// Compare lists between the current patch and a program picked as in Load patch.
#include "editor/comparedlg.h"
#include "library/finddlg.h"
#include "librarian_fixture.h"

namespace {

// Each test drives the Find or Compare dialog through the Database menu with no real window
// system. The pattern is always to hand a callback to HeadlessOnDialog first and then choose the
// menu item: the callback runs while the dialog is up, copies what it needs into the test's locals
// and closes the dialog, and the checks follow. Programs are stored with a seed, so Params(seed)
// tells which of them was sent or loaded. What the program sends to the synth is read from g_sent,
// and the loaded sound from CurrentPatch.
const std::string kDash = " \x97 ";  // the em dash between name and comment, in Windows-1252

// The six programs overlap on purpose: "warm" is in a name, in a longer name in capitals and in a
// comment, and "Pads" is both a group and part of another program's comment. They are not stored
// in list order, so the expected rows also check the sorting by group and then by name.
class FindTest : public LibrarianTest {
 protected:
  void SetUp() override {
    LibrarianTest::SetUp();
    // The text outlives the dialog, so one left by an earlier test would already filter the list
    // when Find opens.
    FindText.clear();
    Store("Pads", "Warm", 1, "soft and slow");
    Store("Pads", "Cold", 2, "glassy");
    Store("Keys", "WARMPIANO", 3);
    Store("Bass", "Sub", 4, "warm low end");
    Store("Leads", "Lead", 5, "Pads in it");
    // The hex escape ends at the "t" because that is no hex digit; a comment going on with a
    // letter from a to f would be read as part of the escape.
    Store("Strings", "Violin", 6, "\xC9tude");  // an accented capital in a comment
  }
};

TEST_F(FindTest, TheListShowsEveryProgramWhoseNameOrCommentHoldsTheText) {
  struct Case {
    const char* name;
    // The text "m soft" would match Pads / Warm if name and comment were searched as one string,
    // since "Warm" ends in m and its comment starts with "soft". No rows means that the two are
    // searched apart.
    std::string text;
    std::vector<std::string> rows;  // in list order
    std::string count;
  } cases[] = {
      {"a name or a comment, any case", "warm",
       {"Bass / Sub" + kDash + "warm low end", "Keys / WARMPIANO", "Pads / Warm" + kDash + "soft and slow"}, "3 programs"},
      {"typed in capitals", "WARM",
       {"Bass / Sub" + kDash + "warm low end", "Keys / WARMPIANO", "Pads / Warm" + kDash + "soft and slow"}, "3 programs"},
      {"a group's name is not the program's", "pads", {"Leads / Lead" + kDash + "Pads in it"}, "1 program"},
      {"blanks inside the text", "ft an", {"Pads / Warm" + kDash + "soft and slow"}, "1 program"},
      {"an accented letter in the other case", "\xE9tude", {"Strings / Violin" + kDash + "\xC9tude"}, "1 program"},
      {"not across name and comment", "m soft", {}, "No program holds this text."},
      {"nothing holds it", "xyz", {}, "No program holds this text."},
      {"the empty text: every program", "",
       {"Bass / Sub" + kDash + "warm low end", "Keys / WARMPIANO", "Leads / Lead" + kDash + "Pads in it",
        "Pads / Cold" + kDash + "glassy", "Pads / Warm" + kDash + "soft and slow", "Strings / Violin" + kDash + "\xC9tude"},
       "6 programs"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    std::string count;
    bool ok = false;
    HeadlessOnDialog("Find", [&](Window w) {
      // Typing replaces the whole field, so the text remembered from the case before does not mix
      // with this one.
      HeadlessType(w, kIdFindText, c.text);
      rows = Rows(w, kIdFindList);
      count = GetControlText(w, kIdFindCount);
      ok = IsControlEnabled(w, IDOK);
      HeadlessPress(w, IDCANCEL);
    });
    Choose(kMenuFind);
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(ok, !c.rows.empty()) << c.name << ": Load only with a row to load";
  }
}

// Each keystroke narrows or, after a deletion, widens the rows; the list never keeps rows of an
// earlier text.
TEST_F(FindTest, TheListFollowsEveryKeystroke) {
  struct Step {
    const char* typed;
    // Counts over the six stored programs. For "l" they are Warm (slow), Cold, Sub (low), Lead and
    // Violin, which makes 5; "lo" leaves only the two with "slow" and "low", as Cold has the
    // letters the other way round.
    size_t rows;
  } steps[] = {{"w", 3}, {"wa", 3}, {"war", 3}, {"warmp", 1}, {"war", 3}, {"l", 5}, {"lo", 2}, {"low", 2}, {"", 6}};
  HeadlessOnDialog("Find", [&](Window w) {
    for (const Step& s : steps) {
      HeadlessType(w, kIdFindText, s.typed);
      EXPECT_EQ(static_cast<size_t>(ListCount(w, kIdFindList)), s.rows) << s.typed;
      // The list control and the results behind it are counted separately, so a list that is not
      // refilled after a new search shows up here.
      EXPECT_EQ(FoundPrograms().size(), s.rows) << s.typed;
    }
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuFind);
}

TEST_F(FindTest, TheTextIsOfferedAgainTheNextTime) {
  HeadlessOnDialog("Find", [](Window w) {
    HeadlessType(w, kIdFindText, "cold");
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuFind);
  std::string shown;
  size_t rows = 0;
  // Nothing is typed this time: the text and the one row, Pads / Cold, must be there from the
  // opening, although the first dialog was cancelled.
  HeadlessOnDialog("Find", [&](Window w) {
    shown = GetControlText(w, kIdFindText);
    rows = static_cast<size_t>(ListCount(w, kIdFindList));
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuFind);
  EXPECT_EQ(shown, "cold");
  EXPECT_EQ(rows, 1u);
}

// Picks that follow one another sound only the row they rest on; the current patch goes back
// when the dialog closes, as after Load patch.
TEST_F(FindTest, APickedRowSoundsOnceThePicksRest) {
  SetCurrentPatch("Pads", "Warm", 1, "soft and slow");
  HeadlessOnDialog("Find", [](Window w) {
    HeadlessType(w, kIdFindText, "warm");
    HeadlessPick(w, kIdFindList, 0);
    // This second pick comes before any pending work has run, so it must replace the first. Row 0
    // is Bass / Sub with seed 4, row 1 is Keys / WARMPIANO with seed 3.
    HeadlessPick(w, kIdFindList, 1);
    // The sound is sent only once pending work runs; without the pump the count below would be
    // taken too early.
    HeadlessPump();
    EXPECT_EQ(g_sent.size(), 1u);
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuFind);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].params, Params(3)) << "Keys / WARMPIANO";
  // A program that is only listened to goes out under a row of dashes instead of its own name.
  EXPECT_EQ(g_sent[0].name, "----------");
  EXPECT_EQ(g_sent[1].params, Params(1)) << "the current patch back";
}

TEST_F(FindTest, EnterOrADoubleClickMakesTheProgramTheCurrentPatch) {
  struct Case {
    const char* name;
    // With "warm" typed, row 0 is Bass / Sub, row 1 Keys / WARMPIANO and row 2 Pads / Warm. Each
    // action also closes the dialog, so the callback needs no Cancel.
    std::function<void(Window)> choose;
    std::string group, program, comment;
    int seed;
  } cases[] = {
      {"Enter with no row picked: the first", [](Window w) { HeadlessKey(w, true); }, "Bass", "Sub", "warm low end", 4},
      {"Enter on a picked row", [](Window w) { HeadlessPick(w, kIdFindList, 2), HeadlessKey(w, true); }, "Pads", "Warm",
       "soft and slow", 1},
      {"a double click", [](Window w) { HeadlessDoubleClick(w, kIdFindList, 1); }, "Keys", "WARMPIANO", "", 3},
  };
  for (const Case& c : cases) {
    // Every case starts without a patch, so the values checked below cannot be left over from the
    // case before, and no question about a changed sound comes up.
    CurrentPatch = CurrentPatchState{};
    g_sent.clear();
    g_editorRefreshes = 0;
    HeadlessOnDialog("Find", [&](Window w) {
      HeadlessType(w, kIdFindText, "warm");
      c.choose(w);
    });
    Choose(kMenuFind);
    EXPECT_EQ(CurrentPatch.group, c.group) << c.name;
    EXPECT_EQ(CurrentPatch.name, c.program) << c.name;
    EXPECT_EQ(CurrentPatch.comment, c.comment) << c.name;
    EXPECT_EQ(CurrentPatch.params, Params(c.seed)) << c.name;
    EXPECT_TRUE(CurrentPatch.present && !CurrentPatch.fromSynth && !CurrentPatch.changed) << c.name;
    EXPECT_EQ(g_editorRefreshes, 1) << c.name;
    EXPECT_EQ(GetControlText(MainWindow, kIdPatchName), c.program) << c.name;
    ASSERT_FALSE(g_sent.empty()) << c.name;
    // Only the last send is compared, because picking a row may already have sent something before
    // the load.
    EXPECT_EQ(g_sent.back().params, Params(c.seed)) << c.name << ": the loaded patch sounds";
  }
}

TEST_F(FindTest, AChangedSoundIsAskedAboutBeforeItIsReplaced) {
  struct Case {
    const char* name;
    int answer;
    bool saveCancelled;
    bool loaded;
  } cases[] = {
      {"Cancel keeps the dialog and the sound", IDCANCEL, false, false},
      {"No loads", IDNO, false, true},
      {"Yes and a cancelled save keeps both", IDYES, true, false},
  };
  for (const Case& c : cases) {
    SetCurrentPatch("Pads", "Cold", 2, "glassy");
    // Set after SetCurrentPatch, so that the patch counts as changed whatever that helper does to
    // the flag.
    CurrentPatch.changed = true;
    MessageBoxScript boxes;
    boxes.Answer(c.answer);
    // Only the answer Yes leads to the save dialog, so its callback is registered for that case
    // alone.
    if (c.saveCancelled) HeadlessOnDialog("PatchSave", [](Window w) { HeadlessPress(w, IDCANCEL); });
    HeadlessOnDialog("Find", [&](Window w) {
      HeadlessType(w, kIdFindText, "sub");
      HeadlessKey(w, true);
      // A refused load leaves Find open, and this press is what ends it then.
      HeadlessPress(w, IDCANCEL);
    });
    Choose(kMenuFind);
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "The current sound has been changed. Do you want to save it?");
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Find");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    // The text "sub" matches one program, Bass / Sub, so Enter can load no other.
    EXPECT_EQ(CurrentPatch.name, c.loaded ? "Sub" : "Cold") << c.name;
  }
}

TEST_F(FindTest, RowsReadByTheirTextInEveryWay) {
  // An empty comment leaves out the dash as well, so a row never ends in a bare separator.
  EXPECT_EQ(FindRowText("Pads", "Warm", ""), "Pads / Warm");
  EXPECT_EQ(FindRowText("Pads", "Warm", "soft"), "Pads / Warm" + kDash + "soft");
  // Folding follows Windows-1252: 0xC0 and 0xDE move up by 0x20 to 0xE0 and 0xFE, while 0xD7, the
  // multiplication sign lying between them, has no case and stays. 0x8A and 0x9F are outside that
  // run and have partners of their own, 0x9A and 0xFF.
  EXPECT_EQ(FoldForFind("AbZ\xC0\xDE\xD7\x8A\x9F"), "abz\xE0\xFE\xD7\x9A\xFF");
}

// --- Compare

class CompareTest : public LibrarianTest {};

TEST_F(CompareTest, ThePickedProgramsDifferencesAreListedCurrentPatchFirst) {
  ProgramParams current{};
  current[47] = 12;
  ProgramParams other = current;
  // Byte 47 goes from 12 to 30 and byte 102 from 0 to 99, which gives exactly the two lines
  // expected for "Other".
  other[47] = 30;
  other[102] = 99;
  StoreProgram("Pads", "Other", other.data(), "");
  StoreProgram("Pads", "Same", current.data(), "");
  StoreProgram("Keys", "Piano", current.data(), "");
  SetCurrentPatch("Pads", "Mine", 0);
  // The parameters from the helper's seed are replaced, so that "Same" equals the current patch
  // byte for byte.
  CurrentPatch.params = current;
  // Compare is greyed until the main window has taken note of the current patch.
  RefreshMainWindow();
  struct Case {
    const char* group;
    const char* program;
    std::vector<std::string> lines;
    std::string heading;
  } cases[] = {
      {"Pads", "Other", {"OSC1 VDF: Attack time: 12 -> 30", "OSC2: Level: 0 -> 99"},
       "Current patch 'Mine' -> 'Pads / Other': 2 differences"},
      {"Pads", "Same", {"No differences."}, "Current patch 'Mine' -> 'Pads / Same': no differences"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines, groups, programs;
    std::string heading, before;
    HeadlessOnDialog("Compare", [&](Window w) {
      // Both lists are read before any pick, to see what the dialog chose by itself on opening.
      groups = Rows(w, kIdCompareGroupList);
      programs = Rows(w, kIdCompareProgramList);
      HeadlessPickText(w, kIdCompareGroupList, c.group);
      HeadlessPickText(w, kIdCompareProgramList, c.program);
      lines = Rows(w, kIdCompareList);
      heading = GetControlText(w, kIdCompareHeading);
      // Changing the group must drop the old result, so the lines and the heading are copied
      // before this pick.
      HeadlessPickText(w, kIdCompareGroupList, "Keys");
      before = std::to_string(ListCount(w, kIdCompareList));
      HeadlessKey(w, true);
    });
    Choose(kMenuCompare);
    EXPECT_EQ(groups, (std::vector<std::string>{"Keys", "Pads"}));
    // True for the first case only, as the array's name stands for the address of its first
    // element. Later openings may start from what the previous case picked.
    if (&c == cases) {
      EXPECT_EQ(programs, (std::vector<std::string>{"Other", "Same"})) << "the current patch's group is picked";
    }
    EXPECT_EQ(lines, c.lines) << c.program;
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(before, "0") << "another group: nothing compared until a program is picked";
  }
  // Unlike in Find, picking a program here must not make it sound.
  EXPECT_TRUE(g_sent.empty()) << "Compare sends nothing";
  EXPECT_EQ(CurrentPatch.params, current);
}

TEST_F(CompareTest, TheLastProgramIsComparedAgainWhenTheDialogOpens) {
  ProgramParams other{};
  other[20] = 5;
  StoreProgram("Pads", "Other", other.data(), "");
  SetCurrentPatch("Pads", "Mine", 0);
  CurrentPatch.params = ProgramParams{};
  RefreshMainWindow();
  HeadlessOnDialog("Compare", [](Window w) {
    // No group is picked first: the dialog opens on Pads, the group of the current patch.
    HeadlessPickText(w, kIdCompareProgramList, "Other");
    HeadlessKey(w, false);
  });
  Choose(kMenuCompare);
  std::vector<std::string> lines;
  HeadlessOnDialog("Compare", [&](Window w) {
    // The second opening picks nothing, so the line can only come from the remembered program,
    // which is kept even though the dialog was left with Escape.
    lines = Rows(w, kIdCompareList);
    HeadlessKey(w, false);
  });
  Choose(kMenuCompare);
  EXPECT_EQ(lines, (std::vector<std::string>{"VDF MG: Frequency: 0 -> 5"}));
}

TEST_F(CompareTest, NeedsACurrentPatchAndAnOpenLibrary) {
  EXPECT_EQ(HeadlessChooseMenu(MainWindow, kMenuCompare), -1) << "greyed without a current patch";
  // The empty group stands for a patch that is in no library group; having a current patch is
  // enough for the menu item.
  SetCurrentPatch("", "Fetched", 0);
  RefreshMainWindow();
  EXPECT_TRUE(IsMenuItemEnabled(MainWindow, kMenuCompare));
}

}  // namespace
