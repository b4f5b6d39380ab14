// Every failure point of the sample week: the file system made to fail at each open, read,
// write, sync, rename and close that the update makes, one at a time, with the errors a real
// system gives (a full disk, an I/O error, a write-protected file, too many open files, a file
// size limit, a write that takes only part of its bytes). Each run must end in the error window
// with the right number, and leave the league byte for byte as it was before the update, or as
// the completed update left it when the failure came after completion: never anything between.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/signals.hpp"
#include "platform/terminal/keys.hpp"
#include "program/run.hpp"
#include "tests/support/fault_plan.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/league_bytes.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/update_keys.hpp"

namespace tabulon::testing {
namespace {

struct Outcome {
  RunOutcome run;
  LeagueBytes league;
  bool unfinished = false;  // the journal still holds an update to put back
  LeagueBytes backup;       // the copies the completed update's journal entry holds
};

// What the journal holds of the league before the update that completed, if one did.
LeagueBytes BackupOfCompletedUpdate() {
  LeagueBytes backup;
  for (const JournalEntry& entry : LeagueJournal().StandingUpdates()) {
    for (const SavedFile& file : entry.files) {
      const std::string copy = std::string(kJournalDirectory) + "/" + entry.id + "/" + file.name;
      backup[file.name] = ReadFile(copy);
    }
  }
  return backup;
}

// The sample week from the title to the game offer, in a fresh copy of the sample league, with
// `fault` armed once the week is confirmed: from there on, every call may change the league.
Outcome SampleWeek(std::optional<Fault> fault) {
  ScratchWorkDir dir(FastScratchBase());
  CopyFiles(TABULON_SAMPLE_DIR);
  UpdateKeys keys = SampleWeek5();
  keys.week = {key::kEnter};  // the week offered; YES once the faults are armed
  // The report's save may fail after the update: its error window takes one of these and Esc
  // leaves the report's choice that comes back. Without a failure both are keys without a
  // meaning at the game offer.
  keys.game.insert(keys.game.begin(), {kAnyKey, key::kEsc});
  HeadlessTerminal terminal;
  terminal.AddKeys(keys.ToWeek());
  terminal.AddEvent([fault] { ArmFaults(fault); });
  terminal.AddKey(key::kEnter);  // week 5: YES
  terminal.AddKeys(keys.AfterWeek());
  Console console(terminal);
  ProgramContext context(console);
  context.progress_position = [] { return 1; };
  Outcome outcome;
  outcome.run = RunTabulon(context);
  DisarmFaults();
  outcome.league = LeagueNow();
  outcome.unfinished = LeagueJournal().HasUnfinished();
  outcome.backup = BackupOfCompletedUpdate();
  return outcome;
}

int ErrorNumberOf(const Fault& fault) {
  if (fault.short_write) return 61;
  switch (fault.errnum) {
    case ENOSPC:
    case EFBIG: return 61;
    case EIO: return 57;
    case EACCES:
    case EROFS: return 70;
    case EMFILE: return 67;
  }
  return 0;
}

// The faults tried at the n-th call of a kind: a full disk and an I/O error everywhere, a write
// cut short at every write, the rarer errors at every fifth call.
std::vector<Fault> FaultsAt(FileCall call, int n) {
  std::vector<Fault> faults = {{call, n, ENOSPC}, {call, n, EIO}};
  if (call == FileCall::kWrite) faults.push_back({call, n, 0, true});
  if (n % 5 == 1) {
    for (const int errnum : {EACCES, EROFS, EMFILE, EFBIG}) faults.push_back({call, n, errnum});
  }
  return faults;
}

std::string Describe(const Fault& fault) {
  return "the " + NameOf(fault.call) + " call " + std::to_string(fault.nth) + " " +
         (fault.short_write ? "writes half"
                            : "fails with " + std::string(strerrorname_np(fault.errnum)));
}

// One kind of call at a time, so the kinds can run side by side.
class FaultInjection : public ::testing::TestWithParam<FileCall> {};

TEST_P(FaultInjection, EveryFailureOfTheSampleWeekLeavesTheLeagueAsBeforeOrUpdated) {
  const LeagueBytes before = LeagueNow(TABULON_SAMPLE_DIR);
  LeagueBytes backup_expected = before;
  backup_expected.erase("owners.dta");  // the update never writes it
  const Outcome clean = SampleWeek(std::nullopt);
  ASSERT_EQ(clean.run.status, 0);
  ASSERT_TRUE(clean.league != before);
  ASSERT_TRUE(clean.backup == backup_expected);
  const FileCall call = GetParam();
  const int calls = FileCallCounts()[static_cast<std::size_t>(call)];

  std::map<std::string, int> outcomes;  // how the runs ended
  for (int n = 1; n <= calls; ++n) {
    for (const Fault& fault : FaultsAt(call, n)) {
      const Outcome run = SampleWeek(fault);
      SCOPED_TRACE(Describe(fault));
      ASSERT_TRUE(FaultHappened());
      EXPECT_FALSE(run.unfinished);
      // An update that stands could be undone: its backup holds the whole league as it was.
      if (run.league == clean.league) {
        EXPECT_TRUE(run.backup == backup_expected) << "the backup is not whole";
      }
      if (run.run.status == 0) {
        // A failure the program may pass over: a read-only file's close, a write that took
        // part of a copy and was continued, a mark for the journal's reader.
        EXPECT_TRUE(run.league == clean.league);
        ++outcomes["completed"];
        continue;
      }
      EXPECT_EQ(run.run.status, 1);
      EXPECT_TRUE(
          run.run.message.starts_with("tabulon: error " + std::to_string(ErrorNumberOf(fault))))
          << run.run.message;
      const bool as_before = run.league == before;
      EXPECT_TRUE(as_before || run.league == clean.league)
          << "the league is neither as it was nor updated";
      ++outcomes[as_before ? "error, league as before" : "error, update complete"];
    }
  }
  std::string ends;
  for (const auto& [how, runs] : outcomes) ends += how + ": " + std::to_string(runs) + "; ";
  std::cout << NameOf(call) << ": " << calls << " calls in the sample week; " << ends << "\n";
}

INSTANTIATE_TEST_SUITE_P(EachKindOfCall, FaultInjection,
                         ::testing::Values(FileCall::kOpen, FileCall::kRead, FileCall::kWrite,
                                           FileCall::kFsync, FileCall::kRename, FileCall::kClose,
                                           FileCall::kMkdir, FileCall::kUnlink, FileCall::kTruncate,
                                           FileCall::kStat, FileCall::kLock, FileCall::kList),
                         [](const auto& kind) { return NameOf(kind.param); });

// A read that waits (a FIFO, a device) returns when a signal comes: SIGTERM then ends the run in
// order, and the update is put back, wherever the read was.
TEST(FaultInjection, ASignalThatInterruptsAReadEndsTheRunAndPutsTheLeagueBack) {
  const LeagueBytes before = LeagueNow(TABULON_SAMPLE_DIR);
  SampleWeek(std::nullopt);
  const int reads = FileCallCounts()[static_cast<std::size_t>(FileCall::kRead)];
  for (const int n : {1, reads / 2, reads}) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads));
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Outcome run;
    {
      SignalHandlers signals(null_fd);
      ::raise(SIGTERM);  // arrives while the read waits
      run = SampleWeek(Fault{FileCall::kRead, n, EINTR});
    }
    ::close(null_fd);
    EXPECT_EQ(run.run.status, 128 + SIGTERM);
    EXPECT_TRUE(run.league == before);
    EXPECT_FALSE(run.unfinished);
  }
}

// Once the league is being put back, more ending signals (a user pressing Ctrl+C again, a
// desktop closing the terminal with SIGHUP then SIGTERM) wait until it is back: the run ends in
// order with the league as it was, not half way through putting it back. In a child process, as
// the signals are real.
TEST(FaultInjection, FurtherSignalsWaitUntilTheLeagueIsPutBack) {
  ScratchDir league(FastScratchBase());
  CopyFiles(TABULON_SAMPLE_DIR, league.Path());
  const LeagueBytes before = LeagueNow(TABULON_SAMPLE_DIR);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WorkingDirectory here(league.Path());
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    SignalHandlers signals(null_fd);
    HeadlessTerminal terminal;
    terminal.AddKeys(SampleWeek5().ToWeek());  // to week 5's YES
    // At the pause menu the user presses Ctrl+C; as the first file is put back, twice more.
    terminal.AddEvent([] {
      RunBeforeCall(FileCall::kWrite, 1, [] {
        ::raise(SIGINT);
        ::raise(SIGINT);
      });
    });
    terminal.AddSignal(SIGINT);
    Console console(terminal);
    ProgramContext context(console);
    const RunOutcome outcome = RunTabulon(context);
    ::_exit(outcome.status == 128 + SIGINT ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(WEXITSTATUS(status)));
  WorkingDirectory here(league.Path());
  EXPECT_TRUE(LeagueNow() == before) << "the league is not as it was";
  EXPECT_FALSE(LeagueJournal().HasUnfinished());
}

}  // namespace
}  // namespace tabulon::testing
