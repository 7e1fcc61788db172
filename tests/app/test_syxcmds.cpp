// The SysEx file commands of the Database menu end to end on the headless platform: the current
// patch and a group written as .syx files through the program's file dialog, a group exported and
// imported again, the import's report with its counts, and a refused file's box.
#include <cstring>
#include <fstream>

#include "librarian_fixture.h"
#include "library/syxdlg.h"
#include "link/syxcmds.h"
#include "link/syxfile.h"

namespace {

using Lines = std::vector<std::string>;

class SyxCommandTest : public LibrarianTest {
 protected:
  void StoreBank() {
    Store("Bank", "Warm", 1, "soft");
    Store("Bank", "Cold", 2);
    Store("Bank", "Strings", 3);
  }
  // Export Group as the user gives it: the group, the first slot, the file name typed.
  void ExportGroup(const std::string& group, const std::string& slot, const std::string& file) {
    HeadlessOnDialog("SyxExport", [=](Window w) {
      HeadlessPickText(w, kIdExportGroupList, group);
      HeadlessType(w, kIdExportSlot, slot);
      HeadlessPress(w, IDOK);
    });
    HeadlessAnswerFile(file);
    Choose(kMenuExportGroupSyx);
  }
  // Import as the user gives it; the report's rows, or nothing when no report came up.
  Lines Import(const std::string& group, const std::string& file) {
    HeadlessOnDialog("GetGroup", [=](Window w) {
      HeadlessType(w, kIdGroupCombo, group);
      HeadlessPress(w, IDOK);
    });
    HeadlessAnswerFile(file);
    Lines rows;
    bool reported = false;
    HeadlessOnDialog("SyxReport", [&](Window w) {
      reported = true;
      rows = Rows(w, kIdReportList);
      HeadlessPress(w, IDOK);
    });
    Choose(kMenuImportSyx);
    if (!reported) HeadlessOnDialog("SyxReport", nullptr);
    return rows;
  }
  void WriteBytes(const std::string& file, const std::string& bytes) { std::ofstream(Path(file), std::ios::binary) << bytes; }
};

TEST_F(SyxCommandTest, AGroupExportedAndImportedAgainIsTheSameGroup) {
  StoreBank();
  ExportGroup("Bank", "5", Path("bank"));
  std::string expected, fault;
  ASSERT_EQ(GroupSyx("Bank", 5, &expected, &fault), 3);
  EXPECT_EQ(ReadFile(Path("bank.syx")), expected) << "the default extension added; dumps and writes to A5 to A7";
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Export SysEx file");
  Library.isChanged = false;
  Lines report = Import("Again", Path("bank.syx"));
  EXPECT_EQ(HeadlessFileDialogTitles().back(), "Quavelle - Import SysEx file");
  EXPECT_EQ(ProgramsOf("Again"), ProgramsOf("Bank"));
  for (const std::string& name : ProgramsOf("Bank"))
    EXPECT_EQ(std::memcmp(GetProgramParams("Again", name), GetProgramParams("Bank", name), kParamBytes), 0) << name;
  EXPECT_TRUE(Library.isChanged);
  EXPECT_EQ(GetControlText(MainWindow, kIdProgramCount), "6");
  EXPECT_EQ(report, (Lines{"File: bank.syx", "Group: Again", "Programs imported: 3", "Renamed for a name already taken: 0",
                           "Messages skipped: 3", "    3 of another kind (3 program write requests)"}));
}

// The report counts what came in, what was renamed for a clash, and each reason a message was
// skipped for.
TEST_F(SyxCommandTest, TheReportCountsProgramsRenamesAndSkippedMessages) {
  StoreBank();
  ProgramParams p = Params(7);
  std::string file = PatchSyx("Warm", p.data()) + PatchSyx("Fresh", p.data()) + PatchSyx("Fresh", p.data()) +
                     std::string("\xF0\x41\x10\x42\x12\xF7", 6) +          // another maker
                     std::string("\xF0\x42\x30\x35\x40\x00\xF7", 7) +      // another model
                     std::string("\xF0\x42\x30\x36\x11\x00\x05\xF7", 8) +  // a program write request
                     std::string("\x01\x02", 2);                           // bytes outside any message
  WriteBytes("mixed.syx", file);
  Lines report = Import("Bank", Path("mixed.syx"));
  EXPECT_EQ(report, (Lines{"File: mixed.syx", "Group: Bank", "Programs imported: 3",
                           "Renamed for a name already taken: 2", "Messages skipped: 3", "    1 of another maker",
                           "    1 of another model", "    1 of another kind (1 program write request)",
                           "Bytes outside any message: 2"}));
  EXPECT_EQ(ProgramsOf("Bank"), (Lines{"Warm", "Cold", "Strings", "Warm 2", "Fresh", "Fresh 2"}));
  EXPECT_EQ(std::memcmp(GetProgramParams("Bank", "Warm"), Params(1).data(), kParamBytes), 0) << "never overwritten";
}

TEST_F(SyxCommandTest, ARefusedFileSaysWhereItWentWrongAndChangesNothing) {
  StoreBank();
  ProgramParams p = Params(7);
  std::string dump = PatchSyx("Warm", p.data());
  std::string bad = dump + dump;
  bad[dump.size() + 20] = '\x85';  // a status byte inside the second dump
  WriteBytes("bad.syx", bad);
  MessageBoxScript boxes;
  Library.isChanged = false;
  Lines report = Import("Bank", Path("bad.syx"));
  EXPECT_TRUE(report.empty()) << "no report for a refused file";
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Quavelle - SysEx File");
  EXPECT_NE(boxes.calls[0].text.find("at byte offset " + std::to_string(dump.size() + 20)), std::string::npos)
      << boxes.calls[0].text;
  EXPECT_EQ(ProgramsOf("Bank"), (Lines{"Warm", "Cold", "Strings"}));
  EXPECT_FALSE(Library.isChanged);
}

TEST_F(SyxCommandTest, TheCurrentPatchIsWrittenAsItsDump) {
  EXPECT_EQ(HeadlessChooseMenu(MainWindow, kMenuExportPatchSyx), -1) << "greyed without a current patch";
  SetCurrentPatch("", "Fetched", 9);
  RefreshMainWindow();
  HeadlessAnswerFile(Path("one.SYX"));
  Choose(kMenuExportPatchSyx);
  EXPECT_EQ(ReadFile(Path("one.SYX")), PatchSyx("Fetched", Params(9).data()));
}

// The export dialog keeps itself open until its choice can be written.
TEST_F(SyxCommandTest, TheExportDialogRefusesWhatCannotBeWritten) {
  StoreBank();
  EnsureGroup("Empty");
  struct Case {
    const char* name;
    const char* group;  // "" = no row picked (the last group exported is picked at first)
    const char* slot;
    const char* box;
  } cases[] = {
      {"no group picked", "", "0", "Choose the group to export."},
      {"a slot that is no number", "Bank", "x1", "The first slot is a number from 0 to 99."},
      {"no slot at all", "Bank", "", "The first slot is a number from 0 to 99."},
      {"an empty group", "Empty", "0", "The group 'Empty' holds no program."},
      {"more programs than slots left", "Bank", "98", "The 3 programs of group 'Bank' do not fit the slots A98 to A99."},
  };
  for (const Case& c : cases) {
    MessageBoxScript boxes;
    bool open = false;
    HeadlessOnDialog("SyxExport", [&](Window w) {
      if (*c.group) HeadlessPickText(w, kIdExportGroupList, c.group);
      else HeadlessPick(w, kIdExportGroupList, -1);  // a click beside every row
      HeadlessType(w, kIdExportSlot, c.slot);
      HeadlessPress(w, IDOK);
      open = HeadlessFindDialog("SyxExport") == w && boxes.calls.size() == 1;
      HeadlessPress(w, IDCANCEL);
    });
    size_t dialogs = HeadlessFileDialogTitles().size();
    Choose(kMenuExportGroupSyx);
    ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
    EXPECT_EQ(boxes.calls[0].text, c.box) << c.name;
    EXPECT_EQ(boxes.calls[0].title, "Quavelle") << c.name;
    EXPECT_TRUE(open) << c.name;
    EXPECT_EQ(HeadlessFileDialogTitles().size(), dialogs) << c.name << ": no file dialog after a cancel";
  }
}

TEST_F(SyxCommandTest, TheExportDialogOffersTheLastGroupAndSlot) {
  StoreBank();
  ExportGroup("Bank", "7", Path("first.syx"));
  std::string slot;
  int row = -2;
  HeadlessOnDialog("SyxExport", [&](Window w) {
    slot = GetControlText(w, kIdExportSlot);
    row = ListGetSelection(w, kIdExportGroupList);
    HeadlessPress(w, IDCANCEL);
  });
  Choose(kMenuExportGroupSyx);
  EXPECT_EQ(slot, "7");
  EXPECT_EQ(row, 0);
}

}  // namespace
