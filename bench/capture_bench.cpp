// Figures for tabulon-capture: reading and summing a whole invented season (rows per second),
// a whole capture of that season for the sample league, from the file to the download file and
// the report; one record of several megabytes, and player registers of 10,000 and 100,000 lines,
// whose times must grow as their sizes do (Google Benchmark's fit says which order it finds).
//
// Peak memory: run one case alone under /usr/bin/time -v, or read the peak_rss_kib counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "bench/season_csv.hpp"
#include "capture/capture_run.hpp"
#include "capture/matching/player_register.hpp"
#include "capture/reading/csv_reader.hpp"
#include "capture/reading/season_totals.hpp"
#include "league/tables.hpp"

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

// One record of state.range(0) MiB, in fields as long as a field may be, then a short one: the
// size a fetched file may reach is far beyond any real row, and the reader must go through such
// a record once, not once for every block it arrives in.
void BM_OneLongRecord(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string field(capture::kMaxCsvFieldBytes, 'x');
  std::string text;
  text.reserve(bytes + field.size() + 16);
  while (text.size() < bytes) text += (text.empty() ? "" : ",") + field;
  text += "\nlast,row\n";
  for (auto _ : state) {
    std::istringstream in(text);
    capture::CsvReader reader(in);
    std::span<const std::string_view> fields;
    std::size_t records = 0;
    while (reader.ReadRecord(fields)) ++records;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OneLongRecord)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A register of state.range(0) lines, each a different name, over the teams of the table.
std::string RegisterOf(long lines) {
  std::string text = "name,nfl_team,player_id,display_name,how\n";
  for (long n = 0; n < lines; ++n) {
    const std::string name = "Player " + std::to_string(n * 7919 % 1000003);
    text.append(name).append(",").append(TeamName(static_cast<int>(1 + n % 28)));
    text.append(",00-").append(std::to_string(n)).append(",").append(name).append(",matched\n");
  }
  return text;
}

void BM_RegisterLines(benchmark::State& state) {
  const std::string text = RegisterOf(state.range(0));
  for (auto _ : state) {
    std::istringstream in(text);
    benchmark::DoNotOptimize(capture::ParseRegister(in).size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // lines per second
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RegisterLines)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
