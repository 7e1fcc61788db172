// Get patch, Send patch and the name dump end to end: the main window's commands with their
// dialogs and boxes on the headless platform, against the emulated module over a pseudo-terminal.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "library/namedump.h"
#include "link/engine.h"
#include "link/transfer.h"
#include "resources/resources.h"
#include "shell_fixture.h"
#include "tests/support/current_patch.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/emulator.h"

namespace {

// The box the link shows when the module does not answer. It is compared as a whole, line breaks
// included.
constexpr const char* kNoData =
    "Don't receive any data from synthesizer.\nIs synth turned on and properly connected to the right "
    "COM-port?\nIs global channel set to 1?";
constexpr const char* kChangedSound = "The current sound has been changed. Do you want to save it?";

// Reads a slot straight out of the emulator's memory, not over the link, so a transfer can be held
// against an independent copy. An image is 164 bytes: 10 of name, padded with spaces, then 154 of
// parameters.
WireBytes Image(int bank, int number) {
  WireBytes b(164);
  EmulatorBankProgram(bank, number, b.data());
  return b;
}
WireBytes Params(const WireBytes& image) { return WireBytes(image.begin() + 10, image.end()); }
WireBytes PatchParams() { return WireBytes(CurrentPatch.params.begin(), CurrentPatch.params.end()); }

// Runs the shell against a live emulator. Tests register their dialog scripts and box answers
// first and then press a button; when the press returns, the command has finished, and the traffic
// since the last MarkEmulator() can be counted.
class TransferAppTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    SetTickRate(kTicksPerSecond * 8);  // the link's pauses and time-outs pass quicker
    SetSynthEmulatorFaults({});
    ASSERT_EQ(StartSynthEmulator(), 0);
    // The device name exists only once the emulator runs. The 3 here and the "3" in the settings
    // file have to agree.
    setenv("QUAVELLE_COM3", SynthEmulatorDevice(), 1);
    WriteSettingsFile("3");
    // These globals outlive a test, and the GM test below leaves the GM bank remembered, so both
    // get known values before the shell starts.
    RememberedProgram = 1;
    RememberedBankGM = false;
    ASSERT_EQ(StartShell(), 0);
    MarkEmulator();
  }
  void TearDown() override {
    // Windows go first, then the port, then the emulator behind it. The tick rate and the faults
    // are global and would carry over to the next test.
    DestroyAllWindows();
    CloseSynthPort();
    StopSynthEmulator();
    SetTickRate(kTicksPerSecond);
    SetSynthEmulatorFaults({});
    HeadlessShellTest::TearDown();
  }
};

// --- Get patch

TEST_F(TransferAppTest, GetPatchBringsTheChosenProgramByteForByte) {
  // Bank A counts from 0, so 37 is program 37. GM numbers are shown from 1, so a typed 5 is the
  // program the emulator keeps at 4 in its bank 1.
  struct Case {
    const char* name;
    bool gm;
    const char* typed;
    int bank, number;  // where the emulator keeps it
  } cases[] = {{"bank A", false, "37", 0, 37}, {"GM bank", true, "5", 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkEmulator();
    // Registered before the press because the dialog runs inside it. Capturing by reference works,
    // as the script has run before this pass of the loop ends.
    HeadlessOnDialog("PatchGet", [&](Window w) {
      if (c.gm) HeadlessPress(w, kIdGetBankGM);
      HeadlessType(w, kIdGetNumber, c.typed);
      HeadlessKey(w, true);  // listens to what was typed
      HeadlessKey(w, true);  // accepts
    });
    ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
    WireBytes image = Image(c.bank, c.number);
    // MIDI data bytes carry seven bits, so bytes with bit 7 set need packing on the wire. If the
    // chosen program had none, the comparison below would pass without testing that.
    bool highBit = false;
    for (std::uint8_t b : Params(image)) highBit |= b >= 0x80;
    ASSERT_TRUE(highBit) << "the program tests bytes with bit 7 set";
    EXPECT_EQ(PatchParams(), Params(image));
    std::string name(image.begin(), image.begin() + 10);
    TrimTrailingSpaces(name);
    EXPECT_EQ(CurrentPatch.name, name);
    EXPECT_TRUE(CurrentPatch.present && CurrentPatch.fromSynth && !CurrentPatch.changed);
    EXPECT_EQ(CurrentPatch.group, "");
    EXPECT_EQ(GetControlText(MainWindow, kIdPatchName), name);
    EXPECT_TRUE(IsMenuItemEnabled(MainWindow, kMenuSavePatch));
    EXPECT_FALSE(IsControlEnabled(MainWindow, kIdGroupLabel));
    WireBytes heard = HeardByEmulator();
    EXPECT_EQ(DumpRequests(heard), 1);
    EXPECT_EQ(ProgramChanges(heard).back(), c.number);
    // Choosing a program takes the module away from the current patch, so the fetched patch is
    // sent to it afterwards. That resend is the only dump.
    EXPECT_EQ(DumpsSent(heard), 1);
    EXPECT_EQ(ResendsOfCurrentPatch(heard), 1);
    EXPECT_EQ(EmulatorMode(), 3) << "the edit buffer holds the current patch again";
  }
}

TEST_F(TransferAppTest, ChangedSoundIsAskedAboutFirst) {
  // Cancel stops at once, Yes opens the save dialog first, and No goes straight on to PatchGet.
  // Giving up the save ends the command too, so PatchGet does not follow it.
  struct Case {
    const char* name;
    int answer;
    const char* opened;  // the dialog that opened, "" for none
    bool dialog;         // the PatchGet dialog opened
  } cases[] = {{"cancel", IDCANCEL, "", false},
               {"yes, then the save is cancelled", IDYES, "PatchSave", false},
               {"no", IDNO, "PatchGet", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrentPatch("Warm");
    CurrentPatch.changed = true;
    MessageBoxScript boxes;
    boxes.Answer(c.answer);
    HeadlessOnDialog("PatchGet", [](Window w) { HeadlessPress(w, IDCANCEL); });
    HeadlessOnDialog("PatchSave", [](Window w) { HeadlessPress(w, IDCANCEL); });
    std::size_t opened = HeadlessDialogsOpened().size();
    MarkEmulator();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, kChangedSound);
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Get Patch from synthesizer");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    ASSERT_EQ(HeadlessDialogsOpened().size(), opened + (*c.opened ? 1 : 0));
    if (*c.opened) {
      EXPECT_EQ(HeadlessDialogsOpened().back(), c.opened);
    }
    EXPECT_EQ(CurrentPatch.name, "Warm");
    EXPECT_TRUE(CurrentPatch.changed);
    WireBytes heard = HeardByEmulator();
    EXPECT_EQ(heard.empty(), !c.dialog) << "no synthesizer traffic without the dialog";
    // Opening PatchGet is enough to cause traffic, and leaving it by Cancel still sends the
    // current patch back once.
    EXPECT_EQ(ResendsOfCurrentPatch(heard), c.dialog ? 1 : 0);
  }
}

TEST_F(TransferAppTest, CancelledGetKeepsThePatchAndSendsItBackOnce) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "with a current patch" : "without one");
    CurrentPatch = CurrentPatchState{};
    if (present) MakeCurrentPatch("Warm");
    ProgramParams before = CurrentPatch.params;
    HeadlessOnDialog("PatchGet", [](Window w) {
      HeadlessType(w, kIdGetNumber, "50");
      HeadlessPress(w, kIdGetListen);
      HeadlessPress(w, IDCANCEL);
    });
    MarkEmulator();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
    EXPECT_EQ(CurrentPatch.params, before);
    EXPECT_EQ(CurrentPatch.present, present);
    WireBytes heard = HeardByEmulator();
    // Listening to program 50 only selects it on the module; no dump is asked for unless the
    // dialog is accepted. Without a current patch there is nothing to send back.
    EXPECT_EQ(DumpRequests(heard), 0);
    EXPECT_EQ(DumpsSent(heard), present ? 1 : 0);
  }
}

// Regression: after Cancel in the GM bank the dialog came back one lower each time (5, 4, 3, ...).
TEST_F(TransferAppTest, GmNumberStaysAsShownAcrossCancels) {
  HeadlessOnDialog("PatchGet", [](Window w) {
    HeadlessPress(w, kIdGetBankGM);
    HeadlessType(w, kIdGetNumber, "5");
    HeadlessPress(w, kIdGetListen);
    HeadlessPress(w, IDCANCEL);
  });
  ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
  for (int again = 0; again < 3; ++again) {
    std::string shown;
    int gm = -1;
    HeadlessOnDialog("PatchGet", [&](Window w) {
      shown = GetControlText(w, kIdGetNumber);
      gm = IsButtonChecked(w, kIdGetBankGM);
      HeadlessPress(w, IDCANCEL);
    });
    MarkEmulator();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
    EXPECT_EQ(shown, "5") << again;
    EXPECT_EQ(gm, 1) << again;
    WireBytes heard = HeardByEmulator();
    // The script only cancels, so this is what opening alone sends: one bank select, and the shown
    // 5 as program 4. The exact lists also rule out a second selection on the way out.
    EXPECT_EQ(BankSelects(heard), std::vector<int>{56});
    EXPECT_EQ(ProgramChanges(heard), std::vector<int>{4});
  }
  // The Send dialog opened after GM 120 shows 99, in bank A.
  HeadlessOnDialog("PatchGet", [](Window w) {
    HeadlessType(w, kIdGetNumber, "120");
    HeadlessPress(w, IDOK);
  });
  ASSERT_EQ(HeadlessPress(MainWindow, kIdGetPatch), 0);
  std::string shown;
  HeadlessOnDialog("PatchSend", [&](Window w) {
    shown = GetControlText(w, kIdSendNumber);
    HeadlessPress(w, IDCANCEL);
  });
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
  EXPECT_EQ(shown, "99");
}

// --- Send patch

// The Send dialog's script: a slot and a name, then OK.
DialogScript SendTo(const char* slot, const char* name) {
  // Captures the pointers and not the texts, so the strings have to live until the dialog has run;
  // the callers pass literals.
  return [slot, name](Window w) {
    HeadlessType(w, kIdSendNumber, slot);
    HeadlessKey(w, true);  // listens
    HeadlessType(w, kIdSendName, name);
    HeadlessPress(w, IDOK);
  };
}

TEST_F(TransferAppTest, TheConfirmationDecidesTheWrite) {
  struct Case {
    const char* name;
    int answer;
    const char *slot, *newName;
    bool written;
  } cases[] = {
      {"yes writes the slot", IDYES, "12", "Bright", true},
      {"cancel writes nothing and keeps the new name", IDCANCEL, "40", "Renamed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrentPatch("Warm");
    MessageBoxScript boxes;
    boxes.Answer(c.answer);
    HeadlessOnDialog("PatchSend", SendTo(c.slot, c.newName));
    int slot = std::stoi(c.slot);
    WireBytes old = Image(0, slot);
    MarkEmulator();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    std::string oldName(old.begin(), old.begin() + 10);
    TrimTrailingSpaces(oldName);
    EXPECT_EQ(boxes.calls[0].text, std::string("You are about to write program '") + c.newName + "' to preset A" + c.slot +
                                       ". Program '" + oldName + "' will be overwritten!\nAre you sure?");
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Send Patch");
    // MB_DEFBUTTON2 makes No the default of the three buttons, so Enter alone does not overwrite a
    // program.
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    WireBytes now = Image(0, slot);
    if (c.written) {
      std::string written = std::string(c.newName) + std::string(10 - std::strlen(c.newName), ' ');
      EXPECT_EQ(std::string(now.begin(), now.begin() + 10), written);
      EXPECT_EQ(Params(now), PatchParams());
    } else {
      EXPECT_EQ(now, old);
    }
    EXPECT_EQ(CurrentPatch.name, c.newName);
    // Regression: the main window kept showing the old name after Send patch renamed the patch.
    EXPECT_EQ(GetControlText(MainWindow, kIdPatchName), c.newName);
    WireBytes heard = HeardByEmulator();
    // Yes makes two dumps, the slot and the resend; Cancel leaves just the resend.
    EXPECT_EQ(DumpsSent(heard), c.written ? 2 : 1) << "the written program, then the current patch back";
    EXPECT_EQ(ResendsOfCurrentPatch(heard), 1);
  }
}

TEST_F(TransferAppTest, NoOpensTheDialogAgainAndTheResendComesOnceAtTheEnd) {
  MakeCurrentPatch("Warm");
  MessageBoxScript boxes;
  // Answers and dialog scripts are both used up in the order given: No follows the first dialog,
  // Yes the second.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  HeadlessOnDialog("PatchSend", SendTo("20", "Warm"));
  WireBytes heardBetween;
  HeadlessOnDialog("PatchSend", [&](Window w) {
    // Taken as the second dialog opens, before anything is typed in it, so it holds just what the
    // first round caused.
    heardBetween = HeardByEmulator();
    HeadlessType(w, kIdSendNumber, "21");
    HeadlessPress(w, IDOK);
  });
  MarkEmulator();
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_NE(boxes.calls[1].text.find("to preset A21."), std::string::npos);
  EXPECT_EQ(DumpsSent(heardBetween), 0) << "nothing written and nothing sent back after No";
  EXPECT_EQ(ProgramChanges(heardBetween).back(), 20) << "the dialog listens again as it opens";
  EXPECT_EQ(Params(Image(0, 21)), PatchParams());
  // The declined first round must leave slot 20 alone, and both rounds together lead to a single
  // resend.
  EXPECT_NE(Params(Image(0, 20)), PatchParams());
  EXPECT_EQ(ResendsOfCurrentPatch(HeardByEmulator()), 1);
}

TEST_F(TransferAppTest, RefusedWritesAreReportedAndThePatchGoesBackOnce) {
  struct Case {
    const char* name;
    EmulatorFaults faults;
    const char* box;
  } cases[] = {
      {"write protected", {.writeReply = 0x22}, "Synthesizer is write protected. Sound is not written."},
      {"load error", {.loadReply = 0x24}, "Receiving Load Error message from synth after sending data."},
      {"unknown reply", {.writeReply = 0x30}, "Receiving unknown reply message from synth after writing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrentPatch("Warm");
    SetSynthEmulatorFaults(c.faults);
    MessageBoxScript boxes;
    boxes.Answer(IDYES);
    HeadlessOnDialog("PatchSend", SendTo("30", "Warm"));
    WireBytes old = Image(0, 30);
    MarkEmulator();
    ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, c.box);
    EXPECT_EQ(boxes.calls[1].title, "Quavelle");
    EXPECT_EQ(boxes.calls[1].owner, MainWindow);
    // An unknown reply does not tell whether the slot was written, so its content is left open in
    // that case.
    if (c.faults.writeReply != 0x30) {
      EXPECT_EQ(Image(0, 30), old) << "the slot keeps its program";
    }
    EXPECT_EQ(ResendsOfCurrentPatch(HeardByEmulator()), 1);
    SetSynthEmulatorFaults({});
  }
}

TEST_F(TransferAppTest, UnreadableSlotNameShowsQuestionMarks) {
  MakeCurrentPatch("Warm");
  // With 0 the emulator answers no fetch at all, so the name of slot 3 cannot be read. The command
  // goes on to the question regardless.
  SetSynthEmulatorFaults({.silentAfterFetches = 0});
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the link's box about the name fetch
  boxes.Answer(IDCANCEL);  // the question
  HeadlessOnDialog("PatchSend", SendTo("3", "Warm"));
  ASSERT_EQ(HeadlessPress(MainWindow, kIdSendPatch), 0);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, kNoData);
  // Written out in the literal, two question marks before the quote would form a trigraph where
  // the compiler honours them.
  EXPECT_NE(boxes.calls[1].text.find("Program '" + std::string(4, '?') + "' will be overwritten"), std::string::npos);
}

TEST_F(TransferAppTest, SendPatchWithoutACurrentPatchDoesNothing) {
  MessageBoxScript boxes;
  EXPECT_EQ(MainWindowCommand(MainWindow, kIdSendPatch, 0), 1);
  EXPECT_TRUE(HeadlessDialogsOpened().empty());
  EXPECT_TRUE(HeardByEmulator().empty());
}

// --- Name dump

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Only text closed by CR LF becomes a line: a rest without it is dropped, and a lone LF stays
  // inside its line. The search resumes 2 characters on, past the pair.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST_F(TransferAppTest, NameDumpListsTheHundredProgramsOfBankA) {
  MakeCurrentPatch("Warm");
  // The name bytes are spaces as well, so slot 7 has an empty name after trimming. Its line must
  // still appear, as "07 " with nothing behind it.
  WireBytes blank(164, ' ');
  SetEmulatorBankProgram(0, 7, blank.data());
  std::string path = root + "/names.txt";
  HeadlessAnswerFile(path);
  MessageBoxScript boxes;
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuDumpNames), 0);
  EXPECT_TRUE(boxes.calls.empty());
  std::vector<std::string> lines = Lines(ReadFile(path));
  // A title, an empty line and 100 programs. Program n is therefore at index n + 2: 37 at 39, 99
  // at 101.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], "List of programs in 05R/W synthesizer");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "00 Piano A00");
  EXPECT_EQ(lines[9], "07 ");
  EXPECT_EQ(lines[39], "37 Bell A37");
  EXPECT_EQ(lines[101], "99 Synth A99");
  EXPECT_EQ(GetWindowText(MainWindow), "Quavelle");
  EXPECT_EQ(HeadlessShownCaptions(MainWindow).size(), 101u);
  WireBytes heard = HeardByEmulator();
  // One request and one program change for each slot, then one resend at the end.
  EXPECT_EQ(DumpRequests(heard), 100);
  EXPECT_EQ(ProgramChanges(heard).size(), 100u);
  EXPECT_EQ(ResendsOfCurrentPatch(heard), 1);
}

TEST_F(TransferAppTest, NameDumpAbortedAtProgram40LeavesNoNewFileAndKeepsAnOldOne) {
  for (bool oldFile : {false, true}) {
    SCOPED_TRACE(oldFile ? "a file was there" : "no file was there");
    MakeCurrentPatch("Warm");
    std::string path = root + "/names.txt";
    // The temporary stream closes at the end of this statement, so the old list is on disk before
    // the dump starts.
    if (oldFile) std::ofstream(path, std::ios::binary) << "last year's list\r\n";
    // Programs 0 to 39 are answered and the request for program 40 is not, which makes the 41
    // requests counted below.
    SetSynthEmulatorFaults({.silentAfterFetches = 40});
    SetCursor(kArrowCursor);
    HeadlessAnswerFile(path);
    MarkEmulator();
    MessageBoxScript boxes;
    boxes.Answer(IDCANCEL);  // the link's box: the module does not answer
    ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuDumpNames), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, kNoData);
    EXPECT_EQ(boxes.calls[1].text, "Error receiving names from synthesizer. Patchname dump aborted.");
    EXPECT_EQ(boxes.calls[1].title, "Quavelle - Dump patchnames");
    EXPECT_EQ(std::filesystem::exists(path), oldFile);
    EXPECT_EQ(ReadFile(path), oldFile ? "last year's list\r\n" : "");
    for (const auto& e : std::filesystem::directory_iterator(root))
      EXPECT_EQ(e.path().filename().string().find(".quavelle-dump"), std::string::npos) << e.path();
    EXPECT_EQ(HeadlessCursor(), kArrowCursor);
    EXPECT_EQ(GetWindowText(MainWindow), "Quavelle");
    EXPECT_EQ(HeadlessShownCaptions(MainWindow).back(), "Quavelle");
    WireBytes heard = HeardByEmulator();
    EXPECT_EQ(DumpRequests(heard), 41);
    EXPECT_EQ(ResendsOfCurrentPatch(heard), 1);
  }
}

}  // namespace
