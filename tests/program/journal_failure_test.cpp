// A journal the system fails to open, list, look at or read, once, at any such call of a run: a
// transient failure (too many open files, an I/O error) is never read as an empty journal. Each
// run must leave the league as it was or as the run meant it to be, and the journal in step with
// it: no update applied over another it could not see, no entry ordered as another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/durable_files.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/fault_plan.hpp"

namespace tabulon::testing {
namespace {

// A run of the fixture league: how the league is made ready, the keys of the run, and the
// leagues the run may rightly leave.
struct Scenario {
  const char* what;
  std::function<void()> prepare;  // in the league directory, faults off
  RunKeys keys;
  std::function<std::vector<LeagueBytes>()> rightful;  // made each in a league of its own
  std::function<LeagueBytes()> meant;                  // what a run that ends with 0 leaves
};

LeagueBytes AfterCorrection() { return UpdatedOnce("corrected.cap"); }

void ApplyWeek5() { ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0); }

std::vector<Scenario> Scenarios() {
  RunKeys correction;
  correction.file = Typed("corrected.cap");
  correction.week = {'5', key::kEnter, key::kEnter};
  correction.again = kYes;
  correction.AsCorrection();
  RunKeys week6;
  week6.file = Typed("next.cap");
  RunKeys after_kill;
  after_kill.recovered = {key::kHome};  // closes the message; harmless at the file prompt
  return {
      {"a correction of week 5", ApplyWeek5, correction,
       [] {
         return std::vector{UpdatedInTurn({"week.cap"}), AfterCorrection()};
       },
       AfterCorrection},
      {"week 6 after week 5", ApplyWeek5, week6,
       [] {
         return std::vector{UpdatedInTurn({"week.cap"}), UpdatedInTurn({"week.cap", "next.cap"})};
       },
       [] {
         return UpdatedInTurn({"week.cap", "next.cap"});
       }},
      {"week 5 after a run killed half way", KillWeek5Halfway, after_kill,
       [] {
         return std::vector{UpdatedInTurn({}), UpdatedInTurn({"week.cap"})};
       },
       [] { return UpdatedInTurn({"week.cap"}); }},
  };
}

// The journal agrees with itself: entries in a strict order, nothing left unfinished.
::testing::AssertionResult JournalInStep() {
  long last = 0;
  for (const JournalEntry& entry : LeagueJournal().Entries()) {
    if (entry.sequence <= last) {
      return ::testing::AssertionFailure()
             << entry.id << " has sequence " << entry.sequence << " after " << last;
    }
    last = entry.sequence;
  }
  if (LeagueJournal().HasUnfinished()) {
    return ::testing::AssertionFailure() << "an entry is left unfinished";
  }
  return ::testing::AssertionSuccess();
}

// The scenario's run with `fault` armed from the title on, among the calls about the journal.
RunOutcome RunWith(const Scenario& scenario, std::optional<Fault> fault) {
  ProgramRun run;
  run.terminal.AddEvent([fault] { ArmFaults(fault, std::string("/") + kJournalDirectory); });
  run.Keys(scenario.keys);
  run.Finish(scenario.keys);
  for (int i = 0; i < 4; ++i) run.Keys(std::vector<int>{key::kEsc});  // error windows, say
  RunOutcome outcome;
  try {
    outcome = run.Update();
  } catch (const KeyScriptExhausted&) {
    outcome.status = -1;
  }
  DisarmFaults();
  return outcome;
}

// What the next start does before anything else: the lock, and putting back what is unfinished.
bool NextStartRecovers() {
  LeagueJournal journal;
  long holder = 0;
  if (!journal.Lock(holder)) return false;
  const std::vector<Recovery> done = journal.RecoverUnfinished();
  return std::none_of(done.begin(), done.end(),
                      [](const Recovery& recovery) { return recovery.LeavesLeagueHalfWritten(); });
}

// The scenario run with `fault`, then the next start: the league is one the run may rightly
// leave, one the run meant when it ended with 0, and the journal is in step with it. Returns how
// the run ended.
std::string CheckRunWithFault(const Scenario& scenario, const Fault& fault,
                              const std::vector<LeagueBytes>& rightful, const LeagueBytes& meant) {
  ScratchWorkDir dir(FastScratchBase());
  WriteLeague();
  scenario.prepare();
  const RunOutcome outcome = RunWith(scenario, fault);
  EXPECT_NE(outcome.status, -1) << "the run went where the keys did not";
  if (outcome.status == 0) {
    EXPECT_TRUE(SameLeague(LeagueNow(), meant));
  }
  EXPECT_TRUE(NextStartRecovers());
  const LeagueBytes league = LeagueNow();
  EXPECT_TRUE(std::any_of(rightful.begin(), rightful.end(), [&](const LeagueBytes& each) {
    return league == each;
  })) << "the league is none the run may leave";
  EXPECT_TRUE(JournalInStep());
  return outcome.status == 0 ? "completed" : "ended, status " + std::to_string(outcome.status);
}

// The faults tried at the n-th call of a kind: too many open files where a descriptor is made,
// an I/O error anywhere.
std::vector<Fault> TransientFaultsAt(FileCall call, int n) {
  std::vector<Fault> faults = {{call, n, EIO}};
  if (call == FileCall::kOpen) faults.push_back({call, n, EMFILE});
  return faults;
}

// Every call of the kinds that look into the journal failed in turn, once, with the errors a
// transient failure gives. Whatever the run did, after the next start the league is one the run
// may rightly leave, and the journal is in step with it.
TEST(JournalFailure, AFailureToOpenListOrReadTheJournalIsNeverAnEmptyJournal) {
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.what);
    const std::vector<LeagueBytes> rightful = scenario.rightful();
    const LeagueBytes meant = scenario.meant();
    std::array<int, kFileCallKinds> calls{};
    {
      ScratchWorkDir dir(FastScratchBase());
      WriteLeague();
      scenario.prepare();
      ASSERT_EQ(RunWith(scenario, std::nullopt).status, 0);
      ASSERT_TRUE(SameLeague(LeagueNow(), meant));
      calls = FileCallCounts();
    }
    std::map<std::string, int> ends;
    for (const FileCall call :
         {FileCall::kOpen, FileCall::kList, FileCall::kStat, FileCall::kRead}) {
      for (int n = 1; n <= calls[static_cast<std::size_t>(call)]; ++n) {
        for (const Fault& fault : TransientFaultsAt(call, n)) {
          SCOPED_TRACE("the " + NameOf(call) + " call " + std::to_string(n) + " fails with " +
                       strerrorname_np(fault.errnum));
          ++ends[CheckRunWithFault(scenario, fault, rightful, meant)];
        }
      }
    }
    std::string summary;
    for (const auto& [how, runs] : ends) summary += how + ": " + std::to_string(runs) + "; ";
    std::cout << scenario.what << ": " << summary << "\n";
  }
}

}  // namespace
}  // namespace tabulon::testing
