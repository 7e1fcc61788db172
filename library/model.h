// library/model.h - the librarian database: groups of named programs, the current patch, the
// library's file state and the rules for program and group names.
//
// One global library of groups, each holding programs, both kept in the order in which they were
// created. Names are 8-bit byte strings compared exactly (case matters). Every name or comment that
// enters the model, and every name a lookup is given, takes one stored form (StoredText): control
// bytes made blanks, blanks trimmed, cut to its field; so "Pad" and "Pad " are one program, and
// whatever is stored is written to a library file and read back unchanged. The model never talks
// to the user.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

constexpr int kGroupNameLength = 16;
constexpr int kProgramNameLength = 10;
constexpr int kCommentLength = 40;
constexpr int kParamBytes = 154;

using ProgramParams = std::array<std::uint8_t, kParamBytes>;

struct LibraryEntry {
  std::string name;  // at most kProgramNameLength bytes, unique within its group
  ProgramParams params{};
  std::string comment;  // at most kCommentLength bytes
};

// Blocks of one size for the nodes of the library's lists and indexes, carved from large chunks
// and kept on a free list: a library of 100,000 programs is built and dropped without a call to
// the system's allocator per node. The chunks go back when the last block of their size is freed.
void* TakePoolBlock(std::size_t size);
void GivePoolBlock(void* block, std::size_t size);

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) {
    return n == 1 ? static_cast<T*>(TakePoolBlock(sizeof(T))) : std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1) GivePoolBlock(p, sizeof(T));
    else std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const { return true; }
};

// Hashes names so that a lookup takes a string_view and builds no string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using NameIndex =
    std::unordered_map<std::string, T, NameHash, std::equal_to<>, PoolAllocator<std::pair<const std::string, T>>>;
template <class T>
using PoolList = std::list<T, PoolAllocator<T>>;

struct LibraryGroup {
  std::string name;  // at most kGroupNameLength bytes, unique within the library
  int programCount = 0;
  PoolList<LibraryEntry> entries;                    // in order of addition
  NameIndex<PoolList<LibraryEntry>::iterator> index;  // name -> entry
};

struct LibraryState {
  int groupCount = 0;
  int programCount = 0;                                                     // over all groups
  std::list<LibraryGroup> groups;                                           // in order of creation
  NameIndex<std::list<LibraryGroup>::iterator> index;  // name -> group

  // File state, set by the file commands.
  bool isOpen = false;
  bool isChanged = false;
  std::string fileName = "<No Name>";  // full path of the library file, any length
  bool hasFileName = false;
};

struct CurrentPatchState {
  std::string name;     // at most kProgramNameLength bytes
  std::string group;    // library group it came from or went to; empty when fetched
  std::string comment;  // at most kCommentLength bytes
  ProgramParams params{};
  bool present = false;   // a current program exists
  bool fromSynth = true;  // came from the synthesizer and not loaded from or saved to the library
  bool changed = false;   // edited since loaded, fetched or saved
};

extern LibraryState Library;
extern CurrentPatchState CurrentPatch;

// --- Library operations: 0 on success, -1 on failure unless said otherwise ---

// Deletes every group and program; both counts become 0. The file state stays as it is.
void ClearLibrary();
// The group of that name, or nullptr.
LibraryGroup* FindGroup(std::string_view group);
// Creates the group at the tail unless it exists; -1 only when memory ran out.
int EnsureGroup(std::string_view group);
// Deletes the group with all its programs; -1 if there is no such group.
int DeleteGroup(std::string_view group);
// The group's program count, or -1 if there is no such group.
int GroupProgramCount(std::string_view group);
// 1 if the group exists and holds that program, else 0.
int ProgramExists(std::string_view group, std::string_view name);
// Replaces parameters and comment of a same-named program in place, else appends a new one,
// creating the group first if needed; -1 when memory ran out.
int StoreProgram(std::string_view group, std::string_view name, const std::uint8_t* params,
                 std::string_view comment);
// Deletes one program; -1 if group or program is missing.
int DeleteProgram(std::string_view group, std::string_view name);
// Renames a program in place; another program already holding the new name is deleted first.
int RenameProgram(std::string_view group, std::string_view oldName, std::string_view newName);
// Renames a group in place, its programs and its place in the list kept; -1 if it is missing, if
// another group holds the new name, or when memory ran out.
int RenameGroup(std::string_view group, std::string_view newName);
// Moves a program to the tail of its group, as a program stored anew; -1 if group or program is missing.
int MoveProgramToTail(std::string_view group, std::string_view name);
// Replaces a program's comment; -1 if group or program is missing.
int SetProgramComment(std::string_view group, std::string_view name, std::string_view comment);
// The stored comment, or nullptr if missing.
const std::string* GetProgramComment(std::string_view group, std::string_view name);
// The stored kParamBytes parameter bytes, or nullptr if missing.
const std::uint8_t* GetProgramParams(std::string_view group, std::string_view name);
// Number of groups.
int LibraryGroupCount();
// Number of programs over all groups.
int LibraryProgramCount();

// --- Free names, for the groups and programs the program makes itself (received banks, backups) ---

// name as stored when the group holds no program of that name (an empty name never counts as
// free); else name cut so that a blank and mark (a slot: "A17") follow it, and when that is taken
// too, "#2", "#3", ... behind that. Always within kProgramNameLength and free in the group.
std::string FreeProgramName(std::string_view group, std::string_view name, std::string_view mark);
// base as stored when no group has that name; else base cut so that "#2", "#3", ... follow it,
// the first that no group has. Always within kGroupNameLength.
std::string FreeGroupName(std::string_view base);

// --- Memory, for tests: how many more groups and programs may be created; -1 (the default) as
// many as memory allows. At 0 every creation fails as it does when memory has run out.
extern long LibraryCreationBudget;

// --- Changes: grows by one or more with every change to the groups, programs and comments and
// never falls, so a copy of the library taken at one count is still the library at that count.
extern unsigned long LibraryChanges;

// --- Cursors: one over the groups, one over the programs of a group; independent of each other ---

// Starts the group cursor at the head of the group list.
void FirstGroup();
// The next group in list order, or nullptr after the last.
const LibraryGroup* NextGroup();
// Starts the program cursor at the head of the group's list; -1 if the group is missing.
int FirstProgram(std::string_view group);
// The next program of that group, or nullptr after the last.
const LibraryEntry* NextProgram();

// --- Name rules ---

// False for an empty text or one holding a byte outside 0x20 to 0x7F.
bool IsValidName(std::string_view text);
// Removes trailing blanks (0x20 only).
void TrimTrailingSpaces(std::string& text);
// Removes leading blanks (0x20 only).
void TrimLeadingSpaces(std::string& text);
// A stored program name from the 10 name bytes of a program: cut at 10, trailing blanks removed.
std::string NameFromSynth(const std::uint8_t* bytes);
// The 10 name bytes for the synthesizer: padded with blanks or cut, bit 7 cleared, controls blanked.
std::array<std::uint8_t, kProgramNameLength> NameForSynth(std::string_view name);

// --- Stored texts ---

// The kinds of text the model stores, each with its field length and trimming.
enum class TextKind : int { ProgramName = 0, GroupName = 1, Comment = 2 };
// The one form in which a text is stored and looked up: bytes below 0x20 made blanks, leading
// blanks removed (group names only), cut at the field length, trailing blanks removed.
std::string StoredText(TextKind kind, std::string_view text);
