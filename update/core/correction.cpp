// A correction applied as differences: measured against the league's history before anything is
// written, then journalled and added record by record.
#include "update/core/correction.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "league/tables.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_calls.hpp"
#include "platform/core/rounding.hpp"
#include "platform/core/text.hpp"
#include "update/core/scan_loop.hpp"
#include "update/core/sections.hpp"

namespace tabulon {
namespace {

// A weekly figure of a 16-bit field, rounded as the update rounds it; nothing when the field
// cannot hold it.
std::optional<std::int16_t> WholeWeekFigure(float value) {
  const float rounded = NearestWhole(value);
  if (!std::isfinite(rounded) || rounded < -32768.0f || rounded > 32767.0f) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

bool AddToSeason(const SectionColumn& column, float difference, PlayerRecord& record) {
  if (column.season != nullptr) {
    const std::optional<float> season =
        StoredSeasonValue(column, static_cast<float>(record.*column.season) + difference);
    if (!season) return false;
    record.*column.season = static_cast<std::int16_t>(*season);
    return true;
  }
  const std::optional<float> season =
      StoredSeasonValue(column, record.*column.season_single + difference);
  if (!season) return false;
  record.*column.season_single = *season;
  return true;
}

bool AddToWeek(const SectionColumn& column, float difference, PlayerRecord& record) {
  if (column.week != nullptr) {
    const std::optional<std::int16_t> week =
        WholeWeekFigure(static_cast<float>(record.*column.week) + difference);
    if (!week) return false;
    record.*column.week = *week;
    return true;
  }
  const float week = record.*column.week_single + difference;
  if (!std::isfinite(week)) return false;
  record.*column.week_single = week;
  return true;
}

// The first section the corrected file names the entry in that the week as the league took it
// did not: there is nothing to measure such figures against.
std::optional<DownloadSection> SectionNotHeld(const EntryFigures& held, const EntryFigures& given) {
  for (const SectionFormat& format : DownloadSections()) {
    const auto s = static_cast<std::size_t>(format.section);
    if (given.sections[s] && !held.sections[s]) return format.section;
  }
  return std::nullopt;
}

bool HasDifferences(const EntryFigures& differences) {
  return std::any_of(
      differences.sections.begin(), differences.sections.end(),
      [](const std::optional<SectionFigures>& section) { return section.has_value(); });
}

// The league's history of the plan's season against `index`, into `history`; or why a
// correction of the plan's week cannot be measured against it.
std::optional<Refusal> ReadHistory(const LeagueJournal& journal, const StarterIndex& index,
                                   const UpdatePlan& plan, LeagueHistory& history) {
  const int season = plan.season != 0 ? plan.season : LeagueSeason(journal.StandingEntries());
  try {
    history = LeagueHistory::Read(journal, index, season);
  } catch (const DamagedJournal& damaged) {
    return Refusal{.kind = RefusalKind::kKeptFileDamaged,
                   .week = plan.week,
                   .other_week = damaged.Week(),
                   .entry = damaged.Id()};
  }
  if (!history.Holds(static_cast<int>(plan.week))) {
    return Refusal{.kind = RefusalKind::kWeekNotHeld, .week = plan.week};
  }
  return std::nullopt;
}

// What the corrected file gives each entry, read from the journal's copy of it, so that the
// bytes a later correction is measured against are the very bytes read now. Nothing for a file
// without the first team, which is no download file.
std::optional<FiguresByEntry> GivenByKeptFile(UpdateCore& core, UpdateState& state,
                                              const UpdatePlan& plan) {
  return OnDownloadFile(
      plan.download.name, plan.typed_name, [&]() -> std::optional<FiguresByEntry> {
        DownloadStream start(plan.download.name, core.journal.OpenKeptDownload());
        if (!SkipToFirstTeam(core.observer, state, start)) return std::nullopt;
        start.Close();
        DownloadStream download(plan.download.name, core.journal.OpenKeptDownload());
        FiguresByEntry given = FiguresGiven(download, state.Index);
        download.Close();
        return given;
      });
}

// The correction's measure: the week as the league holds it, what the corrected file gives, and
// their differences, by the index's entries.
struct Measure {
  const FiguresByEntry& held;
  const FiguresByEntry& given;
  const Differences& differences;
};

// Corrects entry `e`'s record in the team files in memory, or says why it is left as it was.
std::optional<UntouchedRecord> CorrectEntry(UpdateCore& core, UpdateState& state,
                                            const Measure& measure, std::size_t e, bool weekly,
                                            PlayerRecord& record) {
  const StarterEntry& entry = state.Index[e];
  const auto untouched = [&](DownloadSection section, UntouchedWhy why) {
    return UntouchedRecord{Trim(entry.PlayerName), core.owners.OwnerTeam(entry.OwnerNumber),
                           section, why};
  };
  if (const std::optional<DownloadSection> section =
          SectionNotHeld(measure.held[e], measure.given[e])) {
    return untouched(*section, UntouchedWhy::kNothingToCorrectFrom);
  }
  state.TeamFiles.Read(core.owners, entry.OwnerNumber, entry.RecordNumber, record);
  const bool weekly_fields = weekly && record.Slot != kBenchSlot;
  for (const SectionFormat& format : DownloadSections()) {
    const std::optional<SectionFigures>& difference =
        measure.differences[e].sections[static_cast<std::size_t>(format.section)];
    if (difference && !AddDifference(format, *difference, weekly_fields, record)) {
      return untouched(format.section, UntouchedWhy::kWouldNotFit);
    }
  }
  state.TeamFiles.Write(core.owners, entry.OwnerNumber, entry.RecordNumber, record);
  return std::nullopt;
}

// Adds the differences to every record that has any, in index order, into the team files in
// memory; the records left as they were are listed in state.Result.
void CorrectRecords(UpdateCore& core, UpdateState& state, const Measure& measure, bool weekly) {
  PlayerRecord record;  // kept, so that its texts' room serves every record
  for (std::size_t e = 0; e < state.Index.size(); ++e) {
    if (!HasDifferences(measure.differences[e]) &&
        !SectionNotHeld(measure.held[e], measure.given[e]))
      continue;
    // Ctrl+C or a signal stops the correction here, between two records, never inside one.
    core.observer.MayStop();
    if (std::optional<UntouchedRecord> untouched =
            CorrectEntry(core, state, measure, e, weekly, record)) {
      state.Result.untouched.push_back(std::move(*untouched));
    } else {
      ++state.Result.records_corrected;
    }
  }
}

// Opens the correction's journal entry: copies of the team files (config.dta is never written)
// and of the corrected file, all on the disk before the first record changes.
void JournalCorrection(UpdateCore& core, const UpdatePlan& plan) {
  const UniqueFd chosen = OnDownloadFile(plan.download.name, plan.typed_name, [&] {
    return UniqueFd(OpenRegularFile(plan.download.name, O_RDONLY));
  });
  core.journal.Begin(EntryPlan{EntryKind::kCorrection, plan.week, plan.download, "",
                               TeamFilesToJournal(core.owners), plan.season},
                     chosen.Get());
}

}  // namespace

bool AddDifference(const SectionFormat& format, const SectionFigures& difference, bool weekly,
                   PlayerRecord& record) {
  PlayerRecord corrected = record;
  for (std::size_t c = 0; c < format.columns.size(); ++c) {
    const SectionColumn& column = format.columns[c];
    if (!AddToSeason(column, difference[c], corrected)) return false;
    if (weekly && !AddToWeek(column, difference[c], corrected)) return false;
  }
  record = std::move(corrected);
  return true;
}

RunEnd ApplyCorrection(UpdateCore& core, UpdateState& state, const UpdatePlan& plan) {
  // The game offer that follows starts the game from where config.dta says, as after an update.
  const std::int16_t game_disk_flag = ConfigFile(RecordFile::Access::kReadOnly).Read().GameDiskFlag;
  core.observer.WeekBegins();
  {
    const ClosingTeamFiles closing{state.TeamFiles};
    // Read for writing: a league the correction may not write is refused before anything is.
    IndexTeams(core, state);
    LeagueHistory history;
    if (std::optional<Refusal> refusal = ReadHistory(core.journal, state.Index, plan, history)) {
      return ends::Refused{std::move(*refusal), plan.typed_name};
    }
    JournalCorrection(core, plan);
    const auto week = static_cast<int>(plan.week);
    const std::optional<FiguresByEntry> given = GivenByKeptFile(core, state, plan);
    if (!given) return ends::NoFirstTeam{plan.download.name};
    const Differences differences = history.DifferencesOf(week, *given);
    CorrectRecords(core, state, Measure{history.Week(week), *given, differences},
                   plan.week == plan.league_week);
    state.TeamFiles.WriteBack();
  }
  core.journal.Complete();
  // From here the correction stands.
  state.Result.applied = true;
  state.Result.corrected = true;
  state.Result.week = plan.week;
  state.Result.weekly_corrected = plan.week == plan.league_week;
  return ends::Completed{game_disk_flag};
}

}  // namespace tabulon
