// Saving with a fault at every system call the writer makes: each error once and from that call on,
// and a kill -9 at each call. After every run the library file and its backup must each hold one
// whole version, in a pair that a save can leave, the box must say what happened, and the next save
// must leave no temporary of this library behind (and never touch another library's).
// The table of outcomes is written to save_faults_<scenario>.txt in the test's build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "library/libfile.h"
#include "library/model.h"
#include "tests/library/files.h"
#include "tests/support/msgbox_script.h"

namespace {

// --- The injected fault, counted over every call through the table

enum class Mode { None, Once, Persistent, Kill };

struct Fault {
  int step = 0;  // 1 = the first call of the save
  int error = 0;
  Mode mode = Mode::None;
};

Fault g_fault;
int g_step = 0;
bool g_linksRefused = false;  // the file system refuses hard links (EPERM), as vfat does
std::vector<std::string> g_trace;
std::string g_file, g_backup;
std::map<int, std::string> g_fdLabel;

std::string Label(const char* path) {
  std::string p = path;
  if (p == g_file) return "file";
  if (p == g_backup) return "backup";
  std::string name = p.substr(p.rfind('/') + 1);
  if (name.rfind(".quavelle-save-", 0) == 0) return "temp";
  return p.find('/') == std::string::npos || std::filesystem::is_directory(p) ? "dir" : name;
}

std::string FdLabel(int fd) { return g_fdLabel.count(fd) ? g_fdLabel[fd] : "fd"; }

// Counts one call; true when it is to fail, with errno set. A kill ends the process right here.
bool Hit(const std::string& call) {
  ++g_step;
  g_trace.push_back(call);
  if (g_fault.mode == Mode::None || g_step < g_fault.step) return false;
  if (g_fault.mode == Mode::Kill) {
    if (g_step == g_fault.step) kill(getpid(), SIGKILL);
    return false;
  }
  if (g_fault.mode == Mode::Once && g_step != g_fault.step) return false;
  errno = g_fault.error;
  return true;
}

const LibraryFileCalls& Sys = kSystemFileCalls;

// Every call fails before it acts, except close and closedir, which release their descriptor
// first, as Linux does whatever they report. fsync is counted and can fail but is not run: these
// runs check names and bytes, and real syncs would only make them slow.
LibraryFileCalls Hooks() {
  LibraryFileCalls c;
  c.open = [](const char* p, int f, mode_t m) {
    if (Hit("open(" + Label(p) + ")")) return -1;
    int fd = Sys.open(p, f, m);
    if (fd >= 0) g_fdLabel[fd] = Label(p);
    return fd;
  };
  c.read = [](int fd, void* d, std::size_t n) -> ssize_t {
    return Hit("read(" + FdLabel(fd) + ")") ? -1 : Sys.read(fd, d, n);
  };
  c.write = [](int fd, const void* d, std::size_t n) -> ssize_t {
    return Hit("write(" + FdLabel(fd) + ")") ? -1 : Sys.write(fd, d, n);
  };
  c.fstat = [](int fd, struct stat* st) { return Hit("fstat(" + FdLabel(fd) + ")") ? -1 : Sys.fstat(fd, st); };
  c.fchmod = [](int fd, mode_t m) { return Hit("fchmod(" + FdLabel(fd) + ")") ? -1 : Sys.fchmod(fd, m); };
  c.fsync = [](int fd) { return Hit("fsync(" + FdLabel(fd) + ")") ? -1 : 0; };
  c.close = [](int fd) {
    bool fail = Hit("close(" + FdLabel(fd) + ")");
    int result = Sys.close(fd);
    if (fail) errno = g_fault.error;
    return fail ? -1 : result;
  };
  c.lstat = [](const char* p, struct stat* st) { return Hit("lstat(" + Label(p) + ")") ? -1 : Sys.lstat(p, st); };
  c.readlink = [](const char* p, char* b, std::size_t n) -> ssize_t {
    return Hit("readlink(" + Label(p) + ")") ? -1 : Sys.readlink(p, b, n);
  };
  c.link = [](const char* a, const char* b) {
    if (Hit("link(" + Label(a) + "," + Label(b) + ")")) return -1;
    if (g_linksRefused) {
      errno = EPERM;
      return -1;
    }
    return Sys.link(a, b);
  };
  c.rename = [](const char* a, const char* b) {
    return Hit("rename(" + Label(a) + "," + Label(b) + ")") ? -1 : Sys.rename(a, b);
  };
  c.unlink = [](const char* p) { return Hit("unlink(" + Label(p) + ")") ? -1 : Sys.unlink(p); };
  c.opendir = [](const char* p) -> DIR* { return Hit("opendir(" + Label(p) + ")") ? nullptr : Sys.opendir(p); };
  c.readdir = [](DIR* d) -> dirent* { return Hit("readdir") ? nullptr : Sys.readdir(d); };
  c.closedir = [](DIR* d) {
    bool fail = Hit("closedir");
    int result = Sys.closedir(d);
    if (fail) errno = g_fault.error;
    return fail ? -1 : result;
  };
  return c;
}

// --- Scenarios: what is on disk before the save

// Columns: name, a previous version of the library exists, links refused (the backup is made by a
// copy), the library is saved through a symbolic link in another directory.
struct Scenario {
  const char* name;
  bool oldFile;
  bool linksRefused;
  bool throughLink;
};

constexpr Scenario kScenarios[] = {
    {"over_an_old_file", true, false, false},
    {"links_refused", true, true, false},
    {"through_a_symbolic_link", true, false, true},
    {"new_file", false, false, false},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// The errors a file system gives, each injected once and from its call on.
struct InjectedError {
  int error;
  const char* name;
};
constexpr InjectedError kErrors[] = {{ENOSPC, "ENOSPC"}, {EIO, "EIO"},       {EACCES, "EACCES"},
                                     {EROFS, "EROFS"},   {EDQUOT, "EDQUOT"}, {EINTR, "EINTR"}};

const std::string kOld = "the previous version\r\n";
const std::string kOlder = "the older backup\r\n";
const std::string kStale = ".quavelle-save-SOUNDS.5RW-Kil1ed";   // left by a killed save of this library
const std::string kOthers = ".quavelle-save-OTHER.5RW-Kil1ed";   // left by a save of another one
const std::string kNone = "<none>";

std::string ReadOrNone(const std::string& path) {
  return std::filesystem::exists(path) ? ReadWholeFile(path) : kNone;
}

class SaveFaults : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    ClearLibrary();
    ProgramParams p;
    for (int i = 0; i < kParamBytes; ++i) p[i] = static_cast<std::uint8_t>(i * 3);
    StoreProgram("Keys", "Piano", p.data(), "the new version");
    EnsureGroup("Empty");
    newText = LibraryFileText();
  }
  void TearDown() override {
    LibraryCalls = kSystemFileCalls;
    g_fault = {};
    g_linksRefused = false;
    ClearLibrary();
  }

  // A fresh directory with the scenario's files; the path to save.
  std::string Prepare(TempDir& dir) {
    const Scenario& s = GetParam();
    std::filesystem::create_directory(dir / "real");
    real = dir / "real";
    g_file = real + "/SOUNDS.5RW";
    g_backup = real + "/SOUNDS.5r!";
    if (s.oldFile) WriteWholeFile(g_file, kOld);
    WriteWholeFile(g_backup, kOlder);
    WriteWholeFile(real + "/" + kStale, "stale");
    WriteWholeFile(real + "/" + kOthers, "another library's");
    g_linksRefused = s.linksRefused;
    if (!s.throughLink) return g_file;
    std::filesystem::create_symlink("real/SOUNDS.5RW", dir / "SOUNDS.5RW");
    return dir / "SOUNDS.5RW";
  }

  int Save(const std::string& path, const Fault& fault) {
    g_fault = fault;
    g_step = 0;
    g_trace.clear();
    g_fdLabel.clear();
    LibraryCalls = Hooks();
    int result = SaveLibraryFile(0, path, BackupFileName(path));
    LibraryCalls = kSystemFileCalls;
    return result;
  }

  // What a run left, as one letter: S saved with its backup, W saved with the backup warning,
  // F failed with the box and both files as they were; for a kill o (old file), n (new file and
  // backup), b (new file, older backup); X anything else (a loss or an untrue box).
  char Outcome(int result, const std::vector<MessageBoxCall>& boxes, bool killed, std::string& why) {
    const Scenario& s = GetParam();
    std::string lib = ReadOrNone(g_file), bak = ReadOrNone(g_backup);
    std::string old = s.oldFile ? kOld : kNone;
    bool kept = lib == old && bak == kOlder;
    bool saved = lib == newText && bak == (s.oldFile ? kOld : kOlder);
    bool savedOlderBackup = s.oldFile && lib == newText && bak == kOlder;
    why = "library " + (lib == newText ? std::string("new") : lib) + ", backup " + bak;
    if (ReadOrNone(real + "/" + kOthers) != "another library's") return why += ", other's temporary touched", 'X';
    if (s.throughLink && !std::filesystem::is_symlink(std::filesystem::path(real).parent_path() / "SOUNDS.5RW"))
      return why += ", the link was replaced", 'X';
    if (killed) return kept ? 'o' : saved ? 'n' : savedOlderBackup ? 'b' : 'X';
    if (boxes.size() > 1) return why += ", more than one box", 'X';
    std::string text = boxes.empty() ? "" : boxes[0].text;
    // Both endings are true of a save that changed nothing; the second one is given before the
    // old file was found.
    if (result < 0 && kept && boxes.size() == 1 && text.find("could not be saved") != std::string::npos &&
        (text.find("The file on disk and its backup were left as they were.") != std::string::npos ||
         text.find("No file was written.") != std::string::npos))
      return 'F';
    if (result == 0 && boxes.empty() && saved) return 'S';
    if (result == 0 && savedOlderBackup && text.find("was saved, but its previous version could not be kept") != std::string::npos)
      return 'W';
    return why += ", result " + std::to_string(result) + ", box: " + text, 'X';
  }

  // The next save, without faults, writes the file and removes this library's temporaries only.
  void ExpectCleanNextSave(const std::string& path, const std::string& run) {
    const Scenario& s = GetParam();
    std::string before = ReadOrNone(g_file);
    MessageBoxScript boxes;
    Fault none;
    EXPECT_EQ(Save(path, none), 0) << run;
    EXPECT_TRUE(boxes.calls.empty()) << run;
    EXPECT_EQ(ReadOrNone(g_file), newText) << run;
    if (before != kNone) {
      EXPECT_EQ(ReadOrNone(g_backup), before) << run;
    }
    std::vector<std::string> expected = {kOthers, "SOUNDS.5RW", "SOUNDS.5r!"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(real), expected) << run << (s.oldFile ? "" : " (new file)");
  }

  std::string newText, real;
};

TEST_P(SaveFaults, EveryStepEveryErrorAndAKillLeaveWholeFiles) {
  const Scenario& s = GetParam();
  int steps;
  std::vector<std::string> trace;
  {
    TempDir dir;
    std::string path = Prepare(dir);
    MessageBoxScript boxes;
    ASSERT_EQ(Save(path, Fault{}), 0);
    ASSERT_TRUE(boxes.calls.empty());
    steps = g_step;
    trace = g_trace;
    ASSERT_EQ(ReadOrNone(g_file), newText);
    ASSERT_EQ(ReadOrNone(g_backup), s.oldFile ? kOld : kOlder);
  }

  std::ofstream table(std::string(QUAVELLE_FAULT_TABLE_DIR) + "/save_faults_" + s.name + ".txt");
  table << "Save " << s.name << ": " << steps << " calls. Once / from then on per error, then kill -9.\n"
        << "S saved, W saved without refreshing the backup (warned), F not saved (reported, both files "
           "as they were), o/n/b killed: old file / new file and backup / new file and older backup, X loss\n"
        << "step call                        ";
  for (const InjectedError& e : kErrors) table << e.name << std::string(8 - std::string(e.name).size(), ' ');
  table << "kill\n";

  int runs = 0, losses = 0;
  for (int k = 1; k <= steps; ++k) {
    char label[40];
    std::snprintf(label, sizeof label, "%-4d %-28s", k, trace[k - 1].c_str());
    table << label;
    for (const InjectedError& e : kErrors) {
      for (Mode mode : {Mode::Once, Mode::Persistent}) {
        TempDir dir;
        std::string path = Prepare(dir);
        std::string run = std::string(s.name) + " step " + std::to_string(k) + " " + trace[k - 1] + " " +
                          e.name + (mode == Mode::Once ? " once" : " from then on");
        int result;
        std::vector<MessageBoxCall> calls;
        {
          MessageBoxScript boxes;
          result = Save(path, Fault{k, e.error, mode});
          calls = boxes.calls;
        }
        std::string why;
        char outcome = Outcome(result, calls, false, why);
        ++runs;
        if (outcome == 'X') {
          ++losses;
          ADD_FAILURE() << run << ": " << why;
        }
        // An interrupted call is made again, never reported.
        if (e.error == EINTR && mode == Mode::Once) {
          EXPECT_EQ(outcome, 'S') << run << ": " << why;
        }
        table << outcome;
        ExpectCleanNextSave(path, run);
      }
      table << "      ";
    }
    {
      TempDir dir;
      std::string path = Prepare(dir);
      std::string run = std::string(s.name) + " kill at step " + std::to_string(k) + " " + trace[k - 1];
      std::fflush(nullptr);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        Save(path, Fault{k, 0, Mode::Kill});
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << run;
      std::string why;
      char outcome = Outcome(0, {}, true, why);
      ++runs;
      if (outcome == 'X') {
        ++losses;
        ADD_FAILURE() << run << ": " << why;
      }
      table << outcome << "\n";
      ExpectCleanNextSave(path, run);
    }
  }
  table << runs << " runs, " << losses << " losses\n";
  std::printf("%s: %d calls, %d runs, %d losses\n", s.name, steps, runs, losses);
  EXPECT_EQ(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Library, SaveFaults, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
