// Figures for the weekly update: the sample league's week from the confirmed pause mode to the
// report screen, and the worst case of a full league whose every player line matches, as lines
// and players double (time per download line and per matched record); the worst case whole,
// with the hash of the download file and the journal of the all-or-nothing update; what the
// journal adds to each; and beside them the I/O floor (bench/io_floor.c) on the same league.
// Each run works in a scratch directory of its own (on the disk that TMPDIR names), with a
// headless terminal.
//
// Peak memory: run one case alone under /usr/bin/time -v, or read the peak_rss_kib counter
// (the process's peak so far, taken after the case).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/io_floor.h"
#include "bench/worst_case.hpp"
#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/terminal/console.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/scratch_dir.hpp"
#include "update/core/apply_plan.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/front_end.hpp"
#include "update/core/scan_loop.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"
#include "update/screens/problem_report.hpp"
#include "update/screens/update_context.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon {
namespace {

using testing::CopyFiles;
using testing::HeadlessTerminal;
using testing::ScratchWorkDir;

namespace fs = std::filesystem;

// The update's surroundings with a headless terminal, the screens watching the core as they do
// in a run; the report menu is left with Esc.
struct Run {
  HeadlessTerminal terminal;
  Console console{terminal};
  WindowStyles styles;
  Owners owners = ReadOwners();
  Answer answer = Answer::kYes;
  RunState state;
  LeagueJournal journal;
  UpdateContext ctx{console,
                    styles,
                    answer,
                    [] { return nullptr; },
                    ProgressPositions(1),
                    [](const TrappedFailure&) {}};
  UpdateScreens screens{ctx, state};
  UpdateCore core{owners, journal, screens};
  Run() { WindowDefaults(styles); }

  // The week's index as the update reads it, its team files kept for the scan.
  void Index() { IndexTeams(core, state); }

  void Report() {
    ProblemPlayersReport(ctx, ProblemReport{state.Index, owners, state.Result.week}, state.Result);
  }

  // What follows the confirmed pause mode: the first-team search, the scan and the report screen.
  void ScanAndReport(const std::string& download_name) {
    terminal.AddKey(key::kEsc);
    {
      const ClosingTeamFiles closing{state.TeamFiles};
      DownloadStream download(download_name);
      if (!ScanDownload(core, state, download)) return;
      download.Close();
    }
    Report();
  }

  // The update as the program makes it once the week is confirmed: the download file's hash, the
  // journal's durable copies, the week stored, the index, the pause question (no pauses), the
  // scan, the league files written back and synced, the entry marked complete, the report screen.
  void ApplyAndReport(const std::string& download_name) {
    terminal.AddKeys({key::kEnter, key::kEnter, key::kEsc});
    UpdatePlan plan;
    plan.week = 1;
    plan.typed_name = download_name;
    plan.download = DownloadFile{download_name, DigestOfFile(download_name)};
    ApplyUpdatePlan(core, state, plan);
    Report();
  }
};

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The sample league's week 5, in pause mode 1. The league is restored before every run, outside
// the timing, so every run does the same work.
void BM_SampleWeek(benchmark::State& state) {
  ScratchWorkDir scratch;
  const fs::path original = scratch.Path() / "original";
  fs::create_directory(original);
  CopyFiles(TABULON_SAMPLE_DIR, original);
  CopyFiles(original, scratch.Path());
  for (auto _ : state) {
    state.PauseTiming();
    CopyFiles(original, scratch.Path());
    Run run;
    run.Index();
    state.ResumeTiming();
    run.ScanAndReport("WEEK5.CAP");
    benchmark::DoNotOptimize(run.state.DisplayCount);
  }
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
}
BENCHMARK(BM_SampleWeek)->Unit(benchmark::kMillisecond);

// --- the worst case ------------------------------------------------------------------------------

// Time per unit: per download line, per matched record.
benchmark::Counter TimePer(double units) {
  return benchmark::Counter(
      units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WorstCase(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int players = static_cast<int>(state.range(1));
  ScratchWorkDir scratch;
  WriteWorstLeague(players);
  const long records = WriteWorstDownload(lines, players);
  long matched = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    run.Index();
    state.ResumeTiming();
    run.ScanAndReport("worst.cap");
    matched = run.state.DisplayCount;
  }
  state.counters["players_shown"] = static_cast<double>(matched);
  state.counters["records"] = static_cast<double>(records);
  state.counters["s_per_line"] = TimePer(lines);
  state.counters["s_per_record"] = TimePer(static_cast<double>(records));
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
}
BENCHMARK(BM_WorstCase)
    ->ArgNames({"lines", "players"})
    ->Args({8000, 240})
    ->Args({16000, 240})
    ->Args({32000, 240})
    ->Args({64000, 240})
    ->Args({32000, 60})
    ->Args({32000, 120})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The worst case as the update does it, all or nothing (see Run::ApplyAndReport).
void BM_WorstCaseWithJournal(benchmark::State& state) {
  ScratchWorkDir scratch;
  WriteWorstLeague(240);
  const long records = WriteWorstDownload(32000, 240);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(kJournalDirectory);
    Run run;
    state.ResumeTiming();
    run.ApplyAndReport("worst.cap");
    if (run.state.DisplayCount == 0) state.SkipWithError("the update wrote nothing");
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
}
BENCHMARK(BM_WorstCaseWithJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

// The I/O floor on the same worst case: the download read once, and for each matched record an
// open, a pread, a pwrite and a close, in plain C.
void BM_IoFloor(benchmark::State& state) {
  ScratchWorkDir scratch;
  WriteWorstLeague(240);
  const long records = WriteWorstDownload(32000, 240);
  for (auto _ : state) {
    if (IoFloorUpdate("worst.cap") != records) state.SkipWithError("the floor failed");
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the journal ---------------------------------------------------------------------------------

// The journal's part of an update: the download file's hash, the copies of the league made
// durable before the week is stored, and the sync and the mark of completion after the scan.
// Returns the bytes the update's backup takes on the disk.
std::uintmax_t JournalOneUpdate(const std::string& download) {
  LeagueJournal journal;
  const UniqueFd file(OpenRegularFile(download, O_RDONLY));
  journal.Begin(EntryPlan{EntryKind::kUpdate, 5, DownloadFile{download, DigestOfFile(download)}, "",
                          LeagueFilesToJournal(ReadOwners())},
                file.Get());
  journal.Complete();
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kJournalDirectory)) {
    if (entry.is_regular_file() && entry.path().filename() != "lock") bytes += entry.file_size();
  }
  return bytes;
}

void JournalRuns(benchmark::State& state, const std::string& download) {
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = JournalOneUpdate(download);
    state.PauseTiming();
    fs::remove_all(kJournalDirectory);
    state.ResumeTiming();
  }
  state.counters["backup_bytes"] = static_cast<double>(bytes);
}

void BM_SampleWeekJournal(benchmark::State& state) {
  ScratchWorkDir scratch;
  CopyFiles(TABULON_SAMPLE_DIR, scratch.Path());
  JournalRuns(state, "WEEK5.CAP");
}
BENCHMARK(BM_SampleWeekJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorstCaseJournal(benchmark::State& state) {
  ScratchWorkDir scratch;
  WriteWorstLeague(240);
  WriteWorstDownload(32000, 240);
  JournalRuns(state, "worst.cap");
}
BENCHMARK(BM_WorstCaseJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
