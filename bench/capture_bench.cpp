// Figures for tabulon-capture: reading and summing a whole invented season (rows per second),
// and a whole capture of that season for the sample league, from the file to the download file
// and the report.
//
// Peak memory: run one case alone under /usr/bin/time -v, or read the peak_rss_kib counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/season_csv.hpp"
#include "capture/capture_run.hpp"
#include "capture/reading/season_totals.hpp"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_SeasonSums(benchmark::State& state) {
  std::ostringstream text;
  const long rows = bench::SeasonWriter().Write(text);
  const std::string season = text.str();
  capture::SeasonFilter filter;
  filter.week = bench::kSeasonWeeks;
  for (auto _ : state) {
    std::istringstream in(season);
    const capture::SeasonTotals totals = capture::ReadSeasonTotals(in, filter);
    benchmark::DoNotOptimize(totals.players.size());
  }
  state.SetItemsProcessed(state.iterations() * rows);  // rows per second
  state.SetBytesProcessed(state.iterations() * static_cast<long>(season.size()));
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
}
BENCHMARK(BM_SeasonSums)->Unit(benchmark::kMillisecond);

// The sample league in a scratch directory with the season on disk; the download file and the
// report go to strings.
void BM_WholeCapture(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("tabulon-capture-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(TABULON_SAMPLE_DIR)) {
    fs::copy_file(entry.path(), dir / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  {
    std::ofstream out(dir / "season.csv", std::ios::binary);
    bench::SeasonWriter().Write(out);
  }
  capture::CaptureOptions options;
  options.csv_paths = {(dir / "season.csv").string()};
  options.league_dir = dir.string();
  options.filter.week = bench::kSeasonWeeks;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(capture::RunCapture(options, out, err));
  }
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_WholeCapture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
