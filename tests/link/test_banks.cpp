// Receive all programs, Send group, Send patch's backup and Undo end to end: the main window's
// commands with their dialogs and boxes on the headless platform, against the emulated module over
// a pseudo-terminal and over JACK.
#include "link/banks.h"

#include "link/transfer.h"
#include "resources/resources.h"
#include "tests/link/banks_fixture.h"

namespace {

constexpr const char* kBank = "Bank 2024-05-01";
constexpr const char* kNoData =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";

// Accepts the Input dialog of Receive all programs, noting the prompt and the name it offered.
struct AcceptedName {
  std::string prompt, offered;
};
DialogScript AcceptName(AcceptedName* seen, const char* typed = nullptr) {
  return [seen, typed](Window w) {
    seen->prompt = GetControlText(w, kIdInputPrompt);
    seen->offered = GetControlText(w, kIdInputText);
    if (typed) HeadlessType(w, kIdInputText, typed);
    HeadlessPress(w, IDOK);
  };
}

// The SendGroup dialog's script: a group and the first slot, then OK.
DialogScript SendTo(const char* group, const char* first) {
  return [group, first](Window w) {
    HeadlessPickText(w, kIdSendGroupList, group);
    HeadlessType(w, kIdSendGroupFirst, first);
    HeadlessPress(w, IDOK);
  };
}

// The run's dialog takes this many steps, then the user presses Cancel.
DialogScript CancelAfter(int steps) {
  return [steps](Window w) {
    for (int i = 0; i < steps; ++i) DeliverPostedMessagesInRange(WM_COMMAND, WM_COMMAND);
    HeadlessPress(w, IDCANCEL);
  };
}

// --- Receive all programs

TEST_P(BanksTest, ReceiveAllBringsTheHundredProgramsAndKeepsDuplicateNames) {
  WireBytes twin = SlotImage(5);
  std::memcpy(twin.data(), "Twin      ", 10);
  for (int slot : {5, 50, 77}) SetEmulatorBankProgram(0, slot, twin.data());
  WireBytes blank = SlotImage(7);
  std::memset(blank.data(), ' ', 10);
  SetEmulatorBankProgram(0, 7, blank.data());
  MakeCurrentPatch("Warm");
  MessageBoxScript boxes;
  AcceptedName seen;
  HeadlessOnDialog("Input", AcceptName(&seen));
  std::string caption, text;
  HeadlessOnDialog("BankRun", [&](Window w) {
    for (int i = 0; i < 37; ++i) DeliverPostedMessagesInRange(WM_COMMAND, WM_COMMAND);
    caption = GetWindowText(MainWindow);
    text = GetControlText(w, kIdBankRunText);
    HeadlessPump();
  });
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(caption, "Quavelle - Receiving A37 (38 of 100)");
  EXPECT_EQ(text, "Receiving A37 (38 of 100)\nCancel stops the run after this program.");
  EXPECT_EQ(seen.prompt, "Name of the group for the 100 programs of bank A:");
  EXPECT_EQ(seen.offered, kBank);
  std::vector<std::string> names = GroupNames(kBank);
  ASSERT_EQ(names.size(), 100u);
  for (int slot = 0; slot < 100; ++slot) {
    SCOPED_TRACE(slot);
    std::string expected = slot == 50 ? "Twin A50" : slot == 77 ? "Twin A77" : slot == 7 ? "A7" : SlotProgramName(slot);
    EXPECT_EQ(names[slot], expected);
    WireBytes image = SlotImage(slot);
    EXPECT_EQ(WireBytes(GetProgramParams(kBank, names[slot]), GetProgramParams(kBank, names[slot]) + kParamBytes),
              WireBytes(image.begin() + 10, image.end()));
    EXPECT_EQ(*GetProgramComment(kBank, names[slot]), Comment(slot));
  }
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(GetControlText(MainWindow, kIdProgramCount), "100");
  EXPECT_EQ(GetWindowText(MainWindow), "Quavelle");
  WireBytes heard = HeardByEmulator();
  EXPECT_EQ(DumpRequests(heard), 100);
  EXPECT_EQ(ProgramChanges(heard).front(), 0);
  EXPECT_EQ(ProgramChanges(heard).back(), 99);
  EXPECT_TRUE(WriteRequests(heard).empty());
  EXPECT_EQ(ResendsOfCurrentPatch(heard), 1) << "the current patch goes back once, at the end";
  EXPECT_EQ(DumpsSent(heard), 1);
}

TEST_P(BanksTest, ReceiveCutAtProgram40IsContinuedFromA40) {
  SetSynthEmulatorFaults({.silentAfterFetches = 40});
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the link's box: the module does not answer
  AcceptedName first;
  HeadlessOnDialog("Input", AcceptName(&first));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, kNoData);
  EXPECT_EQ(boxes.calls[1].text,
            "Received 40 of the 100 programs into group 'Bank 2024-05-01': A40 did not arrive.\nChoose Receive all "
            "programs again: it offers this group and receives the missing 60 programs.");
  EXPECT_EQ(boxes.calls[1].title, "Quavelle - Receive all programs");
  EXPECT_EQ(boxes.calls[1].owner, MainWindow);
  EXPECT_EQ(GroupProgramCount(kBank), 40);
  EXPECT_EQ(GetWindowText(MainWindow), "Quavelle");

  // The same command offers the unfinished group again and asks only for the slots it lacks.
  SetSynthEmulatorFaults({});
  MarkEmulator();
  AcceptedName again;
  HeadlessOnDialog("Input", AcceptName(&again));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  EXPECT_EQ(again.offered, kBank);
  EXPECT_EQ(boxes.calls.size(), 2u);
  std::vector<std::string> names = GroupNames(kBank);
  ASSERT_EQ(names.size(), 100u);
  for (int slot = 0; slot < 100; ++slot) EXPECT_EQ(names[slot], SlotProgramName(slot)) << slot;
  WireBytes heard = HeardByEmulator();
  EXPECT_EQ(DumpRequests(heard), 60);
  EXPECT_EQ(ProgramChanges(heard).front(), 40);
  // A full bank of today is not offered again: a name with the time is.
  AcceptedName third;
  HeadlessOnDialog("Input", [&third](Window w) {
    third.offered = GetControlText(w, kIdInputText);
    HeadlessPress(w, IDCANCEL);
  });
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  EXPECT_EQ(third.offered, "Bank 05-01 14:03");
}

TEST_P(BanksTest, CancelEndsTheRunAfterTheProgramInFlight) {
  MessageBoxScript boxes;
  AcceptedName seen;
  HeadlessOnDialog("Input", AcceptName(&seen, "Saturday"));
  HeadlessOnDialog("BankRun", CancelAfter(12));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Received 12 of the 100 programs into group 'Saturday': you cancelled before A12.\nChoose Receive all "
            "programs again: it offers this group and receives the missing 88 programs.");
  EXPECT_EQ(GroupProgramCount("Saturday"), 12);
  EXPECT_EQ(DumpRequests(HeardByEmulator()), 12) << "every program asked for was stored";
  EXPECT_EQ(DefaultBankGroupName(), "Saturday");
}

TEST_P(BanksTest, AGroupOfOtherProgramsIsNotReceivedInto) {
  MakeGroup("Strings", 3);
  MessageBoxScript boxes;
  HeadlessOnDialog("Input", [](Window w) {
    HeadlessType(w, kIdInputText, "Strings");
    HeadlessPress(w, IDOK);
  });
  HeadlessOnDialog("Input", [](Window w) { HeadlessPress(w, IDCANCEL); });
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuReceiveAll), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Group 'Strings' already exists. Choose a new name, or the group of a receive that did not finish.");
  EXPECT_EQ(GroupNames("Strings"), (std::vector<std::string>{"Str 1", "Str 2", "Str 3"}));
  EXPECT_TRUE(HeardByEmulator().empty());
}

// --- Send group

TEST_P(BanksTest, SendGroupBacksUpWritesAndReadsBackEverySlot) {
  MakeGroup("Strings", 32);
  MakeCurrentPatch("Warm");
  std::vector<WireBytes> before;
  for (int slot = 0; slot < 100; ++slot) before.push_back(SlotImage(slot));
  Library.isChanged = false;
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  HeadlessOnDialog("SendGroup", SendTo("Strings", "10"));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuSendGroup), 0);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "This overwrites A10 to A41. Go on?");
  EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(boxes.calls[1].text,
            "Written and read back the same: A10 to A41, from group 'Strings'.\nWhat A10 to A41 held before is in "
            "group 'Backup A10-A41'.");
  std::vector<std::string> strings = GroupNames("Strings");
  std::vector<std::string> backups = GroupNames("Backup A10-A41");
  ASSERT_EQ(backups.size(), 32u);
  for (int slot = 0; slot < 100; ++slot) {
    SCOPED_TRACE(slot);
    if (slot < 10 || slot > 41) {
      EXPECT_EQ(SlotImage(slot), before[slot]);
      continue;
    }
    EXPECT_EQ(SlotImage(slot), LibraryImage("Strings", strings[slot - 10]));
    EXPECT_EQ(LibraryImage("Backup A10-A41", backups[slot - 10]), before[slot]);
    EXPECT_EQ(*GetProgramComment("Backup A10-A41", backups[slot - 10]), Comment(slot));
  }
  EXPECT_TRUE(Library.isChanged) << "the backup is saved with the library";
  EXPECT_TRUE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite));
  WireBytes heard = HeardByEmulator();
  std::vector<int> expectedWrites;
  for (int slot = 10; slot <= 41; ++slot) expectedWrites.push_back(slot);
  EXPECT_EQ(WriteRequests(heard), expectedWrites);
  EXPECT_EQ(DumpRequests(heard), 64) << "32 backups, 32 read-backs";
  EXPECT_EQ(ResendsOfCurrentPatch(heard), 1);

  // Undo writes the backups back, and backs up what it overwrites in a group of its own.
  boxes.Answer(IDYES);
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuUndoWrite), 0);
  ASSERT_EQ(boxes.calls.size(), 4u);
  EXPECT_EQ(boxes.calls[2].text,
            "This writes back what A10 to A41 held before the last write, from the backup in group 'Backup "
            "A10-A41'. Go on?");
  EXPECT_EQ(boxes.calls[2].title, "Quavelle - Undo last write");
  for (int slot = 0; slot < 100; ++slot) EXPECT_EQ(SlotImage(slot), before[slot]) << slot;
  std::vector<std::string> again = GroupNames("Backup A10-A41#2");
  ASSERT_EQ(again.size(), 32u);
  EXPECT_EQ(LibraryImage("Backup A10-A41#2", again[0]), LibraryImage("Strings", "Str 1"));
  EXPECT_TRUE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite)) << "the undo itself can be undone";
}

// A group, the first slot, and the box that keeps the dialog open.
TEST_P(BanksTest, TheSendGroupDialogRefusesWhatDoesNotFit) {
  MakeGroup("Strings", 32);
  EnsureGroup("Empty");
  struct Case {
    const char *group, *first, *range, *box;
  } cases[] = {
      {"Strings", "80", "does not fit", "Group 'Strings' holds 32 programs: from A80 on there is room for 20."},
      {"Strings", "x", "", "The first slot is a number from 0 to 99."},
      {"Empty", "0", "", "Group 'Empty' holds no programs."},
      {"Strings", "68", "A68 to A99", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    MessageBoxScript boxes;
    boxes.Answer(IDNO);  // the question, when the dialog closes
    std::string range;
    HeadlessOnDialog("SendGroup", [&](Window w) {
      HeadlessPickText(w, kIdSendGroupList, c.group);
      HeadlessType(w, kIdSendGroupFirst, c.first);
      range = GetControlText(w, kIdSendGroupRange);
      HeadlessPress(w, IDOK);      // refused with a box, or closes
      HeadlessPress(w, IDCANCEL);  // closes what is still open
    });
    ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuSendGroup), 0);
    EXPECT_EQ(range, c.range);
    ASSERT_FALSE(boxes.calls.empty());
    EXPECT_EQ(boxes.calls[0].text, c.box ? c.box : "This overwrites A68 to A99. Go on?");
  }
  EXPECT_TRUE(WriteRequests(HeardByEmulator()).empty());
}

TEST_P(BanksTest, AWriteRefusedPartWayStopsTheRunAndSaysWhatEachSlotHolds) {
  MakeGroup("Strings", 32);
  struct Case {
    const char* name;
    EmulatorFaults faults;
    const char* box;
    bool slot15Changed;
  } cases[] = {
      {"write-protected", {.protectedSlots = std::bitset<100>().set(15)},
       "Writing stopped at A15: the synthesizer is write-protected.\nWritten and read back the same: A10 to A14, "
       "from group 'Strings'.\nA15 holds what it held before.\nA16 to A41 hold what they held before.\nWhat A10 to "
       "A41 held before is in group 'Backup A10-A41'. Undo last write to synthesizer writes it back.",
       false},
      {"reads back differently", {.flakySlots = std::bitset<100>().set(15)},
       "Writing stopped at A15: it reads back differently from what was written.\nWritten and read back the same: "
       "A10 to A14, from group 'Strings'.\nA15 holds something other than what was written.\nA16 to A41 hold what "
       "they held before.\nWhat A10 to A41 held before is in group 'Backup A10-A41'. Undo last write to "
       "synthesizer writes it back.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSynthEmulator();
    DeleteGroup("Backup A10-A41");
    std::vector<WireBytes> before;
    for (int slot = 0; slot < 100; ++slot) before.push_back(SlotImage(slot));
    SetSynthEmulatorFaults(c.faults);
    MessageBoxScript boxes;
    boxes.Answer(IDYES);
    HeadlessOnDialog("SendGroup", SendTo("Strings", "10"));
    MarkEmulator();
    ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuSendGroup), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, c.box);
    for (int slot = 10; slot <= 14; ++slot) EXPECT_EQ(SlotImage(slot), LibraryImage("Strings", "Str " + std::to_string(slot - 9)));
    EXPECT_EQ(SlotImage(15) != before[15], c.slot15Changed);
    for (int slot = 16; slot <= 41; ++slot) EXPECT_EQ(SlotImage(slot), before[slot]) << slot;
    EXPECT_EQ(WriteRequests(HeardByEmulator()), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    // Undo writes back the slots the run changed, and no other.
    EXPECT_EQ(LastWrite().images.size(), c.slot15Changed ? 6u : 5u);
    SetSynthEmulatorFaults({});
    boxes.Answer(IDYES);
    ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuUndoWrite), 0);
    for (int slot = 0; slot < 100; ++slot) EXPECT_EQ(SlotImage(slot), before[slot]) << slot;
  }
}

TEST_P(BanksTest, NothingIsWrittenWhenABackupDoesNotArrive) {
  MakeGroup("Strings", 8);
  std::vector<WireBytes> before;
  for (int slot = 0; slot < 100; ++slot) before.push_back(SlotImage(slot));
  Library.isChanged = false;
  SetSynthEmulatorFaults({.silentAfterFetches = 3});
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDCANCEL);  // the link's box
  HeadlessOnDialog("SendGroup", SendTo("Strings", "50"));
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuSendGroup), 0);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[2].text, "Nothing was written: A53 could not be received for its backup.");
  EXPECT_EQ(FindGroup("Backup A50-A57"), nullptr) << "a backup of slots never written is taken away";
  EXPECT_FALSE(Library.isChanged);
  EXPECT_TRUE(WriteRequests(HeardByEmulator()).empty());
  EXPECT_FALSE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite));
}

// --- Send patch and Undo

DialogScript SendPatchTo(const char* slot) {
  return [slot](Window w) {
    HeadlessType(w, kIdSendNumber, slot);
    HeadlessKey(w, true);  // listens
    HeadlessPress(w, IDOK);
  };
}

// Send patch of a current patch "Warm" into slot, the question answered Yes.
void SendWarmTo(MessageBoxScript& boxes, const char* slot) {
  MakeCurrentPatch("Warm");
  boxes.Answer(IDYES);
  HeadlessOnDialog("PatchSend", SendPatchTo(slot));
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
}

TEST_P(BanksTest, SendPatchBacksUpTheSlotAndUndoWritesItBack) {
  MakeCurrentPatch("Warm");
  WireBytes old = SlotImage(12);
  std::string oldName = SlotProgramName(12);
  EXPECT_FALSE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite));
  MessageBoxScript boxes;
  boxes.Answer(IDYES);
  HeadlessOnDialog("PatchSend", SendPatchTo("12"));
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(SlotImage(12), ImageOf("Warm", CurrentPatch.params.data()));
  EXPECT_EQ(GroupNames("Synth backups"), std::vector<std::string>{oldName});
  EXPECT_EQ(LibraryImage("Synth backups", oldName), old);
  EXPECT_EQ(*GetProgramComment("Synth backups", oldName), Comment(12));
  EXPECT_TRUE(Library.isChanged);
  ASSERT_TRUE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite));

  boxes.Answer(IDYES);
  MarkEmulator();
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuUndoWrite), 0);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[1].text,
            "This writes back what A12 held before the last write, from the backup in group 'Synth backups'. Go on?");
  EXPECT_EQ(boxes.calls[2].text,
            "Written and read back the same: A12, from the backup in group 'Synth backups'.\nWhat A12 held before "
            "is in group 'Synth backups'.");
  EXPECT_EQ(SlotImage(12), old);
  EXPECT_EQ(GroupNames("Synth backups"), (std::vector<std::string>{oldName, "Warm"}));
  EXPECT_EQ(WriteRequests(HeardByEmulator()), std::vector<int>{12});
  EXPECT_EQ(ResendsOfCurrentPatch(HeardByEmulator()), 1);
}

TEST_P(BanksTest, UndoGoesWhenItsBackupLeavesTheLibrary) {
  MessageBoxScript boxes;
  SendWarmTo(boxes, "3");
  ASSERT_TRUE(UndoAvailable());
  std::string backup = GroupNames("Synth backups").at(0);
  ProgramParams other{};
  StoreProgram("Synth backups", backup, other.data(), "");  // replaced by another program of that name
  RefreshMainWindow();
  EXPECT_FALSE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite));
  DeleteGroup("Synth backups");
  EXPECT_FALSE(UndoAvailable());
  EXPECT_EQ(MainWindowCommand(MainWindow, kMenuUndoWrite, 0), 1);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "There is nothing to undo: the backup of the last write is no longer in the library.");
}

TEST_P(BanksTest, WithBackupsOffSendPatchWritesAloneAndLeavesNothingToUndo) {
  MessageBoxScript boxes;
  SendWarmTo(boxes, "3");
  ASSERT_TRUE(UndoAvailable());
  HeadlessOnDialog("Options", [](Window w) {
    EXPECT_EQ(IsButtonChecked(w, kIdBackupBeforeWrite), 1);
    HeadlessPress(w, kIdBackupBeforeWrite);
    HeadlessPress(w, IDOK);
  });
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuPort), 0);
  EXPECT_FALSE(BackupBeforeWrite);
  SendWarmTo(boxes, "4");
  EXPECT_EQ(SlotImage(4), ImageOf("Warm", CurrentPatch.params.data()));
  EXPECT_EQ(GroupProgramCount("Synth backups"), 1) << "only the first write's backup";
  EXPECT_FALSE(IsMenuItemEnabled(MainWindow, kMenuUndoWrite)) << "the last write has no backup";
}

TEST_P(BanksTest, SendPatchWritesNothingWhenTheSlotCannotBeBackedUp) {
  MakeCurrentPatch("Warm");
  WireBytes old = SlotImage(3);
  SetSynthEmulatorFaults({.silentAfterFetches = 0});
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the link's box about the slot's program
  boxes.Answer(IDYES);     // the question, with '????'
  HeadlessOnDialog("PatchSend", SendPatchTo("3"));
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[2].text,
            "The program in A3 could not be received, so it cannot be backed up. Nothing was written.\nThe backup "
            "can be turned off in Special > Port.");
  EXPECT_EQ(boxes.calls[2].title, "Quavelle - Send Patch");
  EXPECT_EQ(SlotImage(3), old);
  EXPECT_TRUE(WriteRequests(HeardByEmulator()).empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, BanksTest, ::testing::Values(Line::Serial, Line::Jack), LineName);

// --- Without the synthesizer

TEST(SlotComments, NameTheirSlotAndNothingElseDoes) {
  struct Case {
    const char* comment;
    int slot;
  } cases[] = {{"A17 2024-05-01 14:03", 17}, {"A0 2024-05-01 14:03", 0}, {"A99", 99}, {"A5", 5},
               {"A100 2024", -1},          {"A 17", -1},              {"B17 2024", -1}, {"A17x", -1},
               {"", -1},                   {"program A17", -1}};
  for (const Case& c : cases) EXPECT_EQ(SlotOfComment(c.comment), c.slot) << c.comment;
}

TEST(SlotComments, MissingSlotsOfAGroup) {
  ClearLibrary();
  ProgramParams p{};
  StoreProgram("Bank", "One", p.data(), "A1 2024-05-01 14:03");
  StoreProgram("Bank", "Three", p.data(), "A3 2024-05-01 14:03");
  std::vector<int> missing = MissingSlots("Bank");
  ASSERT_EQ(missing.size(), 98u);
  EXPECT_EQ(missing[0], 0);
  EXPECT_EQ(missing[1], 2);
  EXPECT_EQ(missing[2], 4);
  EXPECT_TRUE(CanReceiveInto("Bank"));
  EXPECT_TRUE(CanReceiveInto("Nowhere"));
  StoreProgram("Bank", "Mine", p.data(), "my own");
  EXPECT_FALSE(CanReceiveInto("Bank")) << "a program that came from elsewhere";
  ClearLibrary();
}

}  // namespace
