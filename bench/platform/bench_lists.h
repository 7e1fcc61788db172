// bench/platform/bench_lists.h - the list fills measured under each backend.
#pragma once

#include <benchmark/benchmark.h>

// Refills a sorted list box of state.range(0) rows, one ListAddString per row, once per iteration.
void RefillSortedList(benchmark::State& state);
// Fills it with ListSetRows in one go, once per iteration.
void FillSortedList(benchmark::State& state);
