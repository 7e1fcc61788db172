// The Options dialog with the MIDI driver over a JACK dummy server of the test program's own: the
// port lists, choosing the driver and its ports, OK and Cancel, and the chosen names kept in
// quavelle.conf across a restart; the module is the emulator's JACK mode, and a silent device
// listed before it is what the start-up rule picks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jack_device.h"
#include "link/engine.h"
#include "link/midi_driver.h"
#include "platform/midi.h"
#include "shell_fixture.h"
#include "tests/support/jack_environment.h"
#include "tests/support/msgbox_script.h"
#include "tools/emulator/emulator_jack.h"

namespace {

JackServer& Jack = *JackEnvironment::Install();

// What the dialog showed when it opened, and what the user did in it.
struct OptionsSeen {
  std::vector<std::string> inputs, outputs;  // the lists' rows
  std::string input, output;                 // their selected rows, "" = none
  int checked = 0;                           // the checked port button, 0 = none
};

std::string Selected(Window w, int id) {
  int row = ListGetSelection(w, id);
  return row < 0 ? "" : ListGetText(w, id, row);
}

std::vector<std::string> Rows(Window w, int id) {
  std::vector<std::string> rows;
  for (int i = 0; i < ListCount(w, id); ++i) rows.push_back(ListGetText(w, id, i));
  return rows;
}

class OptionsMidiTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    stage.Start();
    ASSERT_FALSE(HasFatalFailure());
    silent = stage.silent.get();
  }
  void TearDown() override {
    if (MainWindow) DestroyAllWindows();
    StopShell();
    stage.Stop();
    HeadlessShellTest::TearDown();
  }

  // The next Options dialog is looked at into seen, then act does what the user does in it.
  static void OnOptions(OptionsSeen& seen, const std::function<void(Window)>& act) {
    HeadlessOnDialog("Options", [&seen, act](Window w) {
      seen = {Rows(w, kIdMidiInList), Rows(w, kIdMidiOutList), Selected(w, kIdMidiInList),
              Selected(w, kIdMidiOutList), 0};
      for (int id : {kIdCom1, kIdCom2, kIdCom3, kIdCom4, kIdMidiDriver})
        if (IsButtonChecked(w, id)) seen.checked = id;
      act(w);
    });
  }
  // Special > Port, with the dialog looked at and acted in as above.
  static OptionsSeen ChoosePortWith(const std::function<void(Window)>& act) {
    OptionsSeen seen;
    OnOptions(seen, act);
    HeadlessChooseMenu(MainWindow, kMenuPort);
    return seen;
  }
  // Chooses the MIDI driver with the emulator's ports and accepts.
  static void PickTheEmulator(Window w) {
    HeadlessPress(w, kIdMidiDriver);
    HeadlessPickText(w, kIdMidiInList, JackEmulatorOutputPort());
    HeadlessPickText(w, kIdMidiOutList, JackEmulatorInputPort());
    HeadlessPress(w, IDOK);
  }
  std::string StateFile() const { return root + "/config/quavelle/quavelle.conf"; }

  JackStage stage;
  SilentJackDevice* silent = nullptr;
};

// The first start asks for the port: the MIDI driver and the module's ports are chosen there.
TEST_F(OptionsMidiTest, TheListsShowEveryPortButTheProgramsOwnAndTheChoiceOpensAtOnce) {
  MessageBoxScript boxes;
  OptionsSeen seen;
  OnOptions(seen, PickTheEmulator);
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(seen.inputs, (std::vector<std::string>{silent->OutputPort(), JackEmulatorOutputPort()}));
  EXPECT_EQ(seen.outputs, (std::vector<std::string>{silent->InputPort(), JackEmulatorInputPort()}));
  EXPECT_EQ(seen.checked, kIdCom2);
  EXPECT_EQ(seen.input, "") << "no MIDI driver open and no port chosen: nothing to show";
  EXPECT_EQ(SynthPort, kPortMidiDriver);
  EXPECT_EQ(MidiDriverPort(kMidiInput), JackEmulatorOutputPort());
  EXPECT_EQ(MidiDriverPort(kMidiOutput), JackEmulatorInputPort());
  EXPECT_EQ(SynthSoftwareVersion, 2) << "the module answered on the chosen ports";
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(MidiInputDevice, 1);  // the rows' positions, as the dialog always kept them
  EXPECT_EQ(MidiOutputDevice, 1);

  // The lists show the ports in use now, the program's own (open now) still left out.
  seen = ChoosePortWith([](Window w) { HeadlessPress(w, IDCANCEL); });
  EXPECT_EQ(seen.inputs.size(), 2u);
  EXPECT_EQ(seen.checked, kIdMidiDriver);
  EXPECT_EQ(seen.input, JackEmulatorOutputPort());
  EXPECT_EQ(seen.output, JackEmulatorInputPort());
}

TEST_F(OptionsMidiTest, CancelChangesNothing) {
  WriteSettingsFile("5");
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);  // the start-up rule picks the silent device: no versions come
  ASSERT_EQ(StartShell(), 0);
  ASSERT_EQ(MidiDriverPort(kMidiOutput), silent->InputPort());
  OptionsSeen seen = ChoosePortWith([](Window w) {
    HeadlessPress(w, kIdCom2);
    HeadlessPickText(w, kIdMidiInList, JackEmulatorOutputPort());
    HeadlessPickText(w, kIdMidiOutList, JackEmulatorInputPort());
    HeadlessPress(w, IDCANCEL);
  });
  EXPECT_EQ(seen.input, silent->OutputPort()) << "the start-up rule's ports, in use";
  EXPECT_EQ(seen.output, silent->InputPort());
  EXPECT_EQ(SynthPort, kPortMidiDriver);
  EXPECT_EQ(MidiInputPortName, "");
  EXPECT_EQ(MidiOutputPortName, "");
  EXPECT_EQ(MidiDriverPort(kMidiOutput), silent->InputPort()) << "the open transport stays open";
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(OptionsMidiTest, TheChosenPortsAreKeptAcrossARestart) {
  WriteSettingsFile("5");
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);
  ASSERT_EQ(StartShell(), 0);
  ChoosePortWith(PickTheEmulator);
  DestroyAllWindows();
  StopShell();
  EXPECT_EQ(ReadFile(StateFile()),
            "midi-in=" + JackEmulatorOutputPort() + "\nmidi-out=" + JackEmulatorInputPort() + "\n");
  EXPECT_EQ(ReadFile(SettingsFile()).substr(0, 2), "5 ") << "05RA.INI keeps its fifteen numbers";

  ResetSettings();
  InitHeadlessPlatform();
  ASSERT_EQ(StartShell(), 0);  // the silent device is still listed first, but the choice holds
  EXPECT_EQ(MidiDriverPort(kMidiInput), JackEmulatorOutputPort());
  EXPECT_EQ(MidiDriverPort(kMidiOutput), JackEmulatorInputPort());
  EXPECT_EQ(SynthSoftwareVersion, 2);
  EXPECT_EQ(boxes.calls.size(), 1u);
  OptionsSeen seen = ChoosePortWith([](Window w) { HeadlessPress(w, IDOK); });
  EXPECT_EQ(seen.input, JackEmulatorOutputPort());
  EXPECT_EQ(seen.output, JackEmulatorInputPort());
  EXPECT_EQ(MidiInputPortName, JackEmulatorOutputPort()) << "OK keeps what was not touched";
}

TEST_F(OptionsMidiTest, ListsLeftAsTheyOpenedKeepTheStartUpRule) {
  WriteSettingsFile("5");
  MessageBoxScript boxes;
  boxes.Answer(IDCANCEL);
  ASSERT_EQ(StartShell(), 0);
  boxes.Answer(IDCANCEL);  // reopened on the same silent device
  OptionsSeen seen = ChoosePortWith([](Window w) { HeadlessPress(w, IDOK); });
  EXPECT_EQ(seen.output, silent->InputPort());
  EXPECT_EQ(MidiInputPortName, "");
  EXPECT_EQ(MidiOutputPortName, "");
  // One side picked: that side is chosen, the other stays the rule's (the output's device).
  ChoosePortWith([](Window w) {
    HeadlessPickText(w, kIdMidiOutList, JackEmulatorInputPort());
    HeadlessPress(w, IDOK);
  });
  EXPECT_EQ(MidiInputPortName, "");
  EXPECT_EQ(MidiOutputPortName, JackEmulatorInputPort());
  EXPECT_EQ(MidiDriverPort(kMidiOutput), JackEmulatorInputPort());
  EXPECT_EQ(MidiDriverPort(kMidiInput), JackEmulatorOutputPort()) << "the input follows the output's device";
  EXPECT_EQ(SynthSoftwareVersion, 2);
  DestroyAllWindows();
  StopShell();
  EXPECT_EQ(ReadFile(StateFile()), "midi-out=" + JackEmulatorInputPort() + "\n");
}

// A chosen port that has gone (a device unplugged) shows no row; OK keeps it, so its return works.
TEST_F(OptionsMidiTest, AChosenPortThatIsNotThereIsKept) {
  std::filesystem::create_directories(root + "/config/quavelle");
  std::ofstream(StateFile()) << "midi-in=gone:out\nmidi-out=gone:in\n";
  WriteSettingsFile("3");
  MessageBoxScript boxes;
  boxes.Answer(IDOK), boxes.Answer(IDCANCEL);  // COM3 has no device here, so no versions come either
  ASSERT_EQ(StartShell(), 0);
  EXPECT_EQ(MidiInputPortName, "gone:out");
  OptionsSeen seen = ChoosePortWith([](Window w) { HeadlessPress(w, IDOK); });
  EXPECT_EQ(seen.input, "");
  EXPECT_EQ(seen.output, "");
  EXPECT_EQ(MidiInputPortName, "gone:out");
  EXPECT_EQ(MidiOutputPortName, "gone:in");
  EXPECT_EQ(MidiInputDevice, -1);
  EXPECT_EQ(boxes.calls.size(), 3u);  // and COM3's failure again
}

}  // namespace
