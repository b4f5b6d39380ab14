// The league's history read back from the journal's kept download files.
#include "update/core/league_history.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "update/core/scan_loop.hpp"
#include "update/core/sections.hpp"

namespace tabulon {
namespace {

// The section's enum value is used directly as its place in EntryFigures::sections, so every
// DownloadSection value has to stay below kSectionCount.
std::size_t SectionPlace(const SectionFormat& format) {
  return static_cast<std::size_t>(format.section);
}

// Notes what each line would store, in place of writing it.
class FiguresNoted final : public EntryTaker {
 public:
  explicit FiguresNoted(FiguresByEntry& given) : given_(given) {}

  // Builds the figures column by column; if any column cannot be stored, the whole line is dropped
  // and the entry keeps what an earlier line gave that section. A later storable line for the same
  // entry and section replaces it.
  void Take(std::size_t entry, const SectionFormat& format, const LineValues& values) override {
    SectionFigures figures{};
    for (std::size_t c = 0; c < format.columns.size(); ++c) {
      const SectionColumn& column = format.columns[c];
      const std::optional<float> stored =
          StoredSeasonValue(column, values[static_cast<std::size_t>(column.word)]);
      if (!stored) return;  // the update writes nothing of this line
      figures[c] = *stored;
    }
    given_[entry].sections[SectionPlace(format)] = figures;
  }

 private:
  FiguresByEntry& given_;
};

// An update's kept download file, as it gives the index's entries.
FiguresByEntry KeptFiguresGiven(const LeagueJournal& journal, const JournalEntry& entry,
                                const StarterIndex& index) {
  // The kept copy is read under the name the user knew the download file by.
  DownloadStream download(entry.download.name, journal.OpenKeptDownload(entry));
  FiguresByEntry given = FiguresGiven(download, index);
  download.Close();
  return given;
}

// A season of 0 on either side matches anything: a call without a season takes every entry, and an
// entry stamped with no season counts in any season's history.
bool OfSeason(const JournalEntry& entry, int season) {
  return season == 0 || entry.season == 0 || entry.season == season;
}

}  // namespace

int WholeWeekOf(const JournalEntry& entry) {
  const float week = entry.week;
  // The negated range test also turns away NaN, since every comparison with it is false; a
  // fractional week such as 3.5 fails the floor test and gives 0.
  if (!(week >= kFirstWeekOfPlay && week <= kLastWeekOfPlay) || week != std::floor(week)) {
    return 0;
  }
  return static_cast<int>(week);
}

FiguresByEntry FiguresGiven(DownloadStream& download, const StarterIndex& index) {
  // Sized to the index, so every entry has a place with all sections empty; that is what comes
  // back when the first team is never found.
  FiguresByEntry given(index.size());
  // A default observer, so no progress, team or end of this reading reaches the run's front end.
  UpdateObserver unwatched;
  UpdateState state;
  state.Index = index;
  if (!SkipToFirstTeam(unwatched, state, download)) return given;
  FiguresNoted noted(given);
  ScanTeamBlocks(unwatched, state, download, noted);
  return given;
}

LeagueHistory LeagueHistory::Read(const LeagueJournal& journal, const StarterIndex& index,
                                  int season) {
  LeagueHistory history;
  for (const JournalEntry& entry : journal.StandingEntries()) {
    const int week = WholeWeekOf(entry);
    if (week == 0 || !OfSeason(entry, season)) continue;
    FiguresByEntry given = KeptFiguresGiven(journal, entry, index);
    // Entries come oldest first, so a correction adds its differences to its week and every later
    // week already held, while a later update of a week replaces its figures outright. A
    // correction of a week with no standing update is passed over.
    if (entry.kind == EntryKind::kUpdate) {
      history.Take(week, std::move(given));
    } else if (history.Holds(week)) {
      history.Correct(week, history.DifferencesOf(week, given));
    }
  }
  return history;
}

bool LeagueHistory::Holds(int week) const {
  // The range is tested before weeks_ is indexed, so an out-of-range week gives false.
  return week >= kFirstWeekOfPlay && week <= kLastWeekOfPlay &&
         weeks_[static_cast<std::size_t>(week)].has_value();
}

const FiguresByEntry& LeagueHistory::Week(int week) const {
  return *weeks_.at(static_cast<std::size_t>(week));
}

void LeagueHistory::Take(int week, FiguresByEntry given) {
  weeks_.at(static_cast<std::size_t>(week)) = std::move(given);
}

Differences LeagueHistory::DifferencesOf(int week, const FiguresByEntry& given) const {
  const FiguresByEntry& held = Week(week);
  Differences differences(given.size());
  // Bounded by both sizes, so entries past the end of the held figures get no difference.
  for (std::size_t e = 0; e < given.size() && e < held.size(); ++e) {
    for (std::size_t s = 0; s < kSectionCount; ++s) {
      const std::optional<SectionFigures>& now = given[e].sections[s];
      const std::optional<SectionFigures>& before = held[e].sections[s];
      // Only sections both files name are compared; when either lacks one, or the figures are
      // equal, it stays empty. For example, 5 receptions now against 4 held gives +1 in that
      // column.
      if (!now || !before || *now == *before) continue;
      SectionFigures difference{};
      for (std::size_t c = 0; c < kMostSectionColumns; ++c)
        difference[c] = (*now)[c] - (*before)[c];
      differences[e].sections[s] = difference;
    }
  }
  return differences;
}

void LeagueHistory::Correct(int week, const Differences& differences) {
  // Starts at the corrected week itself. A +1 reception correction of week 3 raises weeks 3, 4 and
  // 5, if they are held, by one each, matching season totals that sum every week up to them.
  for (int later = week; later <= kLastWeekOfPlay; ++later) {
    std::optional<FiguresByEntry>& held = weeks_[static_cast<std::size_t>(later)];
    if (!held) continue;
    for (std::size_t e = 0; e < differences.size() && e < held->size(); ++e) {
      for (std::size_t s = 0; s < kSectionCount; ++s) {
        const std::optional<SectionFigures>& difference = differences[e].sections[s];
        std::optional<SectionFigures>& figures = (*held)[e].sections[s];
        // A section that a later week lacks stays empty; it is not created from the difference.
        if (!difference || !figures) continue;
        for (std::size_t c = 0; c < kMostSectionColumns; ++c) (*figures)[c] += (*difference)[c];
      }
    }
  }
}

}  // namespace tabulon
