// tests/app/librarian_data.h - what the library's tests share in both backends: programs sent to
// the synthesizer recorded instead, editor refreshes counted, parameter bytes per seed, and the
// library's and the lists' contents in order.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/model.h"
#include "platform/ui.h"
#include "tests/support/msgbox_script.h"

// One program sent into the edit buffer.
struct SentPatch {
  std::string name;
  ProgramParams params;
};
inline std::vector<SentPatch> g_sent;
inline int g_editorRefreshes = 0;

inline int RecordSend(std::string_view name, const std::uint8_t* params) {
  SentPatch s{std::string(name), {}};
  std::copy(params, params + kParamBytes, s.params.begin());
  g_sent.push_back(s);
  return 0;
}
inline void CountEditorRefresh() { ++g_editorRefreshes; }

// Parameter bytes that differ per seed and use bit 7 and the serial framing's byte values.
inline ProgramParams Params(int seed) {
  ProgramParams p;
  for (int b = 0; b < kParamBytes; ++b) p[b] = static_cast<std::uint8_t>(seed * 37 + b * 11 + (b % 2 ? 0x80 : 0));
  p[0] = 0xF5;
  p[1] = 0xFF;
  return p;
}
inline void Store(const std::string& group, const std::string& name, int seed, const std::string& comment = "") {
  ProgramParams p = Params(seed);
  ASSERT_EQ(StoreProgram(group, name, p.data(), comment), 0);
}
// The program names of a group in list order.
inline std::vector<std::string> ProgramsOf(const std::string& group) {
  std::vector<std::string> names;
  if (FirstProgram(group) < 0) return names;
  while (const LibraryEntry* e = NextProgram()) names.push_back(e->name);
  return names;
}
// The group names in list order.
inline std::vector<std::string> GroupsInOrder() {
  std::vector<std::string> names;
  FirstGroup();
  while (const LibraryGroup* g = NextGroup()) names.push_back(g->name);
  return names;
}
// The rows of a list or combo.
inline std::vector<std::string> Rows(Window w, int id) {
  std::vector<std::string> rows;
  for (int i = 0; i < ListCount(w, id); ++i) rows.push_back(ListGetText(w, id, i));
  return rows;
}
inline std::vector<std::string> Texts(const MessageBoxScript& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxCall& c : boxes.calls) texts.push_back(c.text);
  return texts;
}
