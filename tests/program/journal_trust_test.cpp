// Whole runs over a journal that cannot be trusted as it stands: links planted in .tabulon, an
// unfinished entry whose backup is damaged, manifests changed or out of range. Nothing outside
// the league is ever written through the journal, a manifest that cannot be believed is never
// acted on, and a league left half-written is said at every start and never updated over.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/durable_files.hpp"
#include "program/apply.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/manifest_edit.hpp"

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

// --- manifests that cannot be believed ---------------------------------------------------------

// Every file and folder under the journal's folder, by path, with its bytes.
std::map<std::string, std::string> JournalNow() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kJournal)) {
    const std::string path = entry.path().string();
    files[path] = entry.is_regular_file() ? ReadFileText(path) : "(folder)";
  }
  return files;
}

// The three ways a run would write the league from the journal: a correction of week 5 on the
// screens and without them, and an undo of week 6. Each meets the damage at its start, says it,
// and is answered NO (or, without a screen, asks nobody).
enum class Way { kCorrectionOnScreens, kCorrectionWithoutScreen, kUndo };

// Runs `way` over the league; returns its status and all it said.
std::pair<int, std::string> RunOver(Way way) {
  if (way == Way::kCorrectionWithoutScreen) {
    const RunOutcome outcome =
        ApplyWithoutScreen(ApplyRequest{.download = "corrected.cap", .week = 5, .replace = true});
    std::string said;
    for (const std::string& line : outcome.recovered) said += line + "\n";
    return {outcome.status, said + outcome.message};
  }
  ProgramRun run;
  if (way == Way::kCorrectionOnScreens) run.Keys(RunKeys{}.title);
  run.Keys(std::vector<int>{kAnyKey});  // the message
  RunOutcome outcome;
  try {
    // The question whether to accept the league as it stands: NO, offered first.
    run.Keys(std::vector<int>{key::kEnter});
    outcome = way == Way::kUndo ? run.Undo() : run.Update();
  } catch (const KeyScriptExhausted&) {
    ADD_FAILURE() << "keys ran out at\n" << run.Shown();
  }
  return {outcome.status, run.Shown() + "\n" + outcome.message};
}

TEST(JournalTrust, AManifestThatCannotBeBelievedIsSaidAndNothingIsWritten) {
  const struct {
    const char* what;
    std::string from;  // in week 6's manifest
    std::string to;
    bool reseal;  // sealed again over the change: the check behind the seal must find it
  } cases[] = {
      {"its week changed", "week 6\n", "week 5\n", false},
      {"its state changed", "state complete", "state undone", false},
      {"its seal changed", "seal sha256:", "seal sha256:0", false},
      {"a week past any, sealed", "week 6\n", "week 4294967303\n", true},
      {"a week after the last, sealed", "week 6\n", "week 23\n", true},
      {"a negative sequence, sealed", "sequence 2", "sequence -2", true},
      {"week 5's sequence, sealed", "sequence 2", "sequence 1", true},
      {"a file outside the league, sealed", " GREENMAC.DTA", " ../GREENMAC.DTA", true},
      {"a file that is no league file, sealed", " GREENMAC.DTA", " notes.txt", true},
  };
  for (const Way way : {Way::kCorrectionOnScreens, Way::kCorrectionWithoutScreen, Way::kUndo}) {
    ForEachCase(cases, [&](const auto& c) {
      SCOPED_TRACE("way " + std::to_string(static_cast<int>(way)));
      ScratchWorkDir dir;
      WriteLeague();
      ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
      RunKeys next;
      next.file = Typed("next.cap");
      ASSERT_EQ(WholeUpdate(next).status, 0);
      const std::string week5 = LeagueJournal().Entries().at(0).id;
      const std::string week6 = LeagueJournal().Entries().at(1).id;
      EditManifest(week6, c.from, c.to, c.reseal);
      const LeagueBytes league = LeagueNow();
      const std::map<std::string, std::string> journal = JournalNow();

      const auto [status, said] = RunOver(way);
      EXPECT_EQ(status, 1) << said;
      // Two entries of one sequence are both damage, and the first is named.
      const bool shares_week5s = c.to == "sequence 1";
      EXPECT_NE(said.find(shares_week5s ? week5 : week6), std::string::npos)
          << "the entry is named\n"
          << said;
      EXPECT_NE(said.find("may be"), std::string::npos) << said;
      EXPECT_TRUE(SameLeague(LeagueNow(), league));
      EXPECT_EQ(JournalNow(), journal) << "nothing in the journal is written either";
    });
  }
}

// --- backups found damaged before anything is written --------------------------------------------

// A correction of week 6 reads the weeks as the league took them from the journal's copies of
// their download files, and an undo of week 6 its backups: each is checked before the league or
// the journal is touched, and one that fails refuses the whole run, naming the entry and its
// own week.
TEST(JournalTrust, ABackupFoundDamagedRefusesTheRunBeforeAnythingIsWritten) {
  const struct {
    const char* what;
    int damaged_week;          // whose entry is damaged
    const char* damaged_file;  // in its folder
    Way way;
    const char* said;  // before the entry's id
  } cases[] = {
      {"week 5's kept download, a correction of week 6 without a screen", 5, kKeptDownloadName,
       Way::kCorrectionWithoutScreen,
       "tabulon: week 6 cannot be corrected: the download file kept for week 5 in .tabulon/"},
      {"week 5's kept download, a correction of week 6 on the screens", 5, kKeptDownloadName,
       Way::kCorrectionOnScreens,
       "tabulon: week 6 cannot be corrected: the download file kept for week 5 in .tabulon/"},
      {"week 6's backup of a team file, an undo", 6, "GREENMAC.DTA", Way::kUndo,
       "tabulon: week 6 cannot be undone: the backup of week 6 in .tabulon/"},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
    RunKeys next;
    next.file = Typed("next.cap");
    ASSERT_EQ(WholeUpdate(next).status, 0);
    const std::string entry = LeagueJournal().Entries().at(c.damaged_week == 5 ? 0 : 1).id;
    WriteFile(kJournal + "/" + entry + "/" + c.damaged_file, "damaged");
    const LeagueBytes league = LeagueNow();
    const std::map<std::string, std::string> journal = JournalNow();

    RunOutcome outcome;
    if (c.way == Way::kCorrectionWithoutScreen) {
      outcome =
          ApplyWithoutScreen(ApplyRequest{.download = "corrected.cap", .week = 6, .replace = true});
    } else {
      ProgramRun run;
      if (c.way == Way::kUndo) {
        run.Keys(std::vector<int>{kAnyKey});  // the message
        outcome = run.Undo();
      } else {
        RunKeys keys;
        keys.file = Typed("corrected.cap");
        keys.week = {'6', key::kEnter, key::kEnter};
        keys.again = kYes;
        keys.AsCorrection();
        keys.game.clear();
        run.Keys(keys.All());
        outcome = run.Update();
      }
      EXPECT_EQ(run.terminal.KeysLeft(), 0u) << run.Shown();
    }
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, c.said + entry + " is missing or damaged; nothing was changed");
    EXPECT_TRUE(SameLeague(LeagueNow(), league));
    EXPECT_EQ(JournalNow(), journal) << "no entry begun, none marked";
  });
}

}  // namespace
}  // namespace tabulon::testing
