// Load patch and Save patch end to end on the headless platform, and the exit check's question
// about a changed sound.
#include "librarian_fixture.h"

namespace {

// --- Load patch

TEST_F(LibrarianTest, LoadOpensWithNothingChosenAndOkWaitsForAProgram) {
  // The stored order differs from the order expected in the lists. There bass comes before Pads,
  // so case is ignored (by byte value 'P' would sort before 'b'), and Cold comes before Warm.
  Store("Pads", "Warm", 1, "soft");
  Store("Pads", "Cold", 2, "glassy");
  Store("bass", "Sub", 3);
  SetCurrentPatch("Pads", "Warm", 9, "soft");
  // The starting values are the opposite of what is expected, or impossible as with row -2, so the
  // checks fail if the dialog never opens and the script never fills them in.
  struct Seen {
    std::vector<std::string> groups, programs;
    int groupRow = -2, programRow = -2;
    bool okAtStart = true, okAfterGroup = true, okAfterProgram = false;
    std::string comment;
  } seen;
  // The script has to be in place before Choose opens the dialog, and it writes into locals
  // through references, so those must outlive the call.
  HeadlessOnDialog("PatchLoad", [&](Window w) {
    seen.groups = Rows(w, kIdLoadGroupList);
    seen.programs = Rows(w, kIdLoadProgramList);
    seen.groupRow = ListGetSelection(w, kIdLoadGroupList);
    seen.programRow = ListGetSelection(w, kIdLoadProgramList);
    seen.okAtStart = IsControlEnabled(w, IDOK);
    // A group alone must not enable OK. The program list has just been refilled and has no row
    // picked yet.
    HeadlessPickText(w, kIdLoadGroupList, "bass");
    seen.okAfterGroup = IsControlEnabled(w, IDOK);
    HeadlessPickText(w, kIdLoadProgramList, "Sub");
    seen.okAfterProgram = IsControlEnabled(w, IDOK);
    // Going back to another group shows that the earlier pick of Sub leaves nothing behind: what
    // gets loaded is Cold from Pads. The comment is read before OK, while the dialog is still
    // there.
    HeadlessPickText(w, kIdLoadGroupList, "Pads");
    HeadlessPickText(w, kIdLoadProgramList, "Cold");
    seen.comment = GetControlText(w, kIdLoadComment);
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuLoadPatch);
  // The current patch's group is picked, its programs listed, but no program is chosen.
  EXPECT_EQ(seen.groups, (std::vector<std::string>{"bass", "Pads"}));
  EXPECT_EQ(seen.programs, (std::vector<std::string>{"Cold", "Warm"}));
  // Pads is row 1 because bass sorts into row 0; -1 below means no row at all.
  EXPECT_EQ(seen.groupRow, 1);
  EXPECT_EQ(seen.programRow, -1);
  EXPECT_FALSE(seen.okAtStart);
  EXPECT_FALSE(seen.okAfterGroup);
  EXPECT_TRUE(seen.okAfterProgram);
  EXPECT_EQ(seen.comment, "glassy");
  EXPECT_EQ(CurrentPatch.name, "Cold");
  EXPECT_EQ(CurrentPatch.group, "Pads");
  EXPECT_EQ(CurrentPatch.comment, "glassy");
  // Cold was stored with 2, while the current patch held 9, so this tells the library's parameters
  // from the ones that were there before.
  EXPECT_EQ(CurrentPatch.params, Params(2));
  EXPECT_TRUE(CurrentPatch.present);
  EXPECT_FALSE(CurrentPatch.fromSynth);
  EXPECT_FALSE(CurrentPatch.changed);
  EXPECT_EQ(g_editorRefreshes, 1);
  EXPECT_EQ(GetControlText(MainWindow, kIdPatchName), "Cold");
  EXPECT_EQ(GetControlText(MainWindow, kIdPatchComment), "glassy");
  // Only the loaded patch was sent: the picks were never left to rest.
  ASSERT_EQ(g_sent.size(), 1u);
  // The patch goes out under ten dashes instead of its own name, so a sent program has to be
  // recognised by its parameters.
  EXPECT_EQ(g_sent[0].name, "----------");
  EXPECT_EQ(g_sent[0].params, Params(2));
}

TEST_F(LibrarianTest, APickSoundsOnceThePicksRestAndCancelSendsTheCurrentPatchBack) {
  for (int i = 0; i < 5; ++i) Store("Keys", "Piano " + std::to_string(i), i);
  // The current patch shares its name with the stored Piano 0 but carries 42 instead of 0. This
  // shows whether Cancel sends back the patch in memory or the library's copy.
  SetCurrentPatch("Keys", "Piano 0", 42);
  size_t afterRest = 0;
  HeadlessOnDialog("PatchLoad", [&](Window w) {
    for (int row = 0; row < 5; ++row) HeadlessPick(w, kIdLoadProgramList, row);  // an arrow key held down
    // The five picks are made without handling events in between, and the pump then lets the last
    // one sound. The count is taken before Cancel, which sends a patch of its own.
    HeadlessPump();
    afterRest = g_sent.size();
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuLoadPatch);
  ASSERT_EQ(afterRest, 1u) << "one program sounds, the one the picks came to rest on";
  // The last pick was row 4, Piano 4, stored with 4. The picks of rows 0 to 3 must leave no trace
  // in what was sent.
  EXPECT_EQ(g_sent[0].params, Params(4));
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[1].params, Params(42)) << "the current patch goes back into the edit buffer";
  EXPECT_EQ(CurrentPatch.name, "Piano 0");
  EXPECT_EQ(g_editorRefreshes, 0);
}

// Regression: a list with no row picked (Ctrl+click) still counted as a chosen group.
TEST_F(LibrarianTest, LoadListsWithNoRowPickedChooseNothing) {
  Store("Pads", "Warm", 1, "soft");
  bool okWithoutGroup = true, okWithoutProgram = true;
  int programRows = -1;
  std::string comment = "x";
  HeadlessOnDialog("PatchLoad", [&](Window w) {
    HeadlessPickText(w, kIdLoadGroupList, "Pads");
    HeadlessPickText(w, kIdLoadProgramList, "Warm");
    // Row -1 takes the selection away. OK must go grey again and the comment of Warm must be
    // cleared, although the group is still picked.
    HeadlessPick(w, kIdLoadProgramList, -1);
    okWithoutProgram = IsControlEnabled(w, IDOK);
    comment = GetControlText(w, kIdLoadComment);
    // Warm is picked again so that a program is chosen at the moment the group loses its row.
    // Clearing the group must then empty the program list as well as grey OK.
    HeadlessPickText(w, kIdLoadProgramList, "Warm");
    HeadlessPick(w, kIdLoadGroupList, -1);
    okWithoutGroup = IsControlEnabled(w, IDOK);
    programRows = ListCount(w, kIdLoadProgramList);
    HeadlessKey(w, true);  // Enter reaches no greyed OK
  });
  Choose(kMenuLoadPatch);
  EXPECT_FALSE(okWithoutProgram);
  EXPECT_EQ(comment, "");
  EXPECT_FALSE(okWithoutGroup);
  EXPECT_EQ(programRows, 0);
  // No current patch was set in this test, so a load that got through on Enter would show up here
  // as a present patch.
  EXPECT_FALSE(CurrentPatch.present) << "nothing was loaded";
}

// One path through the question about a changed sound. The answers go to the message boxes,
// saveDialogAccepts selects OK or Cancel in the save dialog, and loadDialogOpens is the expected
// outcome and also the expected return value.
struct ChangedSoundCase {
  const char* name;
  std::vector<int> answers;
  bool saveDialogAccepts;
  bool loadDialogOpens;
};

TEST_F(LibrarianTest, LoadAsksFirstAboutAChangedSound) {
  const ChangedSoundCase cases[] = {
      {"cancel", {IDCANCEL}, false, false},
      {"yes_then_save_cancelled", {IDYES}, false, false},
      {"yes_then_saved", {IDYES}, true, true},
      {"no", {IDNO}, false, true},
  };
  for (const ChangedSoundCase& c : cases) {
    Restart();
    SetCurrentPatch("Pads", "Warm", 1);
    CurrentPatch.changed = true;
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    // Both scripts are set for every case, but not every case reaches them: cancel opens neither
    // dialog, no skips the save dialog, and a cancelled save stops before the load dialog.
    HeadlessOnDialog("PatchSave", [&](Window w) { HeadlessPress(w, c.saveDialogAccepts ? IDOK : IDCANCEL); });
    HeadlessOnDialog("PatchLoad", [](Window w) { HeadlessPress(w, IDCANCEL); });
    // The result is 1 once the load dialog has been reached, even though the script cancels it
    // there. It does not mean that a patch was loaded.
    EXPECT_EQ(LoadPatch(MainWindow), c.loadDialogOpens ? 1 : 0) << c.name;
    ASSERT_GE(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "The current sound has been changed. Do you want to save it?");
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Load Patch");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    // The last dialog opened is what counts, because yes_then_saved opens PatchSave first. The
    // empty test comes first since back() on an empty list is undefined.
    bool opened = !HeadlessDialogsOpened().empty() && HeadlessDialogsOpened().back() == "PatchLoad";
    EXPECT_EQ(opened, c.loadDialogOpens) << c.name;
    // A completed save is what clears the mark. Answering No goes on to the load dialog, but the
    // sound still counts as changed when that dialog is cancelled.
    EXPECT_EQ(CurrentPatch.changed, !c.saveDialogAccepts) << c.name;
    DestroyAllWindows();
  }
}

TEST_F(LibrarianTest, AnEmptyLibraryOpensEveryDialogWithEmptyLists) {
  SetCurrentPatch("Gone", "Lost", 1);
  RefreshMainWindow();
  std::vector<int> counts;
  HeadlessOnDialog("PatchLoad", [&](Window w) {
    // The third number is the state of OK as 0 or 1, so three zeros mean two empty lists and a
    // greyed button.
    counts = {ListCount(w, kIdLoadGroupList), ListCount(w, kIdLoadProgramList), IsControlEnabled(w, IDOK)};
    HeadlessKey(w, true);
    HeadlessKey(w, false);
  });
  Choose(kMenuLoadPatch);
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0}));
  HeadlessOnDialog("DBMisc", [&](Window w) {
    counts = {ListCount(w, kIdDbGroupList), ListCount(w, kIdDbProgramList), IsControlEnabled(w, kIdDbDeleteGroup)};
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuDatabase);
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0}));
  HeadlessOnDialog("PatchSave", [&](Window w) {
    // The combo's list is empty while its edit field still holds text. OK then saves under the
    // names already filled in, which creates the group Gone and its program Lost.
    counts = {ListCount(w, kIdSaveGroupCombo), ListCount(w, kIdSaveProgramCombo)};
    EXPECT_EQ(GetControlText(w, kIdSaveGroupCombo), "Gone") << "the current patch's group, though it is gone";
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuSavePatch);
  EXPECT_EQ(counts, (std::vector<int>{0, 0}));
  EXPECT_EQ(ProgramsOf("Gone"), std::vector<std::string>{"Lost"});
  EXPECT_EQ(GetControlText(MainWindow, kIdGroupCount), "1");
}

// --- Save patch

struct SaveCase {
  const char* name;
  const char* group;    // typed into 251
  const char* program;  // typed into 253
  // The names expected in the library after trimming and cutting. The current patch must take on
  // these names too, not the typed ones.
  std::string storedGroup, storedProgram;
};

// A group loses blanks at both ends, a program name just its trailing ones: " Warm " is kept as "
// Warm". Groups are cut at 16 characters and names at 10, so the 19 typed letters end at P and the
// 13 typed characters at 9.
TEST_F(LibrarianTest, SaveTrimsAsTheLibraryStoresAndCutsAtTheFieldLengths) {
  const SaveCase cases[] = {
      {"plain", "Pads", "Warm", "Pads", "Warm"},
      {"group_blanks_both_ends_program_keeps_leading", " Pads ", " Warm ", "Pads", " Warm"},
      {"full_length", "ABCDEFGHIJKLMNOP", "0123456789", "ABCDEFGHIJKLMNOP", "0123456789"},
      {"beyond_full_length", "ABCDEFGHIJKLMNOPQRS", "0123456789XYZ", "ABCDEFGHIJKLMNOP", "0123456789"},
      {"case_variant_is_another_group", "pads", "warm", "pads", "warm"},
  };
  for (const SaveCase& c : cases) {
    ClearLibrary();
    // With this one program in the library, the plain case is the one that meets an existing name
    // and gets the replacement question. The pads and warm case must not, since stored names
    // differ by case.
    Store("Pads", "Warm", 1, "old");
    SetCurrentPatch("", "Fetched", 5);
    // Both marks are set beforehand so that finding them cleared after the save proves something.
    CurrentPatch.fromSynth = true;
    CurrentPatch.changed = true;
    std::string comment(50, 'c');
    HeadlessOnDialog("PatchSave", [&](Window w) {
      HeadlessType(w, kIdSaveGroupCombo, c.group);
      HeadlessType(w, kIdSaveProgramCombo, c.program);
      HeadlessType(w, kIdSaveComment, comment);
      HeadlessPress(w, IDOK);
    });
    MessageBoxScript boxes;
    boxes.Answer(IDYES);  // a replacement question, where one comes
    EXPECT_EQ(SavePatch(MainWindow), 1) << c.name;
    EXPECT_EQ(ProgramExists(c.storedGroup, c.storedProgram), 1) << c.name;
    // This must hold before the next line uses the pointer. There back() finds the program either
    // as a newly added last entry or, in the plain case, as the group's single entry replaced in
    // place.
    ASSERT_TRUE(FindGroup(c.storedGroup)) << c.name;
    EXPECT_EQ(FindGroup(c.storedGroup)->entries.back().name, c.storedProgram) << c.name;
    // The 50 typed characters are cut to the 40 a comment can hold.
    EXPECT_EQ(*GetProgramComment(c.storedGroup, c.storedProgram), std::string(40, 'c')) << c.name;
    EXPECT_EQ(CurrentPatch.group, c.storedGroup) << c.name;
    EXPECT_EQ(CurrentPatch.name, c.storedProgram) << c.name;
    EXPECT_FALSE(CurrentPatch.fromSynth);
    EXPECT_FALSE(CurrentPatch.changed);
    EXPECT_TRUE(Library.isChanged);
  }
}

TEST_F(LibrarianTest, SaveRefusesBadNamesAndAsksBeforeReplacing) {
  Store("Pads", "Warm", 1, "old");
  Store("Pads", "Cold", 2);
  SetCurrentPatch("Pads", "Warm", 7, "new");
  MessageBoxScript boxes;
  boxes.Answer(IDOK);   // the illegal group
  boxes.Answer(IDOK);   // the illegal name
  boxes.Answer(IDNO);   // replace? no: the dialog stays
  boxes.Answer(IDYES);  // replace? yes
  std::vector<bool> open;
  HeadlessOnDialog("PatchSave", [&](Window w) {
    // Three blanks trim to an empty group name, which is refused. The tab further down is refused
    // as a control character within the program name.
    HeadlessType(w, kIdSaveGroupCombo, "   ");
    HeadlessPress(w, IDOK);
    open.push_back(IsWindow(w));
    HeadlessType(w, kIdSaveGroupCombo, "Pads");
    HeadlessType(w, kIdSaveProgramCombo, "Tab\there");
    HeadlessPress(w, IDOK);
    open.push_back(IsWindow(w));
    HeadlessType(w, kIdSaveProgramCombo, "Warm");
    HeadlessPress(w, IDOK);
    open.push_back(IsWindow(w));
    // The names are unchanged since the No, so the same question comes again, and this time it is
    // answered Yes. The window is not recorded after this press because the dialog ends here.
    HeadlessPress(w, IDOK);
  });
  EXPECT_EQ(SavePatch(MainWindow), 1);
  EXPECT_EQ(open, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"The value for Group is illegal.", "The value for Name is illegal.",
                                                    "This program already exists. Do you want to replace it?",
                                                    "This program already exists. Do you want to replace it?"}));
  EXPECT_EQ(boxes.calls[0].title, "Quavelle");
  EXPECT_EQ(boxes.calls[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
  // The second button, No, is the default, so a quick Enter does not overwrite a stored program.
  EXPECT_EQ(boxes.calls[2].style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  // Replaced in place: its place kept, parameters and comment new.
  EXPECT_EQ(ProgramsOf("Pads"), (std::vector<std::string>{"Warm", "Cold"}));
  EXPECT_EQ(*GetProgramComment("Pads", "Warm"), "new");
  ProgramParams stored;
  // The library hands out a pointer to kParamBytes bytes, so they are copied into a ProgramParams
  // before they can be compared as a whole.
  std::copy(GetProgramParams("Pads", "Warm"), GetProgramParams("Pads", "Warm") + kParamBytes, stored.begin());
  EXPECT_EQ(stored, Params(7));
}

TEST_F(LibrarianTest, SaveListsFollowTheGroupAndKeepTheTypedName) {
  Store("Pads", "Warm", 1, "soft");
  Store("Bass", "Sub", 2, "deep");
  SetCurrentPatch("", "Fetched", 3);
  CurrentPatch.fromSynth = true;
  struct {
    std::string group, program, comment, programAfterGroup, commentAfterPick, commentAfterNone;
    std::vector<std::string> programs;
  } seen;
  HeadlessOnDialog("PatchSave", [&](Window w) {
    seen.group = GetControlText(w, kIdSaveGroupCombo);
    seen.program = GetControlText(w, kIdSaveProgramCombo);
    seen.comment = GetControlText(w, kIdSaveComment);
    // A typed name must survive the change of group that follows, even though the program list is
    // refilled with the new group's rows.
    HeadlessType(w, kIdSaveProgramCombo, "Typed");
    HeadlessPickText(w, kIdSaveGroupCombo, "Bass");
    seen.programs = Rows(w, kIdSaveProgramCombo);
    seen.programAfterGroup = GetControlText(w, kIdSaveProgramCombo);
    // A typed comment, unlike a typed name, gives way to the stored one as soon as an existing
    // program is picked, and is emptied when the row is taken away.
    HeadlessType(w, kIdSaveComment, "typed comment");
    HeadlessPickText(w, kIdSaveProgramCombo, "Sub");
    seen.commentAfterPick = GetControlText(w, kIdSaveComment);
    HeadlessPick(w, kIdSaveProgramCombo, -1);
    seen.commentAfterNone = GetControlText(w, kIdSaveComment);
    HeadlessPress(w, IDCANCEL);
  });
  EXPECT_EQ(SavePatch(MainWindow), 0);
  EXPECT_EQ(seen.group, "") << "a patch from the synthesizer has no group yet";
  EXPECT_EQ(seen.program, "Fetched");
  EXPECT_EQ(seen.comment, "");
  EXPECT_EQ(seen.programs, std::vector<std::string>{"Sub"});
  EXPECT_EQ(seen.programAfterGroup, "Typed");
  EXPECT_EQ(seen.commentAfterPick, "deep");
  EXPECT_EQ(seen.commentAfterNone, "");
  EXPECT_EQ(LibraryProgramCount(), 2) << "cancelled: nothing stored";
  EXPECT_FALSE(Library.isChanged);
}

// Regression: a store that ran out of memory was passed over, and the sound counted as saved.
TEST_F(LibrarianTest, SaveThatCannotStoreSaysSoAndKeepsTheSoundChanged) {
  Store("Pads", "Warm", 1);
  SetCurrentPatch("Pads", "Warm", 2);
  CurrentPatch.changed = true;
  HeadlessOnDialog("PatchSave", [](Window w) {
    // The name field is left alone, so the program to be stored is still Warm, as the message text
    // below shows.
    HeadlessType(w, kIdSaveGroupCombo, "New group");
    HeadlessPress(w, IDOK);
  });
  MessageBoxScript boxes;
  LibraryCreationBudget = 1;  // the group can be made, its program not
  EXPECT_EQ(SavePatch(MainWindow), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Save Patch");
  // The first 47 characters end inside the word "group", so the rest of the wording is left
  // unchecked.
  EXPECT_EQ(boxes.calls[0].text.substr(0, 47), "Not enough memory to store program 'Warm' in gr");
  // The current patch takes its new group and loses its changed mark after a successful store, not
  // before. Here it stays in Pads and still counts as unsaved.
  EXPECT_TRUE(CurrentPatch.changed);
  EXPECT_EQ(CurrentPatch.group, "Pads");
  EXPECT_EQ(FindGroup("New group"), nullptr) << "no empty group left behind";
  EXPECT_EQ(LibraryGroupCount(), 1);
  EXPECT_FALSE(Library.isChanged);
}

// --- The exit check

struct ExitSoundCase {
  // One path through the exit check. A result of 1 lets the program end and 0 keeps it running;
  // boxes is 2 when the question about the library follows the one about the sound.
  const char* name;
  bool forced;
  std::vector<int> answers;
  bool saveAccepts;
  int result;
  size_t boxes;  // questions asked
};

TEST_F(LibrarianTest, ExitAsksAboutTheSoundBeforeTheLibrary) {
  const ExitSoundCase cases[] = {
      {"no_then_library_no", false, {IDNO, IDNO}, false, 1, 2},
      {"cancel", false, {IDCANCEL}, false, 0, 1},
      {"yes_saved_then_library_no", false, {IDYES, IDNO}, true, 1, 2},
      // A sound save agreed to and then cancelled must keep the program, forced or not.
      {"yes_cancelled", false, {IDYES}, false, 0, 1},
      {"forced_yes_cancelled", true, {IDYES}, false, 0, 1},
      {"forced_no_then_library_no", true, {IDNO, IDNO}, false, 1, 2},
  };
  for (const ExitSoundCase& c : cases) {
    // There is no restart between the cases, so the patch and both changed marks are set anew.
    // With the library marked as changed, its question is due whenever the sound's question lets
    // the exit go on.
    SetCurrentPatch("Pads", "Warm", 1);
    CurrentPatch.changed = true;
    Library.isChanged = true;
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    // The script is set where the save dialog will really open, so none is left waiting for a
    // later case. Just one case completes its save and the later ones cancel theirs, so no
    // replacement question adds to the box counts.
    if (c.answers[0] == IDYES) HeadlessOnDialog("PatchSave", [&](Window w) { HeadlessPress(w, c.saveAccepts ? IDOK : IDCANCEL); });
    EXPECT_EQ(ConfirmExit(c.forced ? 1 : 0), c.result) << c.name;
    ASSERT_EQ(boxes.calls.size(), c.boxes) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "The current sound has been changed. Do you want to save it?") << c.name;
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Exit");
    // A forced exit offers no Cancel button, so there the way to keep the program running is to
    // answer Yes and then cancel the save dialog.
    EXPECT_EQ(boxes.calls[0].style, unsigned((c.forced ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION)) << c.name;
    if (c.boxes > 1) {
      EXPECT_EQ(boxes.calls[1].text, "The current file has been changed. Do you want to save it?");
    }
  }
}

}  // namespace
