// The plain lines left on standard error.
#include "program/end_note.hpp"

#include <filesystem>
#include <variant>

#include "league/journal.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/text.hpp"
#include "platform/core/text_files.hpp"
#include "update/core/download_format.hpp"
#include "update/screens/league_screens.hpp"

namespace tabulon {
namespace {

// lexically_normal folds "." and ".." parts by text alone, without asking the file system, so the
// printed path names the place looked in even when it does not exist.
std::filesystem::path AbsolutePath(const std::string& file) {
  return std::filesystem::path(AbsoluteName(file)).lexically_normal();
}

// Example: 2 records and weekly_corrected set give "tabulon: week W corrected: 2 records, season
// totals and week W's figures", where W is what ShownWeek makes of result.week.
std::string CorrectedNote(const UpdateResult& result) {
  const std::string week = ShownWeek(result.week);
  std::string line = "tabulon: week " + week + " corrected: ";
  const int count = result.records_corrected;
  // With no record changed there is nothing to say about which figures changed, so the line ends
  // here.
  if (count == 0) return line + "no record changed";
  line += std::to_string(count) + (count == 1 ? " record, " : " records, ");
  return line + (result.weekly_corrected ? "season totals and week " + week + "'s figures"
                                         : "season totals only");
}

}  // namespace

// Completed, NothingToUndo and UndoDeclined give "", which callers read as no message.
// ApplyWithoutScreen then supplies a generic line only for a nonzero status when nothing was
// applied.
std::string EndNote(const RunEnd& end) {
  return std::visit(
      Overloaded{
          [](const ends::Completed&) { return std::string(); },
          [](const ends::LeagueInUse& in_use) { return LeagueInUseNote(in_use.holder); },
          [](const ends::NoTeamFiles& missing) {
            return TeamFilesNote(missing.team_file, missing.team);
          },
          [](const ends::HalfWrittenLeague& half) { return HalfWrittenNote(half.recovery); },
          [](const ends::DownloadNotFound& missing) {
            return LookedForNote("can't find the download file", missing.file);
          },
          [](const ends::NoWeekOfPlay& weekless) {
            // This pairs with status 2 in OutcomeOf. The hint names the option that sets
            // ApplyRequest::week.
            return "tabulon: " + weekless.typed + " has no stamp that says its week: give --week N";
          },
          [](const ends::Declined& declined) {
            return ConcernNote(declined.concern, declined.typed);
          },
          [](const ends::Refused& refused) { return RefusalNote(refused.refusal, refused.typed); },
          [](const ends::NoFirstTeam& missing) {
            return NoFirstTeamNote(missing.download, kFirstTeamSearchLines);
          },
          [](const ends::NothingToUndo&) { return std::string(); },
          [](const ends::UndoDeclined&) { return std::string(); },
          [](const ends::Undone& undone) { return UndoneNote(undone.entry); },
          [](const ends::UndoBackupDamaged& damaged) {
            // The backup's place is the journal directory joined with the entry id by '/', the
            // same way HalfWrittenNote and RefusalNote build it.
            return "tabulon: " + WhatIsUndone(damaged.entry) +
                   " cannot be undone: the backup of week " + ShownWeek(damaged.damaged.week) +
                   " in " + std::string(kJournalDirectory) + "/" + damaged.damaged.id +
                   " is missing or damaged; nothing was changed";
          },
      },
      end);
}

// A path ending in a separator, such as "reports/", has no filename after normalising, so it is
// reported as no name given rather than as an empty name looked for. Otherwise "/l/w3.txt" reads
// "looked for w3.txt in /l".
std::string LookedForNote(std::string_view what, const std::string& file) {
  const std::filesystem::path path = AbsolutePath(file);
  if (!path.has_filename()) {
    return "tabulon: " + std::string(what) + ": no file name was given (in " + path.string() + ")";
  }
  return "tabulon: " + std::string(what) + ": looked for " + path.filename().string() + " in " +
         path.parent_path().string();
}

// `lines` is the number of lines searched, passed in so the note states the same limit the search
// used.
std::string NoFirstTeamNote(const std::string& file, int lines) {
  return "tabulon: can't find Atlanta Falcons in the first " + std::to_string(lines) +
         " lines of " + AbsolutePath(file).string();
}

// There are three cases: a team file name that cannot be used, a named team file that is missing,
// and no team file at all. The last is blamed on owners.dta.
std::string TeamFilesNote(const std::string& team_file, const std::string& team) {
  constexpr char kWhat[] = "can't find the team data files";
  constexpr char kOwnersFile[] = "owners.dta";
  // A name with a '/' would be looked for in a folder it names, which is never a team file.
  if (!team_file.empty() && IsUnsafeFileName(team_file)) {
    // The team name is shown as read from owners.dta, converted from code page 437 so it prints
    // correctly on a UTF-8 terminal.
    return "tabulon: " + std::string(kWhat) + ": the team name '" + Cp437ToUtf8(team) +
           "' in owners.dta cannot be a file name";
  }
  if (!team_file.empty()) return LookedForNote(kWhat, team_file);
  std::string note = LookedForNote(kWhat, kOwnersFile);
  // This tells a missing owners.dta apart from one that exists but names no team; both reach here
  // with an empty team_file.
  if (FileExists(LeagueFileName(kOwnersFile))) note += " (found, but it names no team)";
  return note;
}

std::string UndoneNote(const JournalEntry& entry) {
  return "tabulon: " + WhatIsUndone(entry) + " undone (applied " + entry.time +
         "); the league is as it was before it";
}

// A holder of 0 or less means no process is known, so the parenthesis is left out. Holder 4321
// gives " (process 4321)".
std::string LeagueInUseNote(long holder) {
  return "tabulon: this league is being updated by another Tabulon" +
         (holder > 0 ? " (process " + std::to_string(holder) + ")" : "") + "; nothing was changed";
}

// Both lines end by sending the user to the screens, since the run without a screen always
// declines to accept a half-written league.
std::string HalfWrittenNote(const Recovery& recovery) {
  constexpr std::string_view kWhatToDo =
      "; nothing was changed; run tabulon on a terminal to accept the league as it stands";
  const JournalEntry& entry = recovery.entry;
  const std::string folder = std::string(kJournalDirectory) + "/" + entry.id;
  // An entry that cannot be read may be one that completed: the league may well be whole.
  if (recovery.outcome == Recovery::Outcome::kUnreadable) {
    return "tabulon: the league may be half-written: the journal entry " + folder +
           " is damaged and cannot be used" + std::string(kWhatToDo);
  }
  return "tabulon: the league is half-written: the " + WhatDidNotFinish(entry) + " of week " +
         ShownWeek(entry.week) + " that did not finish cannot be put back from its backup in " +
         folder + std::string(kWhatToDo);
}

// Each case names the option whose ApplyRequest flag would have said yes. A stamp for another week
// has no such option (Allows answers false), so it suggests leaving out --week instead.
std::string ConcernNote(const Concern& concern, const std::string& typed) {
  const std::string week = ShownWeek(concern.week);
  const std::string other = ShownWeek(concern.other_week);
  constexpr std::string_view kUnchanged = "; nothing was changed";
  switch (concern.kind) {
    case ConcernKind::kStampedForAnotherWeek:
      return "tabulon: " + typed + " is stamped for week " + other + ", not week " + week +
             std::string(kUnchanged) + " (leave out --week to apply it for week " + other + ")";
    case ConcernKind::kAnotherSeason:
      return "tabulon: " + typed + " is for season " + std::to_string(concern.season) +
             ", the league's updates for " + std::to_string(concern.league_season) +
             std::string(kUnchanged) + "; give --new-season to begin that season with it";
    case ConcernKind::kWeekTaken:
      // Equal weeks mean this very week was already taken. Otherwise the file's week lies behind
      // the league's.
      if (concern.week == concern.other_week) {
        return "tabulon: week " + week + " was already applied" + std::string(kUnchanged) +
               "; give --replace to apply this file as a correction of it";
      }
      return "tabulon: week " + week + " is older than the league's week " + other +
             std::string(kUnchanged) + "; give --replace to apply it as a correction of week " +
             week;
    case ConcernKind::kSameFile:
      return "tabulon: already applied for week " + other + std::string(kUnchanged) +
             "; give --same-file to apply it as week " + week;
    case ConcernKind::kSkipsWeeks:
      // Example: league at week 5, file for week 8: WeekRangeText gets 6 and 7, the weeks that
      // would be passed over.
      return "tabulon: week " + week + " skips " +
             WeekRangeText(concern.other_week + 1.0f, concern.week - 1.0f) +
             " (the league's week is " + other + ")" + std::string(kUnchanged) +
             "; give --skip-weeks to apply it all the same";
  }
  // The switch returns for every listed kind, so this is reached only by a value outside them.
  return "";
}

std::string RefusalNote(const Refusal& refusal, const std::string& typed) {
  const std::string week = ShownWeek(refusal.week);
  constexpr std::string_view kUnchanged = "; nothing was changed";
  switch (refusal.kind) {
    case RefusalKind::kCorrectionsMissing: {
      // The plural follows the count. Items are joined with ", " except the last, which takes "
      // and ". Three entries read "week a (x), week b (y) and week c (z)": i=1 adds ", " and i=2
      // adds " and ".
      std::string line = "tabulon: " + typed + " needs the correction";
      line += refusal.missing.size() == 1 ? " of " : "s of ";
      for (std::size_t i = 0; i < refusal.missing.size(); ++i) {
        const NeededCorrection& needed = refusal.missing[i];
        if (i > 0) line += i + 1 == refusal.missing.size() ? " and " : ", ";
        line += "week " + std::to_string(needed.week) + " (" + needed.digest + ")";
      }
      return line + " applied first" + std::string(kUnchanged);
    }
    case RefusalKind::kWeekNotTaken:
      // A nonzero season means the correction is for a season the league never took, so the season
      // is named rather than the week.
      if (refusal.season != 0) {
        return "tabulon: " + typed + " is a correction of week " + week + " of season " +
               std::to_string(refusal.season) +
               ", a season the league has not taken (its updates are for " +
               std::to_string(refusal.league_season) + ")" + std::string(kUnchanged);
      }
      return "tabulon: " + typed + " is a correction of week " + week +
             ", a week the league has not taken (its week is " + ShownWeek(refusal.other_week) +
             ")" + std::string(kUnchanged);
    case RefusalKind::kWeekNotHeld:
      return "tabulon: week " + week + " cannot be corrected: the journal in " +
             std::string(kJournalDirectory) +
             " holds no update of it (the week was applied before the journal was kept, or "
             "never applied)" +
             std::string(kUnchanged);
    case RefusalKind::kKeptFileDamaged:
      return "tabulon: week " + week + " cannot be corrected: the download file kept for week " +
             ShownWeek(refusal.other_week) + " in " + std::string(kJournalDirectory) + "/" +
             refusal.entry + " is missing or damaged" + std::string(kUnchanged);
    case RefusalKind::kStatisticsFile:
      return "tabulon: " + typed +
             " is a statistics CSV file; make the download file with tabulon-capture --week N " +
             typed + std::string(kUnchanged);
    case RefusalKind::kFileTooLarge:
      return "tabulon: " + typed + " is larger than 64 MiB, far larger than any download file" +
             std::string(kUnchanged);
  }
  return "";
}

// This gives the word used in untouched-record lines. An unlisted section gives "", leaving a
// double space in the line.
std::string_view SectionWord(DownloadSection section) {
  switch (section) {
    case DownloadSection::kPassing: return "passing";
    case DownloadSection::kReceiving: return "receiving";
    case DownloadSection::kInterceptions: return "interceptions";
    case DownloadSection::kSacks: return "sacks";
    case DownloadSection::kRushing: return "rushing";
  }
  return "";
}

// A correction has its own line. For an update, the starters count decides the wording and whether
// the report's place or its failure follows.
std::string AppliedNote(const UpdateResult& result) {
  if (result.corrected) return CorrectedNote(result);
  std::string line = "tabulon: week " + ShownWeek(result.week) + " applied; ";
  const int count = result.starters_not_updated;
  if (count == 0) {
    line += "every starter updated";
  } else {
    line += std::to_string(count) + (count == 1 ? " starter" : " starters") + " not updated";
    // When a report was written, the count is the whole story, so the line returns before any
    // failure text.
    if (!result.listed_in.empty()) return line + ", listed in " + result.listed_in;
  }
  // This is reached with count 0 or with no report written. Example: count 0 and a failure give
  // "every starter updated; the report was not written: ...".
  if (result.listed_in.empty() && !result.report_failure.empty()) {
    return line + "; the report was not written: " + result.report_failure;
  }
  // Starters were left out but no report lists them and no failure was recorded, so the line says
  // so rather than leaving the reader to look for a list.
  if (count > 0 && result.listed_in.empty()) line += " (no report written)";
  return line;
}

// Each untouched record gets one line, in the order the result holds them. An empty list gives no
// lines.
std::vector<std::string> UntouchedNotes(const UpdateResult& result) {
  std::vector<std::string> lines;
  for (const UntouchedRecord& record : result.untouched) {
    // The names are the league's own, in code page 437.
    std::string line = "tabulon: " + Cp437ToUtf8(record.player) + " of " +
                       Cp437ToUtf8(record.team) + " left as it was: ";
    const std::string section(SectionWord(record.section));
    // A record is left either because its corrected figures overflow its fields or because the
    // week as taken had none of that section to correct.
    if (record.why == UntouchedWhy::kWouldNotFit) {
      line += "the corrected " + section + " figures would not fit its fields";
    } else {
      line += "week " + ShownWeek(result.week) + " as the league took it gave no " + section +
              " figures to correct";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tabulon

namespace tabulon {

// Zero long lines means nothing to warn about. The size is kLongestTextLine in whole KiB, by
// integer division.
std::optional<std::string> LongLinesNote(const UpdateResult& result) {
  if (result.long_lines == 0) return std::nullopt;
  std::string line = "tabulon: warning: line " + std::to_string(result.first_long_line) + " of " +
                     result.download + " is longer than " +
                     std::to_string(kLongestTextLine / 1024) +
                     " KiB, far longer than a download file's: passed over whatever it holds";
  // Only the first long line is named; the rest are counted. long_lines 2 gives "(and 1 more such
  // line)" and 3 gives "(and 2 more such lines)".
  if (result.long_lines > 1) {
    line += " (and " + std::to_string(result.long_lines - 1) + " more such line" +
            (result.long_lines > 2 ? "s" : "") + ")";
  }
  return line;
}

}  // namespace tabulon
