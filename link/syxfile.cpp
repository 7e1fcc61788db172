// .syx files: export of programs and groups as the link's own messages, and the checked import of
// program dumps (see syxfile.h).
#include "link/syxfile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "link/engine.h"
#include "link/synth.h"
#include "platform/system.h"
#include "platform/ui.h"

std::size_t SyxReadLimit = kSyxReadLimit;

namespace {

constexpr unsigned char kStartOfExclusive = 0xF0;
constexpr unsigned char kEndOfExclusive = 0xF7;
constexpr unsigned char kStatusBit = 0x80;
constexpr unsigned char kUniversalNonRealTime = 0x7E;
constexpr unsigned char kUniversalRealTime = 0x7F;
constexpr const char* kUntitled = "Untitled";  // the name of a dump whose name is all blanks
constexpr int kLastSlot = kPresetSlots - 1;

// The head of a program dump on any global channel, byte by byte after F0; the channel byte
// matches under kChannelByteMask.
constexpr unsigned char kDumpHead[] = {kKorgId, kChannelByte, kModelId05RW, kDumpFunction};
static_assert(std::size(kDumpHead) == kSysexHeadBytes - 1);

std::string Title() { return std::string(kProgramTitle) + " - SysEx File"; }

std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Hex(unsigned b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

bool HeadByteMatches(int i, unsigned char b) {
  return i == 1 ? (b & kChannelByteMask) == kChannelByte : b == kDumpHead[i];
}

// Whether a message's data bytes so far (after F0) are the beginning of a program dump's head.
bool MayBeDump(const unsigned char* data, std::size_t count) {
  for (std::size_t i = 0; i < count && i < std::size(kDumpHead); ++i)
    if (!HeadByteMatches(static_cast<int>(i), data[i])) return false;
  return true;
}

// The reason to skip a whole message that is no program dump, from its data bytes after F0.
int SkipReason(const unsigned char* data, std::size_t count) {
  if (count == 0 || data[0] == kUniversalNonRealTime || data[0] == kUniversalRealTime) return kSkipOtherKind;
  if (data[0] != kKorgId) return kSkipOtherMaker;
  if (count >= 2 && !HeadByteMatches(1, data[1])) return kSkipOtherModel;
  if (count >= 3 && data[2] != kModelId05RW) return kSkipOtherModel;
  return kSkipOtherKind;
}

bool IsWriteRequest(const unsigned char* data, std::size_t count) {
  return count == kWriteRequestBytes - 2 && MayBeDump(data, 3) && data[3] == kWriteFunction;
}

// The library's name for the 10 name bytes of a dump: as the module would show them (bit 7
// cleared, controls blank), trailing blanks trimmed; a blank name becomes kUntitled.
std::string DumpName(const std::uint8_t* bytes) {
  auto clean = NameForSynth(std::string_view(reinterpret_cast<const char*>(bytes), kProgramNameLength));
  std::string name = StoredText(TextKind::ProgramName, NameFromSynth(clean.data()));
  return name.empty() ? kUntitled : name;
}

// Unpacks the 188 data bytes of a checked dump (all below 0x80) into its program.
SyxProgram UnpackDump(const unsigned char* packed) {
  unsigned char buffer[kPackedProgramBytes + 1];
  std::memcpy(buffer, packed, kPackedProgramBytes);
  buffer[kPackedProgramBytes] = 0xFF;  // the unpacker's end mark
  UnpackSevenBit(buffer, sizeof buffer);
  SyxProgram program;
  program.name = DumpName(buffer);
  std::memcpy(program.params.data(), buffer + kProgramNameLength, kParamBytes);
  return program;
}

// The bound on a file's size, in MB when it is whole megabytes.
std::string LimitText() {
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  if (SyxReadLimit >= kMegabyte && SyxReadLimit % kMegabyte == 0) return std::to_string(SyxReadLimit / kMegabyte) + " MB";
  return Plural(static_cast<long>(SyxReadLimit), "byte", "bytes");
}

int Refuse(SyxContents* c, int result, std::size_t offset, std::string why) {
  c->programs.clear();
  c->faultOffset = offset;
  c->fault = std::move(why);
  return result;
}

// Where the search for a free variant goes on, per width of its number and the name cut to fit
// it: a variant found taken is not tried again, however many names share that cut (all the
// "Prog 1x" cut to "Prog 1" at three digits), so naming n clashes takes time in step with n.
using VariantHints = std::unordered_map<std::string, int>;

// A free variant of name among taken: "name 2" to "name 9", then "nam 10" and so on, each name cut
// to leave room for its number; "" when none fits 10 characters.
std::string FreeName(const std::string& name, const std::unordered_set<std::string>& taken, VariantHints& hints) {
  if (!taken.count(name)) return name;
  int first = 2, last = 9;
  for (int digits = 1; digits <= kProgramNameLength - 2; ++digits, first = last + 1, last = last * 10 + 9) {
    std::string stem = StoredText(TextKind::ProgramName,
                                  std::string_view(name).substr(0, static_cast<std::size_t>(kProgramNameLength - 1 - digits)));
    int& next = hints.try_emplace(std::to_string(digits) + "|" + stem, first).first->second;
    for (; next <= last; ++next) {
      std::string candidate = stem + " " + std::to_string(next);
      if (!taken.count(candidate)) return candidate;
    }
  }
  return "";
}

std::unordered_set<std::string> GroupNames(std::string_view group) {
  std::unordered_set<std::string> names;
  if (const LibraryGroup* g = FindGroup(group))
    for (const LibraryEntry& e : g->entries) names.insert(e.name);
  return names;
}

int WriteSyx(Window owner, const std::string& path, const std::string& bytes) {
  int error = WriteSmallFile(path, bytes);
  if (error == 0) return 0;
  ShowMessageBox(owner, "The file '" + PathToDisplayText(path) + "' could not be written: " + FileReasonText(error) + ".",
                 Title(), MB_OK | MB_ICONEXCLAMATION);
  return kSyxFileError;
}

int Report(Window owner, int result, const std::string& text) {
  ShowMessageBox(owner, text, Title(), MB_OK | MB_ICONEXCLAMATION);
  return result;
}

}  // namespace

// --- Bytes

std::string PatchSyx(std::string_view name, const std::uint8_t* params) {
  unsigned char message[kProgramDumpBytes];
  int n = ProgramDumpMessage(ProgramImage(name, params), message);
  return std::string(reinterpret_cast<const char*>(message), static_cast<std::size_t>(n));
}

int GroupSyx(std::string_view group, int firstSlot, std::string* bytes, std::string* fault) {
  bytes->clear();
  const LibraryGroup* g = FindGroup(group);
  std::string shown(StoredText(TextKind::GroupName, group));
  if (!g) return *fault = "There is no group '" + shown + "'.", kSyxBadGroup;
  if (g->entries.empty()) return *fault = "The group '" + shown + "' holds no programs.", kSyxBadGroup;
  long count = static_cast<long>(g->entries.size());
  if (firstSlot < 0 || firstSlot > kLastSlot || count > kPresetSlots - firstSlot) {
    *fault = "The group '" + shown + "' holds " + Plural(count, "program", "programs") + ", but ";
    if (firstSlot < 0 || firstSlot > kLastSlot)
      *fault += "A" + std::to_string(firstSlot) + " is no slot of bank A (A0 to A99).";
    else
      *fault += "only " + std::to_string(kPresetSlots - firstSlot) + " fit the slots from A" +
                std::to_string(firstSlot) + " to A" + std::to_string(kLastSlot) + ".";
    return kSyxBadSlot;
  }
  bytes->reserve(static_cast<std::size_t>(count) * (kProgramDumpBytes + kWriteRequestBytes));
  int slot = firstSlot;
  for (const LibraryEntry& e : g->entries) {
    bytes->append(PatchSyx(e.name, e.params.data()));
    unsigned char request[kWriteRequestBytes];
    ProgramWriteMessage(slot++, request);
    bytes->append(reinterpret_cast<const char*>(request), sizeof request);
  }
  return static_cast<int>(count);
}

int ParseSyx(std::string_view text, SyxContents* c) {
  *c = SyxContents{};
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (data[i] != kStartOfExclusive) {
      ++c->counts.strayBytes;
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t end = start + 1;  // the first byte that is not a data byte
    while (end < size && !(data[end] & kStatusBit)) ++end;
    const unsigned char* body = data + start + 1;
    const std::size_t count = end - start - 1;
    bool whole = end < size && data[end] == kEndOfExclusive;
    bool dump = MayBeDump(body, count);
    if (dump && end == size)
      return Refuse(c, kSyxCutShort, start,
                    "The file ends inside the message that starts at byte offset " + std::to_string(start) +
                        ": it is cut short.");
    if (dump && !whole && count >= std::size(kDumpHead))
      return Refuse(c, kSyxBadDump, end,
                    "The program dump at byte offset " + std::to_string(start) + " holds the byte " +
                        Hex(data[end]) + " at byte offset " + std::to_string(end) +
                        ", where only bytes below 0x80 may stand.");
    if (dump && !whole)
      return Refuse(c, kSyxBadDump, end,
                    "The message at byte offset " + std::to_string(start) +
                        ", which may be a program dump, is broken off by the byte " + Hex(data[end]) +
                        " at byte offset " + std::to_string(end) + ".");
    if (dump && count >= std::size(kDumpHead)) {
      std::size_t packed = count - std::size(kDumpHead);
      if (packed != static_cast<std::size_t>(kPackedProgramBytes))
        return Refuse(c, kSyxBadDump, start,
                      "The program dump at byte offset " + std::to_string(start) + " holds " +
                          Plural(static_cast<long>(packed), "data byte", "data bytes") + " instead of " +
                          std::to_string(kPackedProgramBytes) + ".");
      c->programs.push_back(UnpackDump(body + std::size(kDumpHead)));
    } else {
      // Whole or broken off, a message that cannot be a dump is skipped; a byte that broke it
      // off is read again as the start of what follows.
      ++c->counts.skipped[SkipReason(body, count)];
      if (whole && IsWriteRequest(body, count)) ++c->counts.writeRequests;
    }
    i = whole ? end + 1 : end;
  }
  return static_cast<int>(c->programs.size());
}

std::string FreeProgramName(std::string_view group, std::string_view name) {
  VariantHints hints;
  return FreeName(StoredText(TextKind::ProgramName, name), GroupNames(group), hints);
}

int StoreSyxPrograms(std::string_view group, const SyxContents& contents, SyxImport* result) {
  *result = SyxImport{};
  result->counts = contents.counts;
  std::string groupName = StoredText(TextKind::GroupName, group);
  if (groupName.empty()) return kSyxBadGroup;
  try {
    // Names the group does not hold keep them (the first dump of a name wins); only the clashes
    // are renamed, to names that neither the group nor another dump of the file holds.
    std::unordered_set<std::string> taken = GroupNames(groupName);
    std::vector<std::string> names(contents.programs.size());
    std::vector<bool> clash(contents.programs.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      clash[i] = !taken.insert(contents.programs[i].name).second;
      if (!clash[i]) names[i] = contents.programs[i].name;
    }
    VariantHints hints;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!clash[i]) continue;
      names[i] = FreeName(contents.programs[i].name, taken, hints);
      if (names[i].empty()) return kSyxNoMemory;
      taken.insert(names[i]);
      ++result->renamed;
    }
    bool existed = FindGroup(groupName) != nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (StoreProgram(groupName, names[i], contents.programs[i].params.data(), "") == 0) continue;
      for (std::size_t j = 0; j < i; ++j) DeleteProgram(groupName, names[j]);
      if (!existed) DeleteGroup(groupName);
      result->renamed = 0;
      return kSyxNoMemory;
    }
    if (names.empty() && EnsureGroup(groupName) < 0) return kSyxNoMemory;
  } catch (const std::bad_alloc&) {
    result->renamed = 0;
    return kSyxNoMemory;
  }
  result->programs = static_cast<int>(contents.programs.size());
  Library.isChanged = true;
  return result->programs;
}

// --- Texts

std::string SyxSkippedText(const SyxCounts& counts) {
  static constexpr const char* kReasons[kSkipReasons] = {"of another maker", "of another model",
                                                        "of another kind"};
  std::string text;
  int total = 0;
  for (int n : counts.skipped) total += n;
  if (total > 0) {
    text = "Skipped " + Plural(total, "message", "messages") + ":";
    const char* separator = " ";
    for (int r = 0; r < kSkipReasons; ++r) {
      if (counts.skipped[r] == 0) continue;
      text += separator + std::to_string(counts.skipped[r]) + " " + kReasons[r];
      if (r == kSkipOtherKind && counts.writeRequests > 0)
        text += " (" + Plural(counts.writeRequests, "program write request", "program write requests") + ")";
      separator = ", ";
    }
    text += ".";
  }
  if (counts.strayBytes > 0) {
    if (!text.empty()) text += " ";
    text += Plural(static_cast<long>(counts.strayBytes), "byte", "bytes") + " stood outside any message.";
  }
  return text;
}

std::string SyxImportSummary(const SyxImport& result, std::string_view group) {
  std::string text = Plural(result.programs, "program", "programs") + " came into the group '" +
                     StoredText(TextKind::GroupName, group) + "'.";
  if (result.renamed == 1) text += " 1 was renamed because its name was taken.";
  if (result.renamed > 1) text += " " + std::to_string(result.renamed) + " were renamed because their names were taken.";
  std::string skipped = SyxSkippedText(result.counts);
  if (!skipped.empty()) text += " " + skipped;
  return text;
}

// --- Files

int ExportPatchSyxFile(Window owner, const std::string& path, std::string_view name, const std::uint8_t* params) {
  return WriteSyx(owner, path, PatchSyx(name, params));
}

int ExportGroupSyxFile(Window owner, const std::string& path, std::string_view group, int firstSlot) {
  std::string bytes, fault;
  int n = GroupSyx(group, firstSlot, &bytes, &fault);
  if (n < 0) return Report(owner, n, fault);
  int r = WriteSyx(owner, path, bytes);
  return r < 0 ? r : n;
}

int ImportSyxFile(Window owner, const std::string& path, std::string_view group, SyxImport* result) {
  *result = SyxImport{};
  std::string shown = "'" + PathToDisplayText(path) + "'";
  std::string text;
  int reason = 0;
  int r = ReadRegularFile(path, SyxReadLimit, text, &reason);
  if (r < 0) return Report(owner, kSyxFileError, "The file " + shown + " could not be read: " + FileReasonText(reason) + ".");
  if (r == kFileCut)
    return Report(owner, kSyxTooLarge,
                  "The file " + shown + " is larger than " + LimitText() + ", far more than a file of 05R/W programs holds. Nothing was imported.");
  SyxContents contents;
  int n = ParseSyx(text, &contents);
  if (n < 0) return Report(owner, n, "The file " + shown + " was not imported. " + contents.fault);
  if (n == 0) {
    std::string skipped = SyxSkippedText(contents.counts);
    return Report(owner, kSyxNoPrograms,
                  "The file " + shown + " holds no program dump of the 05R/W." + (skipped.empty() ? "" : " " + skipped));
  }
  n = StoreSyxPrograms(group, contents, result);
  if (n == kSyxBadGroup) return Report(owner, n, "Give the group a name.");
  if (n < 0) return Report(owner, n, "There is not enough memory for the programs of " + shown + ". Nothing was imported.");
  return n;
}
