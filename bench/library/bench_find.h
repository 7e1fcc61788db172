// bench/library/bench_find.h - Find on a library of 100,000 programs, measured under each backend.
#pragma once

#include <benchmark/benchmark.h>

// What one iteration of a Find benchmark measures (state.range(0)).
enum FindMeasure : int {
  kFindOpen = 0,       // the dialog's index read from the library, and its first list (all rows)
  kFindFirstKey = 1,   // "" to "p": every program holds it, the list takes all 100,000 rows
  kFindNarrowing = 2,  // "str" to "stri": only the rows of "str" are searched, 1 in 10 stays
  kFindWidening = 3,   // "stri" to "str" (Backspace): the whole index is searched again
  kFindNothing = 4,    // "stri" to "strix": nothing holds it, the list empties
};

// Runs the measure in whichever backend is running; items processed are programs searched.
void FindOnLargeLibrary(benchmark::State& state);
