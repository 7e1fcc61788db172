// The transfer dialogs' number fields against the emulated module on the headless platform: what
// each step, typed number and bank shows, what the module is told to play, and Enter's two roles.
#include "link/transfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "library/model.h"
#include "link/engine.h"
#include "link/port.h"
#include "link/synth.h"
#include "platform/headless.h"
#include "resources/resources.h"
#include "tests/support/msgbox_script.h"
#include "tests/support/wire_log.h"

namespace {

std::vector<int> g_unhandled;  // ids the dialog's handler left alone (OK, Cancel)

// The shell's part for a dialog opened here without the shell: initialisation and commands.
template <void (*Init)(Window), int (*Command)(Window, int, unsigned)>
int Proc(Window w, unsigned msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_INITDIALOG) {
    Init(w);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  int id = lp != 0 ? int(lp & 0xFFFF) : int(wp);
  int handled = Command(w, id, lp != 0 ? CommandCode(lp) : 0);
  if (!handled) g_unhandled.push_back(id);
  return handled;
}
constexpr DialogProc kGetProc = Proc<InitPatchGetDialog, PatchGetDialogCommand>;
constexpr DialogProc kSendProc = Proc<InitPatchSendDialog, PatchSendDialogCommand>;

class Transfer : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeadlessPlatform();
    SetSynthEmulatorFaults({});
    ASSERT_EQ(StartSynthEmulator(), 0);
    setenv("QUAVELLE_COM1", SynthEmulatorDevice(), 1);
    ASSERT_EQ(OpenSynthPort(1, 0, 0), 0);
    RememberedProgram = 1;
    RememberedBankGM = false;
    CurrentPatch = CurrentPatchState{};
    g_unhandled.clear();
  }
  void TearDown() override {
    CloseSynthPort();
    StopSynthEmulator();
  }
  // The dialog, shown as the shell would show it.
  static Window Open(const DialogTemplate& tpl, DialogProc proc) {
    Window w = CreateModelessDialog(tpl, 0, proc);
    ShowWindow(w, true);
    return w;
  }
  MessageBoxScript boxes;
};

TEST(TransferNumbers, ParsedSignedAndSaturating) {
  struct Case {
    const char* text;
    int value;
    bool isNumber;
  } cases[] = {
      {"0", 0, true},          {"42", 42, true},           {"  7", 7, true},
      {"+5", 5, true},         {"-5", -5, true},           {"12ab", 12, true},
      {"", 0, false},          {"abc", 0, false},          {"-", 0, false},
      {"99999999999", 100000, true}, {"-99999999999", -100000, true}, {"007", 7, true},
  };
  for (const Case& c : cases) {
    bool isNumber = !c.isNumber;
    EXPECT_EQ(ParseProgramNumber(c.text, &isNumber), c.value) << c.text;
    EXPECT_EQ(isNumber, c.isNumber) << c.text;
  }
}

// One step in the Get dialog: the bank, what is typed (null = nothing), the button pressed (0 =
// Enter), and then what the field shows and which program the module is told to play.
struct StepCase {
  const char* name;
  bool gm;
  const char* typed;
  int press;
  const char* shown;
  int program;
};

TEST_F(Transfer, StepsTypedNumbersAndBanksInTheGetDialog) {
  const StepCase cases[] = {
      {"A: lower at 0 keeps 0", false, "0", kIdGetLower, "0", 0},
      {"A: higher at 99 keeps 99", false, "99", kIdGetHigher, "99", 99},
      {"A: 250 and Enter gives 99", false, "250", 0, "99", 99},
      {"A: a negative number gives 0", false, "-5", 0, "0", 0},
      {"A: not a number gives 0", false, "abc", kIdGetListen, "0", 0},
      {"A: not a number and higher still gives 0", false, "x", kIdGetHigher, "0", 0},
      {"A: 42 and lower gives 41", false, "42", kIdGetLower, "41", 41},
      {"A: a blank before the number", false, " 7", kIdGetListen, "7", 7},
      {"GM: 0 shows 1 and plays 0", true, "0", 0, "1", 0},
      {"GM: 128 and higher keeps 128, plays 127", true, "128", kIdGetHigher, "128", 127},
      {"GM: 1 and lower keeps 1", true, "1", kIdGetLower, "1", 0},
      {"GM: 200 and Enter gives 128", true, "200", 0, "128", 127},
      {"GM: not a number is the first program", true, "?", 0, "1", 0},
      {"GM: 64 plays 63", true, "64", kIdGetListen, "64", 63},
  };
  Window w = Open(kPatchGetDialog, kGetProc);
  ASSERT_NE(w, 0);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRadioButton(w, kIdGetBankGM, kIdGetBankA, c.gm ? kIdGetBankGM : kIdGetBankA);
    HeadlessType(w, kIdGetNumber, c.typed);
    MarkEmulator();
    if (c.press) HeadlessPress(w, c.press);
    else HeadlessKey(w, true);
    HeadlessPump();  // a step's listen comes once its presses have come to rest
    EXPECT_EQ(GetControlText(w, kIdGetNumber), c.shown);
    WireBytes heard = HeardByEmulator();
    EXPECT_EQ(BankSelects(heard), std::vector<int>{c.gm ? 56 : 0});
    EXPECT_EQ(ProgramChanges(heard), std::vector<int>{c.program});
    EXPECT_EQ(RememberedProgram, std::stoi(c.shown)) << "kept as shown";
    EXPECT_EQ(RememberedBankGM, c.gm);
    EXPECT_EQ(GetFocusControl(w), kIdGetNumber);
    EXPECT_EQ(GetDefaultButton(w), IDOK);
  }
  EXPECT_TRUE(g_unhandled.empty());
  DestroyWindow(w);
}

// Tab walks each dialog in template order: the bank buttons are one stop (entered at the checked
// one), the labels and group boxes none; the dialog opens with the number field focused.
TEST_F(Transfer, TabWalksTheDialogsInOrder) {
  struct Case {
    const DialogTemplate* tpl;
    DialogProc proc;
    std::vector<int> order;  // from the number field on, once round
  } cases[] = {
      {&kPatchGetDialog, kGetProc, {kIdGetNumber, kIdGetHigher, kIdGetListen, IDOK, IDCANCEL, kIdGetBankGM, kIdGetLower}},
      {&kPatchSendDialog, kSendProc, {kIdSendNumber, kIdSendHigher, kIdSendListen, kIdSendName, IDOK, IDCANCEL, kIdSendLower}},
  };
  RememberedBankGM = true;
  for (const Case& c : cases) {
    Window w = Open(*c.tpl, c.proc);
    std::vector<int> order = {GetFocusControl(w)};
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      HeadlessNavigate(w, NavKey::Tab);
      order.push_back(GetFocusControl(w));
    }
    EXPECT_EQ(order, c.order) << c.tpl->name;
    HeadlessNavigate(w, NavKey::Tab);
    EXPECT_EQ(GetFocusControl(w), c.order[0]) << c.tpl->name;
    DestroyWindow(w);
  }
}

TEST_F(Transfer, TypingMakesEnterListenAndASecondEnterAccepts) {
  Window w = Open(kPatchGetDialog, kGetProc);
  EXPECT_EQ(GetDefaultButton(w), IDOK);
  HeadlessType(w, kIdGetNumber, "37");
  EXPECT_EQ(GetDefaultButton(w), kIdGetListen);
  MarkEmulator();
  HeadlessKey(w, true);
  EXPECT_TRUE(g_unhandled.empty()) << "the first Enter does not accept";
  EXPECT_EQ(ProgramChanges(HeardByEmulator()), std::vector<int>{37});
  HeadlessKey(w, true);
  EXPECT_EQ(g_unhandled, std::vector<int>{IDOK});
  // A click on OK after typing is OK, not Listen.
  g_unhandled.clear();
  HeadlessType(w, kIdGetNumber, "12");
  HeadlessPress(w, IDOK);
  EXPECT_EQ(g_unhandled, std::vector<int>{IDOK});
  DestroyWindow(w);
}

// Regression: every press of a step button sent its own bank select and program change, so presses
// that came faster than the module took them queued up programs the user had long passed.
TEST_F(Transfer, RepeatedStepsListenOnlyToTheNumberTheyComeToRest) {
  Window w = Open(kPatchSendDialog, kSendProc);
  HeadlessType(w, kIdSendNumber, "10");
  MarkEmulator();
  for (int i = 0; i < 5; ++i) HeadlessPress(w, kIdSendHigher);
  HeadlessPress(w, kIdSendLower);
  EXPECT_EQ(GetControlText(w, kIdSendNumber), "14") << "each press shows at once";
  EXPECT_TRUE(ProgramChanges(HeardByEmulator()).empty()) << "nothing sent before the presses rest";
  HeadlessPump();
  EXPECT_EQ(ProgramChanges(HeardByEmulator()), std::vector<int>{14});
  // A listen lined up and then overtaken by OK is not sent after it.
  HeadlessPress(w, kIdSendHigher);
  MarkEmulator();
  EXPECT_EQ(AcceptPatchSendDialog(w), 1);
  HeadlessPump();
  EXPECT_EQ(ProgramChanges(HeardByEmulator()), std::vector<int>{15});
  DestroyWindow(w);
}

TEST_F(Transfer, SendDialogOpensInBankAWithTheNumberClamped) {
  struct Case {
    int remembered;
    bool gm;
    const char* shown;
  } cases[] = {{120, true, "99"}, {5, true, "5"}, {-3, false, "0"}, {42, false, "42"}};
  CurrentPatch.name = "Warm";
  for (const Case& c : cases) {
    RememberedProgram = static_cast<int16_t>(c.remembered);
    RememberedBankGM = c.gm;
    MarkEmulator();
    Window w = Open(kPatchSendDialog, kSendProc);
    EXPECT_EQ(GetControlText(w, kIdSendNumber), c.shown) << c.remembered;
    EXPECT_FALSE(RememberedBankGM);
    WireBytes heard = HeardByEmulator();
    EXPECT_EQ(BankSelects(heard), std::vector<int>{0}) << c.remembered;
    EXPECT_EQ(ProgramChanges(heard), std::vector<int>{std::stoi(c.shown)}) << c.remembered;
    EXPECT_EQ(GetControlText(w, kIdSendName), "Warm");
    DestroyWindow(w);
  }
}

TEST_F(Transfer, FieldsTakeThreeDigitsAndTenNameCharacters) {
  Window w = Open(kPatchSendDialog, kSendProc);
  HeadlessType(w, kIdSendNumber, "99999999999");
  EXPECT_EQ(GetControlText(w, kIdSendNumber), "999");
  HeadlessType(w, kIdSendName, "Twelve chars");
  EXPECT_EQ(GetControlText(w, kIdSendName), "Twelve cha");
  HeadlessType(w, kIdSendName, "Pad  ");
  EXPECT_EQ(AcceptPatchSendDialog(w), 1);
  EXPECT_EQ(CurrentPatch.name, "Pad") << "trailing blanks go";
  EXPECT_EQ(RememberedProgram, 99);
  DestroyWindow(w);
}

}  // namespace
