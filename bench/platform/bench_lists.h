// bench/platform/bench_lists.h - the list refill measured under each backend.
#pragma once

#include <benchmark/benchmark.h>

// Refills a sorted list box of state.range(0) rows once per iteration in the installed backend.
void RefillSortedList(benchmark::State& state);
