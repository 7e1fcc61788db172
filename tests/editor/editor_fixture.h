// tests/editor/editor_fixture.h - what the editor tests share: the pipe-separated table files
// under tests/data/, and a fixture that hands the codec a block of its own and records every
// hook call (sends, shown controls, layouts, redrawn graphs).
//
//   TEST_F(EditorTest, Something) {
//     block[28] = 0xFE;                       // the codec works on `block`
//     SetParameterValue(28, 3, true);
//     EXPECT_EQ(log.sent, (Sends{{26, 1}}));  // parameter 26, value 1
//   }
// The ProgramTable, the effect memory and the editor flags are put back after every test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/codec.h"
#include "editor/effects.h"
#include "library/model.h"

// --- Table files: "#" starts a comment line, fields are separated by "|" and trimmed.

using TableLine = std::vector<std::string>;

inline std::string Trimmed(const std::string& s) {
  std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

inline std::vector<TableLine> ReadTableFile(const std::string& name) {
  std::ifstream in(std::string(QUAVELLE_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<TableLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    TableLine fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '|')) fields.push_back(Trimmed(field));
    lines.push_back(fields);
  }
  return lines;
}

// "a..b" as two numbers.
inline std::pair<int, int> RangeField(const std::string& text) {
  std::size_t dots = text.find("..");
  return {std::stoi(text.substr(0, dots)), std::stoi(text.substr(dots + 2))};
}

// Two rows with the same name, type, offset and parameter number.
inline bool SameDef(const ParamDef& a, const ParamDef& b) {
  return std::string(a.name) == b.name && a.type == b.type && a.offset == b.offset &&
         a.paramNo == b.paramNo;
}

// --- The codec's hooks, recorded

using Sends = std::vector<std::pair<int, int>>;

struct LaidOut {
  int window, controlId, labelId;
  bool enabled, clearText, uncheck;
  std::string label;
};

struct HookLog {
  Sends sent;                     // parameter number, value
  int programs = 0;               // whole programs sent
  std::vector<ControlView> shown;
  std::vector<LaidOut> laidOut;
  std::vector<int> redrawn;       // envelope graphs
  bool refreshingWhileShown = true;

  void Clear() { *this = HookLog(); }
  // The last view shown for a control of a window, or nullptr.
  const ControlView* Shown(int window, int controlId) const {
    for (auto v = shown.rbegin(); v != shown.rend(); ++v)
      if (v->window == window && v->controlId == controlId) return &*v;
    return nullptr;
  }
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTable_ = ProgramTable;
    block.fill(0);
    SetEditorParams(block.data());
    SetEditorHooks({
        .sendParameter = [this](int p, int v) { log.sent.push_back({p, v}); return 0; },
        .sendProgram = [this](const std::uint8_t*) { ++log.programs; return 0; },
        .showControl = [this](const ControlView& v) {
          log.refreshingWhileShown = log.refreshingWhileShown && Refreshing;
          log.shown.push_back(v);
        },
        .layoutControl = [this](const ControlLayout& l) {
          log.laidOut.push_back({l.window, l.controlId, l.labelId, l.enabled, l.clearText,
                                 l.uncheck, l.label});
        },
        .redrawEnvelope = [this](int graph) { log.redrawn.push_back(graph); },
        .stored = nullptr,
        .programSent = nullptr,
    });
    DrumKitsShown = false;
    ResetEffectMemory();
    ForgetEffectTypes();
    CurrentPatch.changed = false;
  }
  void TearDown() override {
    ProgramTable = savedTable_;
    SetEditorHooks({});
    SetEditorParams(nullptr);
    DrumKitsShown = false;
    ResetEffectMemory();
    ForgetEffectTypes();
  }

  ProgramParams block{};
  HookLog log;

 private:
  std::array<ParamDef, kProgramTableRows> savedTable_{};
};
