// bench/library/bench_patchdlg.h - the fill of the load dialog's lists, measured under each backend.
#pragma once

#include <benchmark/benchmark.h>

// Fills the PatchLoad dialog's group and program lists (FillGroupAndProgramLists) for a group of
// state.range(0) programs, once per iteration, in whichever backend is running.
void FillLoadDialog(benchmark::State& state);
