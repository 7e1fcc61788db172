// Load and save of large libraries (100 programs per group), beside a plain read and a plain write
// of the same file, to show that the reader and writer grow in step with the file and how far they
// stand above the floor; and the model's own part of a load (StoreOnly).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/libfile.h"
#include "library/model.h"

namespace {

// A temporary directory for the whole run, removed at exit.
struct BenchDir {
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quavelle-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

BenchDir& Dir() {
  static BenchDir dir;
  return dir;
}

void FillLibrary(int programs) {
  ClearLibrary();
  ProgramParams params;
  for (int i = 0; i < programs; ++i) {
    for (int b = 0; b < kParamBytes; ++b) params[b] = static_cast<std::uint8_t>(i * 7 + b);
    StoreProgram("Group " + std::to_string(i / 100), "Prog " + std::to_string(i % 100), params.data(),
                 "Comment of program " + std::to_string(i));
  }
}

// The file of a library of that many programs, written once per size.
const std::string& LibraryPath(int programs) {
  static std::map<int, std::string> paths;
  auto found = paths.find(programs);
  if (found != paths.end()) return found->second;
  std::string path = Dir().path + "/lib" + std::to_string(programs) + ".5RW";
  FillLibrary(programs);
  SaveLibraryFile(0, path, BackupFileName(path));
  return paths[programs] = path;
}

void BM_Load(benchmark::State& state) {
  const std::string& path = LibraryPath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ClearLibrary();
    state.ResumeTiming();
    if (LoadLibraryFile(0, path) != 0) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_Save(benchmark::State& state) {
  const std::string& path = LibraryPath(static_cast<int>(state.range(0)));
  FillLibrary(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (SaveLibraryFile(0, path, BackupFileName(path)) != 0) state.SkipWithError("save failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// What a load spends in the model alone: the same programs stored from texts made beforehand.
void BM_StoreOnly(benchmark::State& state) {
  int programs = static_cast<int>(state.range(0));
  std::vector<std::string> groups, names, comments;
  for (int i = 0; i < programs; ++i) {
    groups.push_back("Group " + std::to_string(i / 100));
    names.push_back("Prog " + std::to_string(i % 100));
    comments.push_back("Comment of program " + std::to_string(i));
  }
  ProgramParams params{};
  for (auto _ : state) {
    state.PauseTiming();
    ClearLibrary();
    state.ResumeTiming();
    for (int i = 0; i < programs; ++i) StoreProgram(groups[i], names[i], params.data(), comments[i]);
  }
}

// The floor: the same file read into memory and nothing else.
void BM_PlainRead(benchmark::State& state) {
  const std::string& path = LibraryPath(static_cast<int>(state.range(0)));
  std::string text(std::filesystem::file_size(path), '\0');
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The floor of a save: the same bytes written to a new file (synced: what a save that survives a
// crash cannot do without), in one write as from memory.
void PlainWrite(benchmark::State& state, bool sync) {
  const std::string& path = LibraryPath(static_cast<int>(state.range(0)));
  std::string text(std::filesystem::file_size(path), '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::size_t got = std::fread(text.data(), 1, text.size(), in);
  std::fclose(in);
  std::string copy = Dir().path + "/plain.5RW";
  for (auto _ : state) {
    int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t done = 0; done < got;) {
      ssize_t n = write(fd, text.data() + done, got - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (sync) fsync(fd);
    close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(got));
}
void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
void BM_PlainWriteSynced(benchmark::State& state) { PlainWrite(state, true); }

BENCHMARK(BM_PlainRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSynced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
