// The librarian database: one global library, the current patch and the name rules.
#include "library/model.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

LibraryState Library;
CurrentPatchState CurrentPatch;
long LibraryCreationBudget = -1;
unsigned long LibraryChanges = 0;

namespace {

using GroupIt = std::list<LibraryGroup>::iterator;
using EntryIt = std::list<LibraryEntry>::iterator;

// Group cursor: the next group to yield. Program cursor: its group (nullptr: none) and next entry.
GroupIt g_groupCursor = Library.groups.end();
LibraryGroup* g_programGroup = nullptr;
EntryIt g_programCursor;

LibraryGroup* Lookup(const std::string& group) {
  auto found = Library.index.find(group);
  return found == Library.index.end() ? nullptr : &*found->second;
}

LibraryEntry* LookupEntry(LibraryGroup& group, const std::string& name) {
  auto found = group.index.find(name);
  return found == group.index.end() ? nullptr : &*found->second;
}

// Counts one creation against the test budget; throws as a failed allocation once it is spent.
void ChargeCreation() {
  if (LibraryCreationBudget == 0) throw std::bad_alloc();
  if (LibraryCreationBudget > 0) --LibraryCreationBudget;
}

// The group of that (already normalised) name, created at the tail when missing.
LibraryGroup* Ensure(const std::string& name) {
  if (LibraryGroup* group = Lookup(name)) return group;
  try {
    ChargeCreation();
    LibraryGroup fresh;
    fresh.name = name;
    Library.groups.push_back(std::move(fresh));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  try {
    Library.index.emplace(name, std::prev(Library.groups.end()));
  } catch (const std::bad_alloc&) {
    Library.groups.pop_back();
    return nullptr;
  }
  ++Library.groupCount;
  ++LibraryChanges;
  return &Library.groups.back();
}

LibraryEntry* FindEntry(std::string_view group, std::string_view name) {
  LibraryGroup* g = Lookup(StoredText(TextKind::GroupName, group));
  return g ? LookupEntry(*g, StoredText(TextKind::ProgramName, name)) : nullptr;
}

// Unlinks the entry that an index slot points at; the slot itself stays for the caller.
void UnlinkEntry(LibraryGroup& group, EntryIt it) {
  ++LibraryChanges;
  if (g_programGroup == &group && g_programCursor == it) ++g_programCursor;
  group.entries.erase(it);
  --group.programCount;
  --Library.programCount;
}

}  // namespace

// Per kind of text, in TextKind order: its field length in bytes, and whether leading blanks go as
// well as trailing ones. Program names and comments keep leading blanks, which the file keeps too.
struct TextRule {
  int length;
  bool trimLeading;
};
constexpr TextRule kTextRules[] = {
    {kProgramNameLength, false},  // TextKind::ProgramName
    {kGroupNameLength, true},     // TextKind::GroupName
    {kCommentLength, false},      // TextKind::Comment
};
static_assert(std::size(kTextRules) == 3 && kTextRules[int(TextKind::GroupName)].length == kGroupNameLength);

// Control bytes become blanks before any trimming, so a name ending in one cannot keep a blank that
// the file reader would trim, and the result is its own stored form.
std::string StoredText(TextKind kind, std::string_view text) {
  const TextRule& rule = kTextRules[int(kind)];
  std::size_t start = 0;  // bytes up to 0x20 are all blanks once the controls are
  if (rule.trimLeading)
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20) ++start;
  std::string out(text.substr(start, static_cast<std::size_t>(rule.length)));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  TrimTrailingSpaces(out);
  return out;
}

void ClearLibrary() {
  Library.groups.clear();
  Library.index.clear();
  Library.groupCount = 0;
  Library.programCount = 0;
  g_groupCursor = Library.groups.end();
  g_programGroup = nullptr;
  ++LibraryChanges;
}

LibraryGroup* FindGroup(std::string_view group) { return Lookup(StoredText(TextKind::GroupName, group)); }

int EnsureGroup(std::string_view group) {
  return Ensure(StoredText(TextKind::GroupName, group)) ? 0 : -1;
}

int DeleteGroup(std::string_view group) {
  auto found = Library.index.find(StoredText(TextKind::GroupName, group));
  if (found == Library.index.end()) return -1;
  GroupIt it = found->second;
  Library.programCount -= it->programCount;
  if (g_programGroup == &*it) g_programGroup = nullptr;
  if (g_groupCursor == it) ++g_groupCursor;
  Library.index.erase(found);
  Library.groups.erase(it);
  --Library.groupCount;
  ++LibraryChanges;
  return 0;
}

int GroupProgramCount(std::string_view group) {
  LibraryGroup* g = FindGroup(group);
  return g ? g->programCount : -1;
}

int ProgramExists(std::string_view group, std::string_view name) {
  return FindEntry(group, name) ? 1 : 0;
}

int StoreProgram(std::string_view group, std::string_view name, const std::uint8_t* params,
                 std::string_view comment) {
  LibraryGroup* g = Ensure(StoredText(TextKind::GroupName, group));
  if (!g) return -1;
  try {
    std::string key = StoredText(TextKind::ProgramName, name);
    std::string text = StoredText(TextKind::Comment, comment);
    if (LibraryEntry* entry = LookupEntry(*g, key)) {
      std::memcpy(entry->params.data(), params, kParamBytes);
      entry->comment = std::move(text);
      ++LibraryChanges;
      return 0;
    }
    ChargeCreation();
    LibraryEntry fresh;
    fresh.name = key;
    std::memcpy(fresh.params.data(), params, kParamBytes);
    fresh.comment = std::move(text);
    g->entries.push_back(std::move(fresh));
    try {
      g->index.emplace(std::move(key), std::prev(g->entries.end()));
    } catch (const std::bad_alloc&) {
      g->entries.pop_back();
      return -1;
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  ++g->programCount;
  ++Library.programCount;
  ++LibraryChanges;
  return 0;
}

int DeleteProgram(std::string_view group, std::string_view name) {
  LibraryGroup* g = FindGroup(group);
  if (!g) return -1;
  auto found = g->index.find(StoredText(TextKind::ProgramName, name));
  if (found == g->index.end()) return -1;
  UnlinkEntry(*g, found->second);
  g->index.erase(found);
  return 0;
}

int RenameProgram(std::string_view group, std::string_view oldName, std::string_view newName) {
  LibraryGroup* g = FindGroup(group);
  if (!g) return -1;
  std::string oldKey = StoredText(TextKind::ProgramName, oldName);
  auto found = g->index.find(oldKey);
  if (found == g->index.end()) return -1;
  std::string newKey = StoredText(TextKind::ProgramName, newName);
  if (newKey == oldKey) return 0;
  EntryIt it = found->second;
  auto other = g->index.find(newKey);
  if (other != g->index.end()) {
    UnlinkEntry(*g, other->second);
    other->second = it;
  } else {
    try {
      g->index.emplace(newKey, it);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  g->index.erase(oldKey);
  it->name = std::move(newKey);
  ++LibraryChanges;
  return 0;
}

// The index takes the new name before it lets go of the old one, so a failure changes nothing.
int RenameGroup(std::string_view group, std::string_view newName) {
  std::string oldKey = StoredText(TextKind::GroupName, group);
  auto found = Library.index.find(oldKey);
  if (found == Library.index.end()) return -1;
  std::string newKey = StoredText(TextKind::GroupName, newName);
  if (newKey == oldKey) return 0;
  if (Library.index.count(newKey)) return -1;
  GroupIt it = found->second;
  try {
    Library.index.emplace(newKey, it);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  Library.index.erase(oldKey);
  it->name = std::move(newKey);
  ++LibraryChanges;
  return 0;
}

// A splice: the entry itself moves, so nothing is allocated and the index stays valid.
int MoveProgramToTail(std::string_view group, std::string_view name) {
  LibraryGroup* g = FindGroup(group);
  if (!g) return -1;
  auto found = g->index.find(StoredText(TextKind::ProgramName, name));
  if (found == g->index.end()) return -1;
  EntryIt it = found->second;
  if (g_programGroup == g && g_programCursor == it) ++g_programCursor;
  g->entries.splice(g->entries.end(), g->entries, it);
  ++LibraryChanges;
  return 0;
}

int SetProgramComment(std::string_view group, std::string_view name, std::string_view comment) {
  LibraryEntry* entry = FindEntry(group, name);
  if (!entry) return -1;
  entry->comment = StoredText(TextKind::Comment, comment);
  ++LibraryChanges;
  return 0;
}

const std::string* GetProgramComment(std::string_view group, std::string_view name) {
  LibraryEntry* entry = FindEntry(group, name);
  return entry ? &entry->comment : nullptr;
}

const std::uint8_t* GetProgramParams(std::string_view group, std::string_view name) {
  LibraryEntry* entry = FindEntry(group, name);
  return entry ? entry->params.data() : nullptr;
}

int LibraryGroupCount() { return Library.groupCount; }

int LibraryProgramCount() { return Library.programCount; }

void FirstGroup() { g_groupCursor = Library.groups.begin(); }

const LibraryGroup* NextGroup() {
  if (g_groupCursor == Library.groups.end()) return nullptr;
  return &*g_groupCursor++;
}

int FirstProgram(std::string_view group) {
  g_programGroup = FindGroup(group);
  if (!g_programGroup) return -1;
  g_programCursor = g_programGroup->entries.begin();
  return 0;
}

const LibraryEntry* NextProgram() {
  if (!g_programGroup || g_programCursor == g_programGroup->entries.end()) return nullptr;
  return &*g_programCursor++;
}

bool IsValidName(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b <= 0x7F;
  });
}

void TrimTrailingSpaces(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

void TrimLeadingSpaces(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

std::string NameFromSynth(const std::uint8_t* bytes) {
  const char* chars = reinterpret_cast<const char*>(bytes);
  std::string name(chars, strnlen(chars, kProgramNameLength));
  TrimTrailingSpaces(name);
  return name;
}

std::array<std::uint8_t, kProgramNameLength> NameForSynth(std::string_view name) {
  std::array<std::uint8_t, kProgramNameLength> out;
  out.fill(' ');
  for (size_t i = 0; i < out.size() && i < name.size(); ++i) {
    auto b = static_cast<std::uint8_t>(static_cast<unsigned char>(name[i]) & 0x7F);
    out[i] = b < 0x20 ? ' ' : b;
  }
  return out;
}
