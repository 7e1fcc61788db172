// Checking and importing .syx files up to the size bound (16 MB, some 86,000 program dumps), and
// refusing a larger one, to show that a file of any size costs at most a bounded, linear read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "library/model.h"
#include "link/syxfile.h"
#include "platform/msgbox.h"

namespace {

// Program dumps and their write requests, as an export writes them, to fill bytes.
std::string Dumps(std::size_t bytes) {
  ClearLibrary();
  ProgramParams params;
  for (int i = 0; i < kParamBytes; ++i) params[i] = static_cast<std::uint8_t>(i * 53);
  for (int i = 0; i < 100; ++i) StoreProgram("Bank", "Prog " + std::to_string(i), params.data(), "");
  std::string group, fault, out;
  GroupSyx("Bank", 0, &group, &fault);
  ClearLibrary();
  while (out.size() + group.size() <= bytes) out += group;
  return out;
}

void BM_ParseSyx(benchmark::State& state) {
  std::string file = Dumps(static_cast<std::size_t>(state.range(0)) << 20);
  int programs = 0;
  for (auto _ : state) {
    SyxContents contents;
    programs = ParseSyx(file, &contents);
    benchmark::DoNotOptimize(contents.programs.data());
  }
  state.counters["programs"] = programs;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// A whole import from disk into an empty group: reading, checking, naming and storing.
void BM_ImportSyxFile(benchmark::State& state) {
  std::string path = (std::filesystem::temp_directory_path() / "quavelle-bench.syx").string();
  std::string file = Dumps(static_cast<std::size_t>(state.range(0)) << 20);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned) { return IDOK; });
  for (auto _ : state) {
    state.PauseTiming();
    ClearLibrary();
    state.ResumeTiming();
    SyxImport result;
    if (ImportSyxFile(0, path, "Bank", &result) < 0) state.SkipWithError("import failed");
  }
  ClearLibrary();
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// A 100 MB file (sparse): refused after reading up to the bound.
void BM_RefuseLargeSyxFile(benchmark::State& state) {
  std::string path = (std::filesystem::temp_directory_path() / "quavelle-bench-large.syx").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
  if (truncate(path.c_str(), std::int64_t{100} << 20) != 0) state.SkipWithError("no large file");
  SetMessageBoxHandler([](Window, const std::string&, const std::string&, unsigned) { return IDOK; });
  for (auto _ : state) {
    SyxImport result;
    if (ImportSyxFile(0, path, "Bank", &result) != kSyxTooLarge) state.SkipWithError("not refused");
  }
  std::filesystem::remove(path);
}

BENCHMARK(BM_ParseSyx)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSyxFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseLargeSyxFile)->Unit(benchmark::kMillisecond);

}  // namespace
