// Find: the index of the library's programs, the list that follows the typed text, and loading
// or listening to a program found.
#include "library/finddlg.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/services.h"
#include "library/model.h"
#include "library/patchdlg.h"
#include "library/synth_hooks.h"
#include "platform/msgbox.h"

std::string FindText;

namespace {

constexpr const char* kEmDash = "\x97";  // in the program's 8-bit text (Windows-1252)
const std::string kTitle = std::string(kProgramTitle) + " - Find";

// Byte by byte: the byte itself, or its lower-case letter (A-Z, the accented capitals 0xC0-0xDE
// but the multiplication sign 0xD7, and the four capitals Windows-1252 keeps below 0xA0).
constexpr std::array<unsigned char, 256> BuildFolding() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A, t[0x8C] = 0x9C, t[0x8E] = 0x9E, t[0x9F] = 0xFF;
  return t;
}
constexpr std::array<unsigned char, 256> kFolding = BuildFolding();
static_assert(kFolding['Q'] == 'q' && kFolding[0xC9] == 0xE9 && kFolding[0xD7] == 0xD7 && kFolding['q'] == 'q');

// One program of the library as Find matches, orders and shows it.
struct Indexed {
  std::string group, name;
  std::string foldedName, foldedComment;
  std::string row;
};

// The index of the open dialog, in row order; the rows of the current text as indexes into it.
std::vector<Indexed> g_index;
std::vector<int> g_found;
std::string g_foundFor;  // the folded text g_found answers

// The program lined up to sound, and the dialog that lined it up (0: none waits).
Window g_auditionWindow = 0;
std::string g_auditionGroup, g_auditionName;

void BuildIndex() {
  g_index.clear();
  g_index.reserve(static_cast<std::size_t>(LibraryProgramCount()));
  for (const LibraryGroup& g : Library.groups)
    for (const LibraryEntry& e : g.entries)
      g_index.push_back({g.name, e.name, FoldForFind(e.name), FoldForFind(e.comment),
                         FindRowText(g.name, e.name, e.comment)});
  // Sorted once on the folded rows, kept beside them so that each row is folded only once; rows
  // that differ only in case keep a fixed order by their bytes.
  std::vector<std::pair<std::string, int>> keys;
  keys.reserve(g_index.size());
  for (std::size_t i = 0; i < g_index.size(); ++i) keys.emplace_back(FoldForFind(g_index[i].row), static_cast<int>(i));
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return g_index[a.second].row < g_index[b.second].row;
  });
  std::vector<Indexed> sorted;
  sorted.reserve(g_index.size());
  for (const auto& k : keys) sorted.push_back(std::move(g_index[k.second]));
  g_index = std::move(sorted);
  g_found.clear();
  g_foundFor.clear();
}

bool Holds(const Indexed& p, const std::string& folded) {
  return p.foldedName.find(folded) != std::string::npos || p.foldedComment.find(folded) != std::string::npos;
}

std::string CountText(std::size_t n) {
  if (n == 0) return "No program holds this text.";
  return n == 1 ? "1 program" : std::to_string(n) + " programs";
}

// The list follows the text: a text that extends the last one only narrows its rows.
void UpdateList(Window w) {
  std::string folded = FoldForFind(FindText);
  bool narrows = !g_foundFor.empty() && folded.size() > g_foundFor.size() &&
                 folded.compare(0, g_foundFor.size(), g_foundFor) == 0;
  std::vector<int> found;
  if (narrows) {
    for (int i : g_found)
      if (Holds(g_index[i], folded)) found.push_back(i);
  } else {
    found.reserve(g_index.size());
    for (std::size_t i = 0; i < g_index.size(); ++i)
      if (Holds(g_index[i], folded)) found.push_back(static_cast<int>(i));
  }
  g_found = std::move(found);
  g_foundFor = std::move(folded);
  std::vector<std::string> rows;
  rows.reserve(g_found.size());
  for (int i : g_found) rows.push_back(g_index[i].row);
  ListSetRows(w, kIdFindList, rows);
  SetControlText(w, kIdFindCount, CountText(g_found.size()));
  EnableControl(w, IDOK, !g_found.empty());
  g_auditionWindow = 0;  // the rows moved: a pick lined up before names no row now
}

// The program of the picked row, or of the first row when none is picked; null when the list is empty.
const Indexed* ChosenRow(Window w) {
  int row = ListGetSelection(w, kIdFindList);
  if (row < 0) row = 0;
  return row < static_cast<int>(g_found.size()) ? &g_index[g_found[row]] : nullptr;
}

void LineUp(Window w) {
  int row = ListGetSelection(w, kIdFindList);
  if (row < 0 || row >= static_cast<int>(g_found.size())) {
    g_auditionWindow = 0;
    return;
  }
  g_auditionGroup = g_index[g_found[row]].group;
  g_auditionName = g_index[g_found[row]].name;
  g_auditionWindow = w;
  PostMessage(w, WM_COMMAND, kCmdAudition, 0);
}

// The first message to arrive after a run of picks sends the program picked last.
void Audition(Window w) {
  if (w != g_auditionWindow) return;
  g_auditionWindow = 0;
  if (const std::uint8_t* params = GetProgramParams(g_auditionGroup, g_auditionName)) SynthSendPatch(kSoundingName, params);
}

// The changed-sound question, then the program as the current patch; false keeps the dialog open.
bool LoadChosen(Window w) {
  const Indexed* p = ChosenRow(w);
  if (!p) return false;
  std::string group = p->group, name = p->name;  // a save below may grow the library
  if (CurrentPatch.changed) {
    int answer = ShowMessageBox(w, "The current sound has been changed. Do you want to save it?", kTitle,
                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && SavePatch(w) != 1) return false;
  }
  if (LoadProgramAsCurrentPatch(group, name) == 0) return true;
  ShowMessageBox(w, "The program '" + name + "' of group '" + group + "' is no longer in the library.", kTitle,
                 MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool g_loaded = false;

}  // namespace

std::string FoldForFind(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kFolding[static_cast<unsigned char>(c)]);
  return out;
}

std::string FindRowText(std::string_view group, std::string_view name, std::string_view comment) {
  std::string row;
  row.reserve(group.size() + name.size() + comment.size() + 6);
  row.append(group).append(" / ").append(name);
  if (!comment.empty()) row.append(" ").append(kEmDash).append(" ").append(comment);
  return row;
}

void InitFindDialog(Window w) {
  BuildIndex();
  g_loaded = false;
  SetControlText(w, kIdFindText, FindText);
  UpdateList(w);
  SetFocusControl(w, kIdFindText);
  SelectControlText(w, kIdFindText);
}

int FindCommand(Window w, int id, unsigned code) {
  if (id == kCmdAudition) {
    Audition(w);
    return 1;
  }
  if (id == kIdFindText && code == EN_CHANGE) {
    FindText = GetControlText(w, kIdFindText);
    UpdateList(w);
    return 1;
  }
  if (id != kIdFindList) return 0;
  if (code == LBN_SELCHANGE) LineUp(w);
  if (code == LBN_DBLCLK && LoadChosen(w)) {
    g_loaded = true;
    EndDialog(w, 0);
  }
  return 1;
}

int AcceptFindDialog(Window w) {
  g_loaded = LoadChosen(w);
  return g_loaded ? 1 : 0;
}

std::vector<std::pair<std::string, std::string>> FoundPrograms() {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i : g_found) out.emplace_back(g_index[i].group, g_index[i].name);
  return out;
}

int FindProgram(Window owner) {
  g_loaded = false;
  RunDialog(owner, kDlgFind);
  g_auditionWindow = 0;
  bool loaded = g_loaded;
  g_index.clear();
  g_index.shrink_to_fit();
  g_found.clear();
  SendCurrentPatchBack();
  return loaded ? 1 : 0;
}
