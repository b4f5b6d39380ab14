// The plain line left on standard error when the program ends with a message of its own.
#include "update/core/end_note.hpp"

#include <filesystem>

#include "platform/core/file_names.hpp"
#include "platform/core/text.hpp"

namespace tabulon {
namespace {

std::filesystem::path AbsolutePath(const std::string& file) {
  return std::filesystem::path(AbsoluteName(file)).lexically_normal();
}

std::string CorrectedNote(const UpdateResult& result) {
  const std::string week = ShownWeek(result.week);
  std::string line = "tabulon: week " + week + " corrected: ";
  const int count = result.records_corrected;
  if (count == 0) return line + "no record changed";
  line += std::to_string(count) + (count == 1 ? " record, " : " records, ");
  return line + (result.weekly_corrected ? "season totals and week " + week + "'s figures"
                                         : "season totals only");
}

}  // namespace

std::string LookedForNote(std::string_view what, const std::string& file) {
  const std::filesystem::path path = AbsolutePath(file);
  if (!path.has_filename()) {
    return "tabulon: " + std::string(what) + ": no file name was given (in " + path.string() + ")";
  }
  return "tabulon: " + std::string(what) + ": looked for " + path.filename().string() + " in " +
         path.parent_path().string();
}

std::string NoFirstTeamNote(const std::string& file, int lines) {
  return "tabulon: can't find Atlanta Falcons in the first " + std::to_string(lines) +
         " lines of " + AbsolutePath(file).string();
}

std::string WeeksText(const std::vector<float>& weeks) {
  if (weeks.empty()) return "";
  std::string text = weeks.size() == 1 ? "week " : "weeks ";
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    if (i > 0) text += i + 1 == weeks.size() ? " and " : ", ";
    text += ShownWeek(weeks[i]);
  }
  return text;
}

std::string WeekRangeText(float first, float last) {
  if (first == last) return "week " + ShownWeek(first);
  return "weeks " + ShownWeek(first) + (last - first == 1.0f ? " and " : " to ") + ShownWeek(last);
}

std::string RefusalNote(const Refusal& refusal, const std::string& typed) {
  const std::string week = ShownWeek(refusal.week);
  constexpr std::string_view kUnchanged = "; nothing was changed";
  switch (refusal.kind) {
    case RefusalKind::kCorrectionsMissing: {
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
  }
  return "";
}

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

std::string AppliedNote(const UpdateResult& result) {
  if (result.corrected) return CorrectedNote(result);
  std::string line = "tabulon: week " + ShownWeek(result.week) + " applied; ";
  const int count = result.starters_not_updated;
  if (count == 0) {
    line += "every starter updated";
  } else {
    line += std::to_string(count) + (count == 1 ? " starter" : " starters") + " not updated";
    if (!result.listed_in.empty()) return line + ", listed in " + result.listed_in;
  }
  if (result.listed_in.empty() && !result.report_failure.empty()) {
    return line + "; the report was not written: " + result.report_failure;
  }
  if (count > 0 && result.listed_in.empty()) line += " (no report written)";
  return line;
}

std::vector<std::string> UntouchedNotes(const UpdateResult& result) {
  std::vector<std::string> lines;
  for (const UntouchedRecord& record : result.untouched) {
    std::string line = "tabulon: " + record.player + " of " + record.team + " left as it was: ";
    const std::string section(SectionWord(record.section));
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
