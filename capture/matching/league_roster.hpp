// The league's rostered players, read exactly as Tabulon's update reads them: its owners list,
// its starter index (the same entries, under the same LAST,FIRST keys) and each entry's record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/reading/figures.hpp"
#include "league/records.hpp"
#include "update/core/league_history.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon::capture {

struct RosterPlayer {
  StarterEntry entry;      // as the update's starter index holds it
  PlayerRecord record;     // the entry's record: natural name, slot, stored season figures
  std::string owner_team;  // the league team, as owners.dta names it (code page 437)
};

struct League {
  std::vector<RosterPlayer> roster;
  float stored_week = 0;  // config.dta's week of play: the last week the league was brought to
};

// Reads the league in directory `dir`, which must hold owners.dta, opening every file for
// reading only: a league its user may not write is read all the same. The working directory is
// the same afterwards. Throws CaptureError when the league cannot be read, naming the file and
// the Tabulon error, or what the file is when it is not a regular one (a FIFO, a device, a
// directory), which is never waited on.
League ReadLeague(const std::string& dir);

// The season totals a record holds, as the download file's statistics.
Figures StoredSeason(const PlayerRecord& record);

// The league's index as the update builds it: the roster's entries, in its order.
StarterIndex IndexOf(const League& league);

// Throws CaptureError when the league's journal (in `dir`) holds an update that did not finish,
// or one it cannot read: the league is then half-written until Tabulon puts it back, and no
// figure of it can be trusted. The journal is only read, never locked or recovered.
void RefuseUnfinishedUpdate(const std::string& dir);

// Throws CaptureError when another program (Tabulon) holds the league's lock in `dir`: its files
// may be half-written this very moment. The lock is only looked at, never taken.
void RefuseLeagueInUse(const std::string& dir);

// What the league took week by week, from its journal in `dir`, for `season`.
struct HistoryRead {
  std::optional<LeagueHistory> history;   // none when the journal cannot be read
  std::optional<std::string> unreadable;  // why, then
};
HistoryRead ReadHistory(const std::string& dir, const League& league, int season);

// True when `dir` holds a league, that is an owners.dta in any letter case, of any kind: a FIFO
// of the name is a league that cannot be read, not the absence of one.
bool HoldsLeague(const std::string& dir);

}  // namespace tabulon::capture
