// The starter index: every rostered player of the league under the LAST,FIRST name the download
// file uses, with the place of the player's record and the flag the section readers set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "league/league_files.hpp"

namespace tabulon {

// One rostered player, indexed under the name the download file uses.
struct StarterEntry {
  std::string PlayerName;         // LAST,FIRST in upper case, blank-padded to 30 characters
  std::int16_t NflTeam = 0;       // TeamName number
  std::int16_t OwnerNumber = 0;   // league team whose file holds the player, from 1
  std::int16_t RecordNumber = 0;  // the player's record in that file, 1-20
  std::int16_t Updated = 0;       // 1 once a section reader has written the record
  std::int16_t Slot = 0;          // roster slot; 15 is the bench
};

// Entries in build order (by owner, then record); entry 1 is front().
using StarterIndex = std::vector<StarterEntry>;

inline constexpr std::size_t kPlayerNameWidth = 30;

// A name in natural order as LAST,FIRST: the last word, a comma and the first word, letter case
// unchanged. Middle words are dropped; a one-word name W gives W,W; a name without words gives
// the empty text.
std::string LastFirstName(const std::string& name);

// How the index opens the team files when it reads them for itself.
enum class IndexAccess { kForUpdate, kReadOnly };

// The index from records 1 to 20 of every team file of `owners`, read through `files` (which
// keep them for the scan), calling `before_each_place` before each record (for a progress marker:
// 20 calls for every owner). Empty roster places are left out: "open" (exact case), names holding
// the light-shade character, and records the file does not hold whole. A team file that is
// missing, cannot be opened (for reading and writing, unless `files` read only), is no regular
// file or has a name that is refused is an error of the league (TrappedFailure 53, 70, 75, 64),
// never skipped: a team left out would lose its week in silence. A file that two owners' names
// share is indexed once, under the first.
StarterIndex ReadStarterIndex(
    const Owners& owners, OpenTeamFiles& files,
    const std::function<void()>& before_each_place = [] {});
// The same, the files read for the index alone: for reading and writing, so that a league the
// update may not write is refused before anything is written (error 70), or for reading only by a
// reader of the league that never writes it.
StarterIndex ReadStarterIndex(
    const Owners& owners, IndexAccess access,
    const std::function<void()>& before_each_place = [] {});

// The index's entries by NFL team and name, for the section readers: the entries a player line
// names are found by a search in a sorted list, not by comparing the line's name with every
// entry, so a line costs the same however many players the league has. Refers to the names of
// `index`, which must outlive it and keep its entries (only their Updated flags may change).
class StarterLookup {
 public:
  explicit StarterLookup(const StarterIndex& index);
  // The positions in the index (from 0, ascending: index order) of the entries of NFL team
  // `team` whose PlayerName begins with `prefix`, into `found`.
  void Find(int team, std::string_view prefix, std::vector<std::size_t>& found) const;

 private:
  // An entry's team and name, beside its position, in one array: a search reads only these.
  // The name's first bytes as a number (see OrderedHead) decide most comparisons.
  struct Key {
    std::int16_t team;
    std::uint64_t head;
    std::string_view name;
    std::size_t position;
  };
  std::vector<Key> by_team_and_name_;  // sorted by (team, name)
  // Where each team's keys begin and end in by_team_and_name_, by team number from the lowest.
  std::int16_t lowest_team_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> team_keys_;
};

}  // namespace tabulon
