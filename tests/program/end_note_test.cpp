// The lines left on standard error at the end of a run: what a completed update did.
#include "program/end_note.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cases.hpp"
#include "tests/support/scratch_dir.hpp"
#include "update/core/update_core.hpp"

namespace tabulon::testing {
namespace {

// Each case builds an UpdateResult from five values; the expected lines show them to be a
// completed flag, the week, the count of starters not updated, where the report went, and the
// report's failure text. The last two cases set the order: the failure text shows only when no
// report destination is named, so a report that failed and was then printed reads like any printed
// one.
TEST(AppliedNote, TheLineLeftAtTheEndSaysWhatTheUpdateDid) {
  const struct {
    const char* what;
    UpdateResult result;
    std::string line;
  } cases[] = {
      {"every starter updated",
       {true, 5, 0, "problem.prn", ""},
       "tabulon: week 5 applied; every starter updated"},
      {"one starter, in problem.prn",
       {true, 12, 1, "problem.prn", ""},
       "tabulon: week 12 applied; 1 starter not updated, listed in problem.prn"},
      {"printed",
       {true, 5, 4, "the printed report", ""},
       "tabulon: week 5 applied; 4 starters not updated, listed in the printed report"},
      {"no report chosen",
       {true, 5, 4, "", ""},
       "tabulon: week 5 applied; 4 starters not updated (no report written)"},
      {"the report failed",
       {true, 5, 4, "", "error 61 (DISK FULL): problem.prn"},
       "tabulon: week 5 applied; 4 starters not updated; the report was not written: error 61 "
       "(DISK FULL): problem.prn"},
      {"the report failed, then went to the printer",
       {true, 5, 4, "the printed report", "error 61 (DISK FULL): problem.prn"},
       "tabulon: week 5 applied; 4 starters not updated, listed in the printed report"},
  };
  // Only AppliedNote is checked here; one starter takes the singular "starter", and every starter
  // updated drops the report part altogether.
  ForEachCase(cases, [](const auto& c) { EXPECT_EQ(AppliedNote(c.result), c.line); });
}

// The undo line depends on the entry's kind: an update reads "week N undone", a correction "week
// N's correction undone"; both quote the entry's time string as stored.
TEST(UndoneNote, TheLineLeftAtTheEndOfAnUndoSaysWhatWasUndone) {
  const struct {
    const char* what;
    EntryKind kind;
    // The week is a float here, as in JournalEntry; the expected lines require 5 and 3 to print
    // with no fraction.
    float week;
    std::string line;
  } cases[] = {
      {"an update", EntryKind::kUpdate, 5,
       "tabulon: week 5 undone (applied 2026-10-06 06:00:12); the league is as it was before it"},
      {"a correction", EntryKind::kCorrection, 3,
       "tabulon: week 3's correction undone (applied 2026-10-06 06:00:12); the league is as it "
       "was before it"},
  };
  ForEachCase(cases, [](const auto& c) {
    // Only kind, week and time are set; every other field keeps what JournalEntry's default
    // construction gives it.
    JournalEntry entry;
    entry.kind = c.kind;
    entry.week = c.week;
    entry.time = "2026-10-06 06:00:12";
    EXPECT_EQ(UndoneNote(entry), c.line);
    // EndNote over ends::Undone must give the very line UndoneNote gives, so the end-of-run path
    // and the formatter cannot drift apart.
    EXPECT_EQ(EndNote(ends::Undone{entry}), c.line);
  });
}

// Owner 1's team file not found: where it was looked for, or, for a team name no file can
// have, that name; the league's names are code page 437, the line UTF-8.
TEST(TeamFilesNote, SaysWhereTheTeamFileWasLookedForOrWhyItCannotBe) {
  // The scratch directory is made first so that current_path names it; the first case expects that
  // folder in its line.
  const ScratchWorkDir here;
  const std::string folder = std::filesystem::current_path().string();
  // team_file is the name the program looked for and team the name from owners.dta; a team name
  // that could never be a file name is reported by that name instead of by the folder.
  const struct {
    const char* what;
    std::string team_file;
    std::string team;
    std::string line;
  } cases[] = {
      {"a team file not here", "GREENMAC.DTA", "Green Machine",
       "tabulon: can't find the team data files: looked for GREENMAC.DTA in " + folder},
      {"a team name that makes a path", "/ETC/PAS.DTA", "/etc/pas",
       "tabulon: can't find the team data files: the team name '/etc/pas' in owners.dta cannot "
       "be a file name"},
      {"a team name with a line end, shown as code page 437 draws it", "A\nB.DTA", "A\nB",
       "tabulon: can't find the team data files: "
       "the team name 'A\xE2\x97\x99"
       "B' in owners.dta cannot be a file name"},
      {"accents", "\x82/.DTA", "\x82/",
       "tabulon: can't find the team data files: the team name "
       "'\xc3\xa9/' in owners.dta cannot be a file name"},
  };
  // The expected lines show the team name converted from code page 437 to UTF-8, a control
  // character included, so the line stays one line.
  ForEachCase(cases, [](const auto& c) { EXPECT_EQ(TeamFilesNote(c.team_file, c.team), c.line); });
}

// A correction's lines for the records it left as they were name the players in UTF-8.
TEST(UntouchedNotes, NameThePlayersInTheTerminalsCharacters) {
  // Only week and untouched are set; the record carries a player's name in code page 437 bytes, a
  // team, the section whose figures were refused and the reason.
  UpdateResult result;
  result.week = 3;
  result.untouched = {
      UntouchedRecord{"IB\xA0\xA4"
                      "EZ,JOS\x82",
                      "Green Machine", DownloadSection::kReceiving, UntouchedWhy::kWouldNotFit}};
  // One line comes out per untouched record: kReceiving gives the word "receiving", kWouldNotFit
  // the "would not fit its fields" tail, and only the player's name is converted to UTF-8.
  EXPECT_EQ(UntouchedNotes(result),
            std::vector<std::string>{"tabulon: IB\xc3\xa1\xc3\xb1"
                                     "EZ,JOS\xc3\xa9 of Green Machine "
                                     "left as it was: the corrected receiving figures would not "
                                     "fit its fields"});
}

}  // namespace
}  // namespace tabulon::testing
