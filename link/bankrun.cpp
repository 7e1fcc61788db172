// The machinery of the bank commands: the progress dialog's steps, one slot received or written
// and read back, backups, and the record of the last write.
#include "link/bankrun.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "app/services.h"
#include "library/model.h"
#include "link/engine.h"

bool BackupBeforeWrite = true;

namespace {
std::time_t g_testTime = 0;

// The run whose dialog is open; null while none is (a picture of the dialog does nothing).
struct Run {
  Window owner;
  std::string caption;
  RunText next;
  RunStep step;
  bool ended = false;  // a step said done or stopped
  int result = kRunCancelled;
};
// Points at a Run on the stack of RunWithProgress, which puts the former value back before that
// Run goes away.
Run* g_run = nullptr;

WriteRecord g_lastWrite;

std::string Stamp(const char* format) {
  std::time_t now = g_testTime ? g_testTime : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Room for the two formats used here, which give 10 and 5 characters and the closing zero.
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Says what comes next and lets the dialog's loop paint it and take input before it comes.
void PostStep(Window w) {
  // next is asked after the step has moved on, so it names the program to come; a step that
  // returns kStepMore must therefore leave its position on a valid program.
  std::string text = g_run->next();
  SetControlText(w, kIdBankRunText, text + "\nCancel stops the run after this program.");
  if (g_run->owner) SetWindowText(g_run->owner, std::string(kProgramTitle) + " - " + text);
  // Posted, not called: a direct call would nest the steps inside one another and leave no turn
  // for Cancel.
  PostMessage(w, WM_COMMAND, kCmdBankStep, 0);
}
}  // namespace

// --- Names and stamps

std::string SlotName(int slot) { return "A" + std::to_string(slot); }

std::string SlotRange(int first, int count) {
  return count == 1 ? SlotName(first) : SlotName(first) + " to " + SlotName(first + count - 1);
}

std::string StampDate() { return Stamp("%Y-%m-%d"); }
std::string StampTime() { return Stamp("%H:%M"); }
std::string SlotComment(int slot) { return SlotName(slot) + " " + StampDate() + " " + StampTime(); }

int SlotOfComment(const std::string& comment) {
  if (comment.size() < 2 || comment[0] != 'A') return -1;
  std::size_t i = 1;
  int slot = 0;
  // At most two digits are read: "A17 2024-05-01" stops at the blank with 17, while "A100" stops
  // at its third digit, which is not a blank, and gives -1.
  for (; i < comment.size() && i <= 2 && comment[i] >= '0' && comment[i] <= '9'; ++i) slot = slot * 10 + (comment[i] - '0');
  if (i == 1 || (i < comment.size() && comment[i] != ' ')) return -1;
  return slot;
}

void SetStampTimeForTest(std::time_t t) { g_testTime = t; }

// --- A long run

int RunWithProgress(Window owner, const std::string& caption, RunText next, RunStep step) {
  Run run{owner, caption, std::move(next), std::move(step)};
  // Keeps the run that was open before, if any, so that it is current again once this dialog
  // closes.
  Run* outer = std::exchange(g_run, &run);
  std::string ownerCaption = owner ? GetWindowText(owner) : std::string();
  RunDialog(owner, kDlgBankRun);
  g_run = outer;
  if (owner) SetWindowText(owner, ownerCaption);
  RepaintWindows();
  // When the user closes the dialog no step has set ended, and that counts as cancelled.
  return run.ended ? run.result : kRunCancelled;
}

// The first step waits for the dialog's loop, so the dialog shows before the synthesizer is asked.
void InitBankRunDialog(Window w) {
  if (!g_run) return;
  SetWindowText(w, g_run->caption);
  PostStep(w);
}

int BankRunCommand(Window w, int id, unsigned) {
  if (id != kCmdBankStep) return 0;
  // A step message with no run open, or one arriving after the last step, is taken without running
  // anything.
  if (!g_run || g_run->ended) return 1;
  int r = g_run->step();
  if (r == kStepMore) {
    PostStep(w);
    return 1;
  }
  g_run->ended = true;
  g_run->result = r == kStepDone ? kRunDone : kRunStopped;
  EndDialog(w, 0);
  return 1;
}

// --- Slots

int ReceiveSlot(int slot, ProgramData* image) {
  int r = SendProgramChange(slot);
  if (r < 0) return r;
  unsigned char buffer[kProgramBufferBytes];
  r = FetchCurrentProgram(buffer, sizeof buffer);
  // A reply of the wrong length that is not itself an error is reported as kDataTimeout, so *image
  // is filled only from a whole program.
  if (r != kProgramBytes) return r < 0 ? r : kDataTimeout;
  std::memcpy(image, buffer, sizeof *image);
  return kProgramBytes;
}

int WriteSlotChecked(int slot, const ProgramData& image) {
  switch (WriteProgram(slot, image)) {
    case 0: break;
    case kWriteProtected: return kSlotProtected;
    case kWriteLoadError: return kSlotLoadError;
    case kWriteUnexpected: return kSlotUnexpected;
    default: return kSlotNotDone;
  }
  ProgramData back;
  if (ReceiveSlot(slot, &back) != kProgramBytes) return kSlotUnread;
  // The name bytes are compared as well as the parameters.
  return std::memcmp(&back, &image, sizeof image) == 0 ? kSlotWritten : kSlotDiffers;
}

// Only the two refusals leave the slot surely as it was; kSlotWritten and the unclear results
// count as changed.
bool SlotMayHaveChanged(int result) { return result != kSlotProtected && result != kSlotLoadError; }

std::string SlotFailureText(int result) {
  switch (result) {
    case kSlotProtected: return "the synthesizer is write-protected";
    case kSlotLoadError: return "the synthesizer reported a load error";
    case kSlotUnexpected: return "the synthesizer gave an unknown reply";
    case kSlotNotDone: return "the write did not complete";
    case kSlotUnread: return "it could not be read back";
    case kSlotDiffers: return "it reads back differently from what was written";
    default: return "";
  }
}

// --- Backups

int StoreBackup(const std::string& group, int slot, const ProgramData& image, std::string* stored) {
  std::string name = FreeProgramName(group, NameFromSynth(image.name), SlotName(slot));
  // Noted before storing, so that a failed store takes away only an empty group that was not there
  // before.
  bool groupExisted = FindGroup(group) != nullptr;
  if (StoreProgram(group, name, image.params, SlotComment(slot)) < 0) {
    if (!groupExisted && GroupProgramCount(group) == 0) DeleteGroup(group);
    return -1;
  }
  Library.isChanged = true;
  *stored = name;
  return 0;
}

// --- The last write

void RecordWrite(WriteRecord record) { g_lastWrite = std::move(record); }
void ForgetLastWrite() { g_lastWrite = WriteRecord{}; }
const WriteRecord& LastWrite() { return g_lastWrite; }

// Each backup is looked up by group and name and its parameters are compared with the recorded
// image, so one deleted, renamed or edited since makes Undo unavailable. An empty record is ruled
// out first, because the loop would let it pass.
bool UndoAvailable() {
  const WriteRecord& r = g_lastWrite;
  if (r.images.empty() || r.names.size() != r.images.size()) return false;
  for (std::size_t i = 0; i < r.images.size(); ++i) {
    const std::uint8_t* params = GetProgramParams(r.group, r.names[i]);
    if (!params || std::memcmp(params, r.images[i].params, kParamBytes) != 0) return false;
  }
  return true;
}
