// The title picture decoded into its 80x50 blocks, from the sample league's title.scn: the work
// between reading the file and drawing the first screen, which should take microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/durable_files.hpp"
#include "program/title.hpp"

namespace tabulon {
namespace {

void BM_DecodeTitlePicture(benchmark::State& state) {
  const auto file = ReadWholeFile(std::string(TABULON_SAMPLE_DIR) + "/title.scn");
  for (auto _ : state) {
    auto blocks = DecodeTitlePicture(file);
    benchmark::DoNotOptimize(blocks);
  }
}
BENCHMARK(BM_DecodeTitlePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
