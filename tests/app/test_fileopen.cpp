// Open and PCG import through the main window's commands, and the library's round trip through the
// dialogs, a file and the emulator over a pseudo-terminal.
#include <unistd.h>

#include <filesystem>

#include "librarian_fixture.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are written out before the next statement runs.
void Spill(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A library file of the programs A, B, C of group G, as Save writes it.
std::string ThreeProgramFile() {
  // The text is made from the one global library, which is therefore emptied before and after.
  // Whatever a test wants in the library has to be stored after this call.
  ClearLibrary();
  Store("G", "A", 1);
  Store("G", "B", 2);
  Store("G", "C", 3);
  std::string text = LibraryFileText();
  ClearLibrary();
  return text;
}

// --- Open

TEST_F(LibrarianEmulatorTest, OpenReplacesTheLibraryAndTakesTheFilesName) {
  Spill(Path("three.5RW"), ThreeProgramFile());
  Store("Old", "X", 9);
  HeadlessAnswerFile(Path("three.5RW"));
  MessageBoxScript boxes;
  bool clickRan = false;
  HeadlessQueueInput([&] { clickRan = true; });  // a click given while the file was read
  Choose(kMenuOpen);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(HeadlessQueuedInput(), 0) << "input given during the read is dropped";
  HeadlessPump();
  EXPECT_FALSE(clickRan);
  EXPECT_EQ(HeadlessCursor(), kArrowCursor) << "the wait cursor is gone";
  EXPECT_EQ(GroupsInOrder(), std::vector<std::string>{"G"});
  EXPECT_EQ(ProgramsOf("G"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Library.fileName, Path("three.5RW"));
  EXPECT_TRUE(Library.hasFileName);
  EXPECT_FALSE(Library.isChanged);
  EXPECT_EQ(GetControlText(MainWindow, kIdProgramCount), "3");
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Open File");
}

// What becomes of the Save As dialog that a Yes leads to: it doesn't come up, is cancelled, is
// given a path that can't be written, or saves.
enum class SaveAs { NotShown, Cancelled, Fails, Written };

// answers holds the button for each message box in order of appearance, and its length is also the
// number of boxes expected. opens tells whether the chosen file ends up replacing the library.
struct OpenQuestionCase {
  const char* name;
  std::vector<int> answers;
  SaveAs saveAs;
  bool opens;
};

// Regression: a save agreed to that failed or was cancelled went on and dropped the library.
TEST_F(LibrarianEmulatorTest, OpenAsksAboutAChangedLibraryAndStopsWhenItsSaveDoesNot) {
  // The failed save needs a second answer, IDOK, for the box that reports the failure. Of the Yes
  // cases only the one whose save succeeds goes on to open the file.
  const OpenQuestionCase cases[] = {
      {"cancel", {IDCANCEL}, SaveAs::NotShown, false},
      {"yes_save_as_cancelled", {IDYES}, SaveAs::Cancelled, false},
      {"yes_save_failed", {IDYES, IDOK}, SaveAs::Fails, false},
      {"yes_saved", {IDYES}, SaveAs::Written, true},
      {"no", {IDNO}, SaveAs::NotShown, true},
  };
  Spill(Path("three.5RW"), ThreeProgramFile());
  for (const OpenQuestionCase& c : cases) {
    Restart();
    // This library has no file name yet, so answering Yes brings up Save As instead of writing
    // straight to a file.
    Store("Mine", "X", 9);
    Library.isChanged = true;
    MessageBoxScript boxes;
    for (int a : c.answers) boxes.Answer(a);
    switch (c.saveAs) {
      case SaveAs::NotShown: break;
      case SaveAs::Cancelled: HeadlessCancelFile(); break;
      case SaveAs::Fails: HeadlessAnswerFile(Path("no/such/folder/lib.5RW")); break;
      case SaveAs::Written: HeadlessAnswerFile(Path("saved.5RW")); break;
    }
    // File answers are used in order, so the one for Open comes after the one for the save. In the
    // cases that stop, Open must not get as far as this path.
    HeadlessAnswerFile(Path("three.5RW"));
    Choose(kMenuOpen);
    ASSERT_GE(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, "The current file has been changed. Do you want to save it?");
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Open File");
    EXPECT_EQ(boxes.calls.size(), c.answers.size()) << c.name;
    EXPECT_EQ(ProgramExists("G", "A") == 1, c.opens) << c.name;
    EXPECT_EQ(ProgramExists("Mine", "X") == 1, !c.opens) << c.name;
    EXPECT_EQ(Library.isChanged, !c.opens) << c.name;
  }
}

struct DamageCase {
  const char* name;
  std::size_t cutAfterRecords;  // whole program records kept before the damage
  bool changed;                 // the library afterwards holds something
};

// Regression: a library that failed to load part-way kept the file's name, so Save wrote the
// cut-short library over the original file.
TEST_F(LibrarianEmulatorTest, OpenThatStopsShortKeepsWhatItReadUnnamed) {
  const std::string whole = ThreeProgramFile();
  const DamageCase cases[] = {{"third_record_damaged", 2, true}, {"first_record_damaged", 0, false}};
  for (const DamageCase& c : cases) {
    // Damage the hex block of the record after the kept ones.
    std::size_t at = whole.find(".Prg");
    // at moves to the next .Prg once for each kept record, so 2 kept records put it on the third.
    for (std::size_t i = 0; i < c.cutAfterRecords; ++i) at = whole.find(".Prg", at + 1);
    std::string damaged = whole;
    // The four nested searches step over the .Prg line and the three lines after it. The offset 5
    // from that last newline is the fifth character of the next line, where an x can't be a hex
    // digit.
    damaged[whole.find('\n', whole.find('\n', whole.find('\n', whole.find('\n', at) + 1) + 1) + 1) + 5] = 'x';
    Spill(Path("damaged.5RW"), damaged);
    ClearLibrary();
    Library.isChanged = false;
    HeadlessAnswerFile(Path("damaged.5RW"));
    MessageBoxScript boxes;
    Choose(kMenuOpen);
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text.substr(0, 14), "Error in line ") << c.name;
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Open File");
    EXPECT_EQ(static_cast<std::size_t>(LibraryProgramCount()), c.cutAfterRecords) << c.name;
    EXPECT_EQ(Library.fileName, "<No Name>") << c.name;
    EXPECT_FALSE(Library.hasFileName) << c.name;
    // The two kept programs have no file of their own now, so they count as unsaved; an empty
    // library has nothing to save.
    EXPECT_EQ(Library.isChanged, c.changed) << c.name;
    EXPECT_EQ(GetControlText(MainWindow, kIdFileName), "<No Name>");
    // Save now asks for a name; cancelled, the damaged file and its folder stay as they were.
    HeadlessCancelFile();
    Choose(kMenuSave);
    EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Save file as") << c.name;
    EXPECT_EQ(Slurp(Path("damaged.5RW")), damaged) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Path("damaged.5r!"))) << c.name;
  }
}

TEST_F(LibrarianEmulatorTest, OpenRefusesWhatIsNotARegularFileAndKeepsTheLibrary) {
  // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(Path("pipe.5RW").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.5RW"));
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
  } cases[] = {
      {"fifo", Path("pipe.5RW"), "Not a regular file."},
      {"folder", Path("folder.5RW"), "Not a regular file."},
      {"device", "/dev/zero", "Not a regular file."},
      {"missing", Path("missing.5RW"), "No such file or directory."},
  };
  for (const Case& c : cases) {
    ClearLibrary();
    Store("Mine", "X", 9);
    // A named, unchanged library keeps the question about saving away, so the single box counted
    // below is the refusal. The name also shows whether a refused path gets recorded.
    Library.fileName = Path("mine.5RW");
    Library.hasFileName = true;
    Library.isChanged = false;
    HeadlessAnswerFile(c.path);
    MessageBoxScript boxes;
    Choose(kMenuOpen);
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].title, "Quavelle - Open File");
    EXPECT_EQ(boxes.calls[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.calls[0].text.substr(boxes.calls[0].text.find('\n') + 1), c.reason) << c.name;
    EXPECT_EQ(ProgramsOf("Mine"), std::vector<std::string>{"X"}) << c.name;
    EXPECT_EQ(Library.fileName, Path("mine.5RW")) << c.name;
    EXPECT_FALSE(Library.isChanged) << c.name;
  }
}

TEST_F(LibrarianEmulatorTest, APathOfAnyLengthIsUsedWhole) {
  std::string folder = root;
  // Six folders of 41 characters with their slash make 246, and /library.5RW adds 12, so the path
  // passes 250 whatever root is. Each single name stays short enough for the file system.
  for (int i = 0; i < 6; ++i) folder += "/" + std::string(40, char('a' + i));
  std::filesystem::create_directories(folder);
  std::string path = folder + "/library.5RW";
  ASSERT_GT(path.size(), 250u);
  Store("G", "A", 1);
  HeadlessAnswerFile(path);
  Choose(kMenuSaveAs);
  HeadlessAnswerFile(path);
  Choose(kMenuOpen);
  EXPECT_EQ(Library.fileName, path);
  EXPECT_EQ(ProgramsOf("G"), std::vector<std::string>{"A"});
}

// --- PCG import

constexpr std::size_t kPcgSize = 69416;

// A Korg X3 file: bank A programs "A0".."A99", bank B "B0".."B99", each with its own bytes.
std::string PcgFile(std::size_t size = kPcgSize) {
  // The buffer starts at full size even for a shorter request, so the loop can write all 200
  // programs before the resize at the end cuts it.
  std::string bytes(std::max(size, kPcgSize), '\x5A');
  for (int bank = 0; bank < 2; ++bank)
    for (int i = 0; i < 100; ++i) {
      // A program takes 164 bytes, 10 of name and 154 of parameters. Bank A runs from 20376 to
      // 36776, and B99 starts at 53016 + 99 * 164 = 69252 and ends at 69416, the size of the whole
      // file.
      std::size_t at = (bank ? 53016 : 20376) + std::size_t(i) * 164;
      std::string name = std::string(1, bank ? 'B' : 'A') + std::to_string(i);
      name.resize(10, ' ');
      bytes.replace(at, 10, name);
      ProgramParams p = Params(bank * 100 + i);
      bytes.replace(at + 10, 154, reinterpret_cast<const char*>(p.data()), 154);
    }
  bytes.resize(size);
  return bytes;
}

// Runs Import PCG into group with the file at path (which the command may not get to ask for).
void Import(const std::string& group, const std::string& path, bool asksForFile = true) {
  // The handler has to be in place first, since the menu command opens the dialog and waits for
  // it.
  HeadlessOnDialog("GetGroup", [group](Window w) {
    EXPECT_EQ(GetControlText(w, kIdGroupCombo), "") << "the group dialog starts empty";
    HeadlessType(w, kIdGroupCombo, group);
    HeadlessPress(w, IDOK);
  });
  // When the question about overwriting is answered No, the file dialog doesn't come up, so no
  // answer may be left lying for it.
  if (asksForFile) HeadlessAnswerFile(path);
  ASSERT_EQ(HeadlessChooseMenu(MainWindow, kMenuImportPcg), 0);
}

TEST_F(LibrarianEmulatorTest, PcgImportStoresBothBanksInFileOrder) {
  Spill(Path("x3.PCG"), PcgFile());
  Store("First", "Other", 1);
  MessageBoxScript boxes;
  Import("X3", Path("x3.PCG"));
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Import PCG file");
  EXPECT_EQ(GroupsInOrder(), (std::vector<std::string>{"First", "X3"}));
  std::vector<std::string> programs = ProgramsOf("X3");
  ASSERT_EQ(programs.size(), 200u);
  EXPECT_EQ(programs[0], "A0");
  EXPECT_EQ(programs[99], "A99");
  EXPECT_EQ(programs[100], "B0");
  EXPECT_EQ(programs[199], "B99");
  EXPECT_EQ(*GetProgramComment("X3", "A0"), "program A0");
  EXPECT_EQ(*GetProgramComment("X3", "B99"), "program B99");
  ProgramParams p;
  std::copy(GetProgramParams("X3", "B7"), GetProgramParams("X3", "B7") + kParamBytes, p.begin());
  EXPECT_EQ(p, Params(107));
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(GetControlText(MainWindow, kIdProgramCount), "201");
}

struct CutCase {
  std::size_t size;
  std::size_t stored;
};

TEST_F(LibrarianEmulatorTest, PcgFileCutAtEachBoundaryKeepsWhatWasWholeAndSaysSo) {
  const std::string whole = PcgFile(80000);
  // Program ends are tried one byte short and exact: 20376 + 163 cuts into A0, while 20376 + 164
  // completes it. Between 36776 and 53016 lies no program, so the count stays at 100. Bytes beyond
  // 69416 are ignored.
  const CutCase cases[] = {
      {0, 0},       {100, 0},       {20376, 0},     {20376 + 163, 0},   {20376 + 164, 1},
      {36775, 99},  {36776, 100},   {53016, 100},   {53016 + 163, 100}, {53016 + 164, 101},
      {69415, 199}, {69416, 200},   {80000, 200},
  };
  for (const CutCase& c : cases) {
    ClearLibrary();
    Library.isChanged = false;
    Spill(Path("cut.PCG"), whole.substr(0, c.size));
    MessageBoxScript boxes;
    Import("X3", Path("cut.PCG"));
    EXPECT_EQ(static_cast<std::size_t>(LibraryProgramCount()), c.stored) << c.size;
    EXPECT_EQ(FindGroup("X3") != nullptr, c.stored > 0) << "a file that fails before its first program makes no group";
    if (c.stored < 200) {
      EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Error opening or reading PCG file."}) << c.size;
      if (!boxes.calls.empty()) {
        EXPECT_EQ(boxes.calls[0].title, "Quavelle - Import PCG file");
      }
    } else {
      EXPECT_TRUE(boxes.calls.empty()) << c.size;
    }
    // An import counts as a change even when it stored nothing.
    EXPECT_TRUE(Library.isChanged) << c.size;
  }
}

TEST_F(LibrarianEmulatorTest, PcgImportAsksBeforeReplacingAndNamesAreTakenAsTheyAre) {
  std::string file = PcgFile();
  file.replace(20376 + 164 * 5, 10, "A0        ");   // A5 is named A0 as well: the later one wins
  file.replace(20376 + 164 * 6, 10, "          ");   // all blanks: the empty name
  // The length 10 takes in the literal's closing zero, so the field keeps its size and the offsets
  // behind it stay right. The name stops at the zero after x, and y and z are dropped.
  file.replace(20376 + 164 * 7, 10, std::string("Ctl\x01\x09x\0yz", 10));  // ended at the zero
  Spill(Path("x3.PCG"), file);
  Store("X3", "A1", 999, "mine");

  MessageBoxScript boxes;
  boxes.Answer(IDNO);
  Import("X3", Path("x3.PCG"), false);
  ASSERT_EQ(Texts(boxes), std::vector<std::string>{"Existing programs may be overwritten if they have the same names.\nAre you sure?"});
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - Import PCG file");
  EXPECT_EQ(boxes.calls[0].style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(LibraryProgramCount(), 1) << "No: nothing imported";
  EXPECT_TRUE(HeadlessFileDialogTitles().empty());

  boxes.Answer(IDYES);
  Import("X3", Path("x3.PCG"));
  std::vector<std::string> programs = ProgramsOf("X3");
  EXPECT_EQ(programs.size(), 199u) << "A1 replaced in place, A5 folded into A0";
  // A1 was in the group before the import and keeps its place, so it stands ahead of A0.
  EXPECT_EQ(programs[0], "A1");
  EXPECT_EQ(*GetProgramComment("X3", "A1"), "program A1");
  // The comment is made from the slot in the file and not from the name, so "program A5" under A0
  // proves that the later of the two won.
  EXPECT_EQ(*GetProgramComment("X3", "A0"), "program A5");
  EXPECT_EQ(ProgramExists("X3", ""), 1);
  EXPECT_EQ(ProgramExists("X3", "Ctl  x"), 1) << "control bytes stored as blanks";
  // Importing again replaces in place.
  boxes.Answer(IDYES);
  Import("X3", Path("x3.PCG"));
  EXPECT_EQ(ProgramsOf("X3"), programs);
}

TEST_F(LibrarianEmulatorTest, PcgImportRefusesAFifoAndReportsAStoreThatFails) {
  ASSERT_EQ(mkfifo(Path("pipe.PCG").c_str(), 0600), 0);
  MessageBoxScript boxes;
  Import("X3", Path("pipe.PCG"));
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Error opening or reading PCG file.\nNot a regular file."});
  EXPECT_EQ(LibraryGroupCount(), 0);

  // Regression: a store that failed during the import was passed over without a word.
  Spill(Path("x3.PCG"), PcgFile());
  // The 51st program is the first that can't be created.
  LibraryCreationBudget = 1 + 50;  // the group and 50 programs
  Import("X3", Path("x3.PCG"));
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text,
            "Not enough memory to store every program of the PCG file.\nThe import stopped after 50 programs.");
  EXPECT_EQ(LibraryProgramCount(), 50);
}

TEST_F(LibrarianEmulatorTest, PcgFileOfGarbageImportsAndRoundTripsThroughTheLibraryFile) {
  std::string garbage(kPcgSize, '\0');
  // A fixed seed gives the same bytes on each run. The unsigned product wraps, and the shift takes
  // the higher bits, as the low bits of such a generator repeat quickly.
  unsigned x = 12345;
  for (char& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  Spill(Path("garbage.PCG"), garbage);
  MessageBoxScript boxes;
  Import("Noise", Path("garbage.PCG"));
  EXPECT_TRUE(boxes.calls.empty());
  // Random names may come out equal, above all empty ones from a leading zero byte, and then fold
  // into one program, so fewer than 200 is allowed.
  EXPECT_GT(LibraryProgramCount(), 150);
  std::string first = LibraryFileText();
  ClearLibrary();
  ASSERT_EQ(LoadLibraryText(0, first), 0);
  EXPECT_EQ(LibraryFileText(), first) << "whatever the names hold, the file keeps them";
}

// --- Against the emulator

TEST_F(LibrarianEmulatorTest, SavePatchSaveOpenLoadGivesTheSameProgramBackByteForByte) {
  ProgramParams original;
  // MIDI data bytes carry 7 bits, so a top bit lost on the way to the synthesizer would show up
  // here.
  for (int b = 0; b < kParamBytes; ++b) original[b] = static_cast<std::uint8_t>(255 - b);  // bit 7 set in most
  CurrentPatch.name = "Strings";
  CurrentPatch.params = original;
  CurrentPatch.present = true;
  CurrentPatch.fromSynth = true;
  RefreshMainWindow();  // as after Get patch
  HeadlessOnDialog("PatchSave", [](Window w) {
    HeadlessType(w, kIdSaveGroupCombo, "Orchestra");
    HeadlessType(w, kIdSaveComment, "bytes with bit 7 set");
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuSavePatch);
  HeadlessAnswerFile(Path("round"));
  Choose(kMenuSave);
  EXPECT_EQ(Library.fileName, Path("round.5RW"));
  MessageBoxScript boxes;
  Choose(kMenuNew);
  // With the current patch emptied, the parameters and comment compared at the end can only come
  // from the reopened file.
  CurrentPatch = CurrentPatchState{};
  HeadlessAnswerFile(Path("round.5RW"));
  Choose(kMenuOpen);
  HeadlessOnDialog("PatchLoad", [](Window w) {
    HeadlessPickText(w, kIdLoadGroupList, "Orchestra");
    HeadlessPickText(w, kIdLoadProgramList, "Strings");
    HeadlessPress(w, IDOK);
  });
  Choose(kMenuLoadPatch);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(CurrentPatch.params, original);
  EXPECT_EQ(CurrentPatch.comment, "bytes with bit 7 set");
  EXPECT_TRUE(EditBufferHolds(original)) << "the loaded patch sits in the synthesizer's edit buffer";
}

TEST_F(LibrarianEmulatorTest, AfterACancelledLoadTheEditBufferHoldsTheCurrentPatchAgain) {
  Store("Pads", "Warm", 1);
  Store("Pads", "Cold", 2);
  // The current patch carries the bytes for 3 while the stored Warm holds those for 1, so the
  // final check tells the current patch from a reload of the stored program.
  SetCurrentPatch("Pads", "Warm", 3);
  bool heardCold = false;
  HeadlessOnDialog("PatchLoad", [&](Window w) {
    HeadlessPickText(w, kIdLoadProgramList, "Cold");
    HeadlessPump();
    // The buffer is read while the dialog is open, because cancelling puts the current patch back.
    heardCold = EditBufferHolds(Params(2));
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuLoadPatch);
  EXPECT_TRUE(heardCold) << "the picked program sounded";
  EXPECT_TRUE(EditBufferHolds(Params(3)));
  // The Database dialog puts it back as well.
  HeadlessOnDialog("DBMisc", [&](Window w) {
    HeadlessPickText(w, kIdDbGroupList, "Pads");
    HeadlessPickText(w, kIdDbProgramList, "Cold");
    HeadlessPump();
    heardCold = EditBufferHolds(Params(2));
    HeadlessClose(w);
  });
  Choose(kMenuDatabase);
  EXPECT_TRUE(heardCold);
  EXPECT_TRUE(EditBufferHolds(Params(3)));
}

}  // namespace
