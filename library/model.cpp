// The librarian database: one global library, the current patch and the name rules.
#include "library/model.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cstddef>
#include <new>
#include <vector>

LibraryState Library;
CurrentPatchState CurrentPatch;
long LibraryCreationBudget = -1;
unsigned long LibraryChanges = 0;

namespace {

using GroupIt = std::list<LibraryGroup>::iterator;
using EntryIt = PoolList<LibraryEntry>::iterator;

#if !defined(__SANITIZE_ADDRESS__)
// One pool per block size (the library uses a handful): its free blocks and its chunks.
struct Pool {
  std::size_t size;
  void* free = nullptr;  // a singly linked list through the free blocks
  std::vector<void*> chunks;
  std::size_t left = 0;  // blocks not yet carved from the newest chunk
  char* next = nullptr;
  long live = 0;
};
constexpr std::size_t kChunkBytes = 64 * 1024;  // below the size that the system allocator maps on its own

// Never destroyed: the global library's own destruction at exit still gives its blocks back.
std::vector<Pool>& Pools() {
  static auto* pools = new std::vector<Pool>;
  return *pools;
}

// The pools by size, found again by a table of the sizes seen (the library uses a handful).
Pool& PoolFor(std::size_t size) {
  static Pool* bySize[64] = {};
  std::size_t slot = size / alignof(std::max_align_t);
  if (slot < std::size(bySize) && bySize[slot]) return *bySize[slot];
  Pool* found = nullptr;
  for (Pool& p : Pools())
    if (p.size == size) found = &p;
  if (!found) {
    Pools().push_back(Pool{size, nullptr, {}, 0, nullptr, 0});
    for (std::size_t i = 0; i < std::size(bySize); ++i) bySize[i] = nullptr;  // the vector moved
    found = &Pools().back();
  }
  if (slot < std::size(bySize)) bySize[slot] = found;
  return *found;
}
#endif

// Group cursor: the next group to yield. Program cursor: its group (nullptr: none) and next entry.
GroupIt g_groupCursor = Library.groups.end();
LibraryGroup* g_programGroup = nullptr;
EntryIt g_programCursor;

// The group stored last: a library file names the same group for program after program.
LibraryGroup* g_lastGroup = nullptr;

LibraryGroup* Lookup(std::string_view group) {
  if (g_lastGroup && g_lastGroup->name == group) return g_lastGroup;
  auto found = Library.index.find(group);
  return found == Library.index.end() ? nullptr : (g_lastGroup = &*found->second);
}

LibraryEntry* LookupEntry(LibraryGroup& group, std::string_view name) {
  auto found = group.index.find(name);
  return found == group.index.end() ? nullptr : &*found->second;
}

// Counts one creation against the test budget; throws as a failed allocation once it is spent.
void ChargeCreation() {
  if (LibraryCreationBudget == 0) throw std::bad_alloc();
  if (LibraryCreationBudget > 0) --LibraryCreationBudget;
}

// The group of that (already normalised) name, created at the tail when missing.
LibraryGroup* Ensure(std::string_view name) {
  if (LibraryGroup* group = Lookup(name)) return group;
  try {
    ChargeCreation();
    Library.groups.emplace_back().name = name;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  try {
    Library.index.emplace(std::string(name), std::prev(Library.groups.end()));
  } catch (const std::bad_alloc&) {
    Library.groups.pop_back();
    return nullptr;
  }
  ++Library.groupCount;
  ++LibraryChanges;
  return g_lastGroup = &Library.groups.back();
}

// The stored form of text (see StoredText), built in buffer (room for the longest field) and
// returned as a view of it, so a lookup or a store of an ordinary name allocates nothing.
constexpr std::size_t kLongestField = kCommentLength;
std::string_view StoredView(TextKind kind, std::string_view text, char (&buffer)[kLongestField]);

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

// Under AddressSanitizer every block is an allocation of its own, so a node used after its
// deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
void* TakePoolBlock(std::size_t size) { return ::operator new(size); }
void GivePoolBlock(void* block, std::size_t) { ::operator delete(block); }
#else
void* TakePoolBlock(std::size_t size) {
  size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  Pool& p = PoolFor(size);
  ++p.live;
  if (p.free) {
    void* b = p.free;
    p.free = *static_cast<void**>(b);
    return b;
  }
  if (p.left == 0) {
    p.next = static_cast<char*>(::operator new(kChunkBytes));
    p.chunks.push_back(p.next);
    p.left = kChunkBytes / size;
  }
  void* b = p.next;
  p.next += size;
  --p.left;
  return b;
}

void GivePoolBlock(void* block, std::size_t size) {
  size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  Pool& p = PoolFor(size);
  *static_cast<void**>(block) = p.free;
  p.free = block;
  if (--p.live > 0) return;
  for (void* c : p.chunks) ::operator delete(c);
  p.chunks.clear();
  p.free = nullptr;
  p.left = 0;
}
#endif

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
namespace {
std::string_view StoredView(TextKind kind, std::string_view text, char (&buffer)[kLongestField]) {
  const TextRule& rule = kTextRules[int(kind)];
  std::size_t start = 0;  // bytes up to 0x20 are all blanks once the controls are
  if (rule.trimLeading)
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20) ++start;
  std::string_view cut = text.substr(start, static_cast<std::size_t>(rule.length));
  std::size_t n = cut.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(cut[i]);
    buffer[i] = c < 0x20 ? ' ' : static_cast<char>(c);
  }
  while (n > 0 && buffer[n - 1] == ' ') --n;
  return std::string_view(buffer, n);
}
}  // namespace

std::string StoredText(TextKind kind, std::string_view text) {
  char buffer[kLongestField];
  return std::string(StoredView(kind, text, buffer));
}

void ClearLibrary() {
  g_lastGroup = nullptr;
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
  if (g_lastGroup == &*it) g_lastGroup = nullptr;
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
  char groupBuffer[kLongestField], nameBuffer[kLongestField], commentBuffer[kLongestField];
  LibraryGroup* g = Ensure(StoredView(TextKind::GroupName, group, groupBuffer));
  if (!g) return -1;
  try {
    std::string_view key = StoredView(TextKind::ProgramName, name, nameBuffer);
    std::string_view text = StoredView(TextKind::Comment, comment, commentBuffer);
    // One hash of the name finds the program or makes its index slot.
    auto [slot, fresh] = g->index.try_emplace(std::string(key));
    if (!fresh) {
      std::memcpy(slot->second->params.data(), params, kParamBytes);
      slot->second->comment = text;
      ++LibraryChanges;
      return 0;
    }
    bool appended = false;
    try {
      ChargeCreation();
      LibraryEntry& entry = g->entries.emplace_back();
      appended = true;
      entry.name = key;
      std::memcpy(entry.params.data(), params, kParamBytes);
      entry.comment = text;
      slot->second = std::prev(g->entries.end());
    } catch (const std::bad_alloc&) {
      if (appended) g->entries.pop_back();
      g->index.erase(slot);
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

namespace {
// text in its stored form, cut so that suffix fits behind it within the field, then the suffix.
std::string WithSuffix(TextKind kind, std::string_view text, const std::string& suffix) {
  std::string base = StoredText(kind, text);
  std::size_t room = static_cast<std::size_t>(kTextRules[int(kind)].length) - suffix.size();
  if (base.size() > room) base.resize(room);
  TrimTrailingSpaces(base);
  return StoredText(kind, base + suffix);
}
}  // namespace

// Each numbered candidate differs from all before it, so a group of n programs is passed after at
// most n + 2 tries.
std::string FreeProgramName(std::string_view group, std::string_view name, std::string_view mark) {
  std::string plain = StoredText(TextKind::ProgramName, name);
  if (!plain.empty() && !ProgramExists(group, plain)) return plain;
  std::string marked = WithSuffix(TextKind::ProgramName, plain, (plain.empty() ? "" : " ") + std::string(mark));
  if (!marked.empty() && !ProgramExists(group, marked)) return marked;
  for (int n = 2;; ++n) {
    std::string numbered = WithSuffix(TextKind::ProgramName, marked, "#" + std::to_string(n));
    if (!ProgramExists(group, numbered)) return numbered;
  }
}

std::string FreeGroupName(std::string_view base) {
  std::string plain = StoredText(TextKind::GroupName, base);
  if (!plain.empty() && !FindGroup(plain)) return plain;
  for (int n = 2;; ++n) {
    std::string numbered = WithSuffix(TextKind::GroupName, plain, "#" + std::to_string(n));
    if (!FindGroup(numbered)) return numbered;
  }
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
