// Find on a library of 100,000 programs: opening the dialog and the list update after one
// keystroke, here with the model alone (headless backend); the Qt widgets in bench_find_qt.cpp.
#include "bench/library/bench_find.h"

#include <string>

#include "library/finddlg.h"
#include "library/model.h"
#include "platform/headless.h"
#include "resources/resources.h"

namespace {
constexpr int kGroups = 1000, kPerGroup = 100;  // 100,000 programs

// Names "Prog00000" up, comments of a few words; one program in ten has "strings" in its comment.
void MakeLibrary() {
  static bool made = false;
  if (made) return;
  ClearLibrary();
  ProgramParams params{};
  for (int g = 0; g < kGroups; ++g)
    for (int p = 0; p < kPerGroup; ++p) {
      int n = g * kPerGroup + p;
      std::string digits = std::to_string(n);
      std::string comment = n % 10 == 0 ? "Warm strings and a slow attack" : "Bright lead with a fast decay";
      StoreProgram("Group " + std::to_string(g), "Prog" + std::string(5 - digits.size(), '0') + digits, params.data(),
                   comment);
    }
  made = true;
}

// The user types: the field's text changes, and the dialog hears of it.
void Type(Window w, const char* text) {
  SetControlText(w, kIdFindText, text);
  FindCommand(w, kIdFindText, EN_CHANGE);
}
}  // namespace

void FindOnLargeLibrary(benchmark::State& state) {
  MakeLibrary();
  Window w = CreateModelessDialog(kFindDialog, 0, nullptr);
  FindText.clear();
  InitFindDialog(w);
  struct Keystroke {
    const char *from, *to;
  } keys[] = {{"", ""}, {"", "p"}, {"str", "stri"}, {"stri", "str"}, {"stri", "strix"}};
  const Keystroke& k = keys[state.range(0)];
  for (auto _ : state) {
    if (state.range(0) == kFindOpen) {
      InitFindDialog(w);
    } else {
      state.PauseTiming();
      Type(w, k.from);
      ProcessPendingMessages();
      state.ResumeTiming();
      Type(w, k.to);
    }
    ProcessPendingMessages();  // what the backend does with the change before the next key
    benchmark::DoNotOptimize(ListCount(w, kIdFindList));
  }
  state.counters["rows"] = ListCount(w, kIdFindList);
  state.SetItemsProcessed(state.iterations() * LibraryProgramCount());
  DestroyWindow(w);
}

static void BM_FindHeadless(benchmark::State& state) {
  InitHeadlessPlatform();
  FindOnLargeLibrary(state);
}
BENCHMARK(BM_FindHeadless)->DenseRange(kFindOpen, kFindNothing)->Unit(benchmark::kMillisecond);
