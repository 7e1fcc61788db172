// Import of a Korg X3 program file: two banks of 100 program images into one library group.
#include "library/pcg.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/services.h"
#include "library/database.h"
#include "library/filecmds.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {
// The two banks: where each starts in the file, and the letter of its comments.
struct PcgBank {
  long offset;
  char letter;
};
constexpr PcgBank kPcgBanks[] = {{kPcgBankAOffset, 'A'}, {kPcgBankBOffset, 'B'}};
static_assert(kPcgBankAOffset + long{kPcgBankPrograms} * kPcgRecordBytes + 16240 == kPcgBankBOffset);
static_assert(kPcgBytesRead == 69416);

// The first kPcgBytesRead bytes of the file (fewer when it is shorter); *reason tells why it
// ended early when that was not its end.
std::vector<unsigned char> ReadHead(const std::string& path, int* reason) {
  std::vector<unsigned char> bytes;
  int fd = OpenRegularFile(path, reason);
  if (fd < 0) return bytes;
  bytes.resize(static_cast<std::size_t>(kPcgBytesRead));
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) *reason = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}
}  // namespace

int ReadPcgFile(const std::string& path, const std::string& group, int* stored, int* reason) {
  int why = 0, count = 0, result = kPcgRead;
  std::vector<unsigned char> bytes = ReadHead(path, &why);
  for (const PcgBank& bank : kPcgBanks) {
    for (int i = 0; i < kPcgBankPrograms && result == kPcgRead; ++i) {
      std::size_t at = static_cast<std::size_t>(bank.offset) + static_cast<std::size_t>(i) * kPcgRecordBytes;
      if (at + kPcgRecordBytes > bytes.size()) {
        result = kPcgUnreadable;
      } else if (StoreWholly(group, NameFromSynth(&bytes[at]), &bytes[at + kProgramNameLength],
                             "program " + std::string(1, bank.letter) + std::to_string(i)) < 0) {
        result = kPcgStoreFailed;
      } else {
        ++count;
      }
    }
  }
  if (stored) *stored = count;
  if (reason) *reason = result == kPcgUnreadable ? why : 0;
  return result;
}

// Whatever happened, the library counts as changed: programs stored before a failure stay.
int ImportPcg(Window owner) {
  const std::string title = std::string(kProgramTitle) + " - Import PCG file";
  std::string group;
  if (AskGroupName(owner, group) != 0) return -1;
  if (GroupProgramCount(group) > 0 &&
      ShowMessageBox(owner, kMergeQuestion, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return -1;
  std::string path;
  if (AskFileName(owner, path, false, FileKind::KorgX3) != kFileChosen) return -1;
  int stored = 0, reason = 0, result;
  {
    BusyReading busy;
    result = ReadPcgFile(path, group, &stored, &reason);
  }
  if (result == kPcgUnreadable)
    ShowMessageBox(owner, "Error opening or reading PCG file." + (reason ? "\n" + FileReasonText(reason) + "." : std::string()),
                   title, MB_OK | MB_ICONEXCLAMATION);
  if (result == kPcgStoreFailed)
    ShowMessageBox(owner, "Not enough memory to store every program of the PCG file.\nThe import stopped after " +
                       std::to_string(stored) + " programs.", title, MB_OK | MB_ICONEXCLAMATION);
  Library.isChanged = true;
  RefreshMainWindow();
  return 0;
}
