// bench/editor/bench_windows.h - the editor windows' full refresh, measured under each backend.
#pragma once

#include <benchmark/benchmark.h>

// Shows the four windows on a program with a value in every row, then refreshes them once per
// iteration: every row put into its control, the effect layouts, the lists' selections, and
// whatever the backend then paints.
void RefreshFourWindows(benchmark::State& state);
