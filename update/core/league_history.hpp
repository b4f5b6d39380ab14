// What the league took week by week, read back from the journal: for each week whose update
// stands, the season figures its download file gave each rostered player, section by section,
// with the corrections of earlier weeks made since added in. This is what a correction of a week
// is measured against (Tabulon adds to the league only what the corrected file changes), and
// what tabulon-capture compares the statistics files with to tell a corrected week from another
// player.
//
// The figures of a week are a download file's season totals, which sum every week up to it; so
// a correction of week 3 that adds a reception adds it to the weeks after 3 as well. A week's
// figures here are therefore always "the file of that week as the league now holds it": the
// file the update read, plus the differences of every correction of that week or an earlier one
// applied after it. A correction of week W made from the statistics as they are published now
// then changes the league by exactly what changed in week W's own rows, provided the
// corrections of earlier weeks are in first.
//
// Files are read against the index as it is now, by the update's own reading of a download file:
// a player line gives its figures to every indexed player of its team its name begins, as the
// update itself gives them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "league/journal.hpp"
#include "league/records.hpp"
#include "update/core/download_format.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon {

// A section's season figures as the update stores them from a line (rounded for a 16-bit
// field), in the order of the section's columns (SectionFormat::columns); those beyond the
// section's columns are 0.
using SectionFigures = std::array<float, kMostSectionColumns>;

// What a download file gives one index entry: the figures of each section a line of it names
// the entry in (by DownloadSection), or none.
struct EntryFigures {
  std::array<std::optional<SectionFigures>, kSectionCount> sections;
  friend bool operator==(const EntryFigures&, const EntryFigures&) = default;
};

// By the entries' places in the index.
using FiguresByEntry = std::vector<EntryFigures>;

// What `download` gives each entry of `index`, read as the update reads it and writing nothing.
// A section a line cannot be stored from (a figure too large) gives what the section had before
// that line, as the update leaves the record. Nothing at all for a file without the first team.
FiguresByEntry FiguresGiven(DownloadStream& download, const StarterIndex& index);

// What a correction changes: for each entry and section, the corrected figures less those the
// league holds for the week; a section with nothing to change is empty.
using Differences = FiguresByEntry;

class LeagueHistory {
 public:
  // Reads the journal's standing updates and corrections, oldest first, against `index`. With
  // `season` not 0, the entries stamped with another season are not this season's history and
  // are left out. Throws DamagedJournal for an entry whose kept download file is not there whole
  // (or was never kept), TrappedFailure when the journal cannot be read.
  static LeagueHistory Read(const LeagueJournal& journal, const StarterIndex& index,
                            int season = 0);

  // True when an update of `week` stands in the journal (with its kept download file).
  bool Holds(int week) const;
  // The week's figures as the league holds them now. Only for a week it Holds().
  const FiguresByEntry& Week(int week) const;

  // The differences a file of `week` giving `given` makes to the league: for each entry and
  // section that both `given` and the week's figures name, where they differ. Only for a week
  // it Holds().
  Differences DifferencesOf(int week, const FiguresByEntry& given) const;
  // Takes the differences of a correction of `week` into the figures of that week and of every
  // later one held, as applying the correction does.
  void Correct(int week, const Differences& differences);

  // Takes a week's update: its figures are what its file gave.
  void Take(int week, FiguresByEntry given);

 private:
  std::array<std::optional<FiguresByEntry>, kLastWeekOfPlay + 1> weeks_;
};

// The whole week of an entry, or 0 when its week is not a whole week of play.
int WholeWeekOf(const JournalEntry& entry);

}  // namespace tabulon
