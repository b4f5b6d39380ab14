// Whole runs over a journal that cannot be trusted as it stands: links planted in .tabulon, an
// unfinished entry whose backup is damaged. Nothing outside the league is ever written through
// the journal, and a league left half-written is said at every start and never updated over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/durable_files.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/cases.hpp"

namespace tabulon::testing {
namespace {

namespace fs = std::filesystem;

const std::string kJournal = kJournalDirectory;

// --- links in the journal's folder -------------------------------------------------------------

TEST(JournalTrust, NothingInTheJournalsFolderIsFollowedOutOfIt) {
  ScratchDir outside;
  WriteFile(outside / "keep.txt", "the user's own file");
  const struct {
    const char* what;
    std::string link;    // in the league directory
    std::string target;  // outside it
    bool week5_applied;  // before the link is made
    bool undo;           // the run is an undo
  } cases[] = {
      {"an entry being written, a link to a folder", kJournal + "/.new-week5-20260101-000000",
       outside.Path().string(), false, false},
      {"the lock, a link to a file", kJournal + "/lock", outside / "keep.txt", false, false},
      {"an entry's temporary manifest, a link to a file", "", outside / "keep.txt", true, true},
      {"an entry, a link to a folder", kJournal + "/week4-20260101-000000", outside.Path().string(),
       true, false},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    if (c.week5_applied) {
      ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
    }
    fs::create_directories(kJournal);
    std::string link = c.link;
    if (link.empty()) link = kJournal + "/" + LeagueJournal().Entries().at(0).id + "/manifest.new";
    fs::create_symlink(c.target, link);
    const LeagueBytes league = LeagueNow();

    ProgramRun run;
    run.Keys(c.undo ? kYes : RunKeys{}.title);
    for (int i = 0; i < 8; ++i) run.Keys(std::vector<int>{key::kEsc});
    try {
      c.undo ? run.Undo() : run.Update();
    } catch (const KeyScriptExhausted&) {
    }
    EXPECT_EQ(ReadFileText(outside / "keep.txt"), "the user's own file");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link itself is left for the user";
    if (!c.undo) {
      EXPECT_TRUE(SameLeague(LeagueNow(), league));
    }
  });
}

// --- a damaged backup of an unfinished update ----------------------------------------------------

TEST(JournalTrust, AHalfWrittenLeagueThatCannotBePutBackIsSaidAtEveryStartAndNeverUpdated) {
  const struct {
    const char* what;
    void (*damage)(const std::string& entry);
  } cases[] = {
      {"a copy deleted", [](const std::string& entry) { fs::remove(entry + "/GREENMAC.DTA"); }},
      {"a copy cut short",
       [](const std::string& entry) { WriteFile(entry + "/GREENMAC.DTA", "cut short"); }},
      {"the manifest broken",
       [](const std::string& entry) { WriteFile(entry + "/manifest", "tabulon league jou"); }},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    KillWeek5Halfway();
    const LeagueBytes half_written = LeagueNow();
    c.damage(kJournal + "/" + LeagueJournal().Entries().at(0).id);
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      ProgramRun run;
      // The title, the message, then NO to accepting the league as it stands; the rest would
      // be an update, were one offered.
      run.Keys(RunKeys{}.title);
      run.Keys(std::vector<int>{kAnyKey, key::kEnter});
      run.Keys(RunKeys{});
      run.Finish(RunKeys{});
      const RunOutcome outcome = run.Update();
      EXPECT_EQ(outcome.status, 1);
      EXPECT_NE(outcome.message.find("half-written"), std::string::npos) << outcome.message;
      EXPECT_TRUE(SameLeague(LeagueNow(), half_written));
    }
  });
}

}  // namespace
}  // namespace tabulon::testing
