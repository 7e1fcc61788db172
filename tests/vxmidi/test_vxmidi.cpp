// libvxmidi.so as the program binds it: loaded by file name from the program's directory, its
// relays passing on exactly the five notifications to the last target, with the posting call it
// was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "link/midi_messages.h"
#include "platform/system.h"
#include "tests/support/jack_environment.h"

namespace {

// A namespace-scope initialiser, so Install runs before main and ahead of the tests.
JackServer& Jack = *JackEnvironment::Install();

struct Posted {
  int window;
  unsigned msg;
  uintptr_t wparam;
  intptr_t lparam;
  bool operator==(const Posted&) const = default;
};

std::mutex g_lock;
std::vector<Posted> g_posted;

// Given to setup as the posting call. It keeps what it is given, in order, instead of posting;
// g_lock guards g_posted here and in TakePosted.
void Record(int window, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  std::lock_guard<std::mutex> g(g_lock);
  g_posted.push_back({window, msg, wparam, lparam});
}

// Takes and empties the list in one step under the lock, so each check sees only what came since
// the last one.
std::vector<Posted> TakePosted() {
  std::lock_guard<std::mutex> g(g_lock);
  return std::exchange(g_posted, {});
}

class Vxmidi : public ::testing::Test {
 protected:
  // The library is loaded by full path and its functions are found by name, so a wrong path or
  // name fails here. The target is set by setup and not by this method, which is why the tests
  // that expect posts call setup first.
  void SetUp() override {
    std::string why;
    void* library = LoadSharedLibrary(ProgramDirectory() + kVxmLibraryFile, &why);
    ASSERT_NE(library, nullptr) << why;
    setup = reinterpret_cast<VxmSetupFn>(SharedLibrarySymbol(library, kVxmSetupName));
    relay = reinterpret_cast<VxmRelayFn>(SharedLibrarySymbol(library, kVxmRelayName));
    output = reinterpret_cast<VxmOutputFn>(SharedLibrarySymbol(library, kVxmOutputName));
    ASSERT_TRUE(setup && relay && output);
    TakePosted();
  }
  VxmSetupFn setup = nullptr;
  VxmRelayFn relay = nullptr;
  VxmOutputFn output = nullptr;
};

// A notification given to the relay, and whether it reaches the target.
struct RelayCase {
  const char* name;
  unsigned msg;
  intptr_t lparam;
  bool relayed;
};

TEST_F(Vxmidi, RelayPassesOnTheFiveNotificationsOnly) {
  // The low byte of a short message is its MIDI status: 0xFE, active sensing, is held back
  // although it comes as MM_MIM_DATA, while the clock, 0xF8, goes through.
  const RelayCase cases[] = {
      {"short message", MM_MIM_DATA, 0x02643C90, true},
      {"active sensing", MM_MIM_DATA, 0x010000FE, false},
      {"timing clock", MM_MIM_DATA, 0x010000F8, true},
      {"long data", MM_MIM_LONGDATA, 3, true},
      {"error", MM_MIM_ERROR, kMidiInputGone, true},
      {"long error", MM_MIM_LONGERROR, 1, true},
      {"output done", MM_MOM_DONE, 0, true},
      {"input open", MM_MIM_OPEN, 0, false},
      {"input close", MM_MIM_CLOSE, 0, false},
      {"output open", MM_MOM_OPEN, 0, false},
      {"output close", MM_MOM_CLOSE, 0, false},
      {"anything else", 0x0400, 0, false},
  };
  int r = setup(42, Record);
  for (const RelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is 0 whether or not the notification is passed on, so only the recorded posts
    // tell the two apart.
    EXPECT_EQ(relay(r, c.msg, 7, c.lparam), 0);
    std::vector<Posted> expected;
    if (c.relayed) expected.push_back({42, c.msg, 7, c.lparam});
    EXPECT_EQ(TakePosted(), expected);
  }
}

// The second setup replaces the target for the first relay too, so both messages arrive at window
// 11. A number past the last relay, or 0, posts nothing.
TEST_F(Vxmidi, EverySetUpMakesARelayAndAllReachTheLastTarget) {
  int first = setup(10, Record);
  int second = setup(11, Record);
  EXPECT_EQ(second, first + 1);
  relay(first, MM_MIM_DATA, 1, 0x0100007F);
  relay(second, MM_MIM_DATA, 2, 0x0100007F);
  EXPECT_EQ(TakePosted(), (std::vector<Posted>{{11, MM_MIM_DATA, 1, 0x0100007F}, {11, MM_MIM_DATA, 2, 0x0100007F}}));
  relay(second + 1, MM_MIM_DATA, 3, 0x0100007F);  // a relay that was never set up
  relay(0, MM_MIM_DATA, 3, 0x0100007F);
  EXPECT_TRUE(TakePosted().empty());
}

// Of the callback's arguments only the device 9 and the buffer 2 are posted, as wparam and lparam;
// 1234 and 77 are left out, and open and close post nothing.
TEST_F(Vxmidi, OutputCallbackPostsDoneWithDeviceAndBuffer) {
  setup(5, Record);
  output(9, MM_MOM_DONE, 1234, 2, 77);
  output(9, MM_MOM_OPEN, 0, 0, 0);
  output(9, MM_MOM_CLOSE, 0, 0, 0);
  EXPECT_EQ(TakePosted(), (std::vector<Posted>{{5, MM_MOM_DONE, 9, 2}}));
}

TEST_F(Vxmidi, ExportsItsFourNames) {
  void* library = LoadSharedLibrary(ProgramDirectory() + kVxmLibraryFile, nullptr);
  for (const char* name : {"VXMSETUP", "VXMWNDPROC", "WEP", "_vxmMidiFunc"})
    EXPECT_NE(SharedLibrarySymbol(library, name), nullptr) << name;
  EXPECT_EQ(SharedLibrarySymbol(library, "VXMMIDIFUNC"), nullptr);  // only under the callback's name
}

// Runs a command; its exit code, and its output and error text in *text.
int RunCommand(const std::string& command, std::string* text) {
  // Standard error is joined to standard output, so a test can search one text. The result is -1
  // if popen fails or the shell is ended by a signal.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  text->clear();
  while (size_t n = fread(buf, 1, sizeof buf, p)) text->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The probe runs from a fresh folder with the library beside it and must print the full path of
// that copy. With the copy removed it must end with 1 and name the same path in its error.
TEST(VxmidiLoading, ComesFromTheProgramsOwnDirectoryOnly) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/quavelle-vxmidi-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::copy_file(VXMIDI_PROBE, dir / "probe");
  fs::copy_file(VXMIDI_LIBRARY, dir / kVxmLibraryFile);
  std::string text;
  EXPECT_EQ(RunCommand((dir / "probe").string(), &text), 0) << text;
  EXPECT_NE(text.find((dir / kVxmLibraryFile).string() + "\n"), std::string::npos) << text;

  fs::remove(dir / kVxmLibraryFile);  // the build tree's copy is still there, and must not be used
  EXPECT_EQ(RunCommand((dir / "probe").string(), &text), 1) << text;
  EXPECT_NE(text.find("Error opening midi input device:\n" + (dir / kVxmLibraryFile).string()), std::string::npos)
      << text;
  fs::remove_all(dir);
}

}  // namespace
