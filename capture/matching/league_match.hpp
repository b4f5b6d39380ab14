// Finding the league's rostered players among the players of the statistics files, and the
// download lines that bring each one found up to date under the key the update looks for.
//
// Silence is preferred to a wrong figure: a rostered player gets a line only through his link
// in the player register (or a --confirm), or through a name that fits exactly one player of
// his own NFL team whose position his roster slot allows. A player found only on another NFL
// team, or only by a loose rule that fits several, is left for the commissioner to confirm; so
// is one whose figures the league holds are not the sums of the player found. Two rostered
// players of one NFL team whom the update cannot tell apart get no line at all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "capture/matching/download_lines.hpp"
#include "capture/matching/franchises.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/matching/player_register.hpp"
#include "capture/matching/reconciliation.hpp"
#include "capture/reading/season_totals.hpp"

namespace tabulon::capture {

enum class Problem {
  kNotFound,    // a starter no player of the file fits; the closest of his NFL team are listed
  kToConfirm,   // not written until confirmed; the players that may be him are listed
  kNotWritten,  // no line can be written for him as things stand (see Why)
  kOtherTeam,   // written through his link, but the file has that player on other teams only
  kOtherName,   // written through his link, whose display name the files no longer give him
  kRowsByName,  // written through his link, with rows the files give without a player_id,
                // found by his name on his NFL team (candidates: that player of the file)
};

enum class Why {
  kNone,
  // kToConfirm
  kOnlyOnOtherTeams,  // players of his name play only for other NFL teams
  kSeveral,           // a loose rule fits several players of his NFL team
  kLinkedToOther,     // the one player who may be him is linked to another rostered player
                      // (other), by the register or a --confirm
  kFitsAnother,       // the one player who fits him fits another rostered player too (other)
  kTeamChanged,       // his register line is for another NFL team, whose player the file
                      // does not have on his new one
  kLinkPosition,      // his register line names a player (linked) his roster slot cannot hold
  kLinkTeam,          // his register line, made by a name rule, names a player (linked) of
                      // other NFL teams only
  kDisagrees,         // the one player who fits him is not the player whose figures the league
                      // holds for him (evidence)
  // kNotWritten
  kNoRows,           // his link's player has no rows in the weeks summed
  kSameLink,         // he and another rostered player (other) are linked to one player
  kCannotTellApart,  // the update would give his line to another rostered player of his NFL
                     // team too (other), or give him that player's: the same key, or a key
                     // that begins with the other's line name
  kUnwritable,       // his key cannot be written as a player's line (see IsReadableLineName)
  kRowsWithoutId,    // the files have rows without a player_id that several of his name's
                     // players of his NFL team could be (candidates)
};

struct Finding {
  Problem problem = Problem::kNotFound;
  Why why = Why::kNone;
  std::size_t player = 0;               // place in the roster
  std::vector<std::size_t> candidates;  // places in totals.players
  std::size_t other = 0;                // place in the roster of the other player named
  std::string player_id;                // kNoRows: the player his link names
  std::size_t linked = 0;               // kLinkPosition, kLinkTeam: place in totals.players
  std::string display_name;             // kOtherName: as his register line gives it
  std::vector<Disagreement> evidence;   // kDisagrees: the league's figures and the files'
};

// The rostered player a line was written for, and the player of the file it carries.
struct WrittenLine {
  std::vector<std::size_t> members;  // places in the roster (one)
  std::size_t candidate = 0;         // place in totals.players
  // The players of the file whose rows the line sums: the candidate, then his rows without a
  // player_id (kRowsByName), if any.
  std::vector<std::size_t> sources;
  DownloadLine line;
};

// A change the run makes to the register, for the report.
struct RegisterNote {
  enum Kind { kAdded, kConfirmed, kTeamFollowed, kGaveWay, kDropped };
  Kind kind = kAdded;
  Link link;          // as the register holds it after the run (kDropped: before)
  int from_team = 0;  // kTeamFollowed: the NFL team the line was for
};

struct LeagueMatch {
  TeamLines lines;
  std::vector<Finding> findings;  // in roster order
  std::vector<WrittenLine> written;
  int starters = 0;
  int starters_found = 0;   // starters whose record a line of the download will update
  int to_confirm = 0;       // rostered players left to confirm, starters and bench
  int checked = 0;          // players found whose figures the league's were compared with
  int no_history = 0;       // players found of whom the league holds no figures to compare
  std::vector<Link> links;  // the register after the run
  std::vector<RegisterNote> register_notes;
  bool register_changed = false;
};

// A --confirm option, resolved against the league: the rostered players it names.
struct Confirmed {
  std::vector<std::size_t> players;  // places in the roster: one player, or several the update
                                     // cannot tell apart (one NFL team, one key)
  std::string player_id;
  std::string option;
};

// Finds the rostered players each option names, before the statistics are read. Throws
// CaptureError for an option that names none, or players of several NFL teams without saying
// which (the message gives the forms that do), a player the update cannot tell from another of
// his NFL team, or a player two options name with different ids.
std::vector<Confirmed> ResolveConfirmations(const std::vector<Confirmation>& confirmations,
                                            const std::vector<RosterPlayer>& roster);

// The --confirm option that links rostered player `player` to the file's player `player_id`,
// as the commissioner types it: with the NFL team only where his key alone names players of
// several NFL teams. UTF-8, quoted for a shell.
std::string ConfirmOption(std::size_t player, const std::vector<RosterPlayer>& roster,
                          const std::string& player_id);

// For each rostered player, in order: his --confirm, his register link (or the link of his name
// for another NFL team when the file has that player on his new team), then the name rules on
// his NFL team (exact name, suffix included; the folded name; first and last name; a name cut
// at the record's 20 characters; for a short name only, initial and last name), with players
// his roster slot rules out by position left aside. A register link is checked as a name rule's
// match is: a player his slot cannot hold, or of another NFL team where the link was only
// matched, is not used. Rostered players of one NFL team the update cannot tell apart get no
// line. A player found whose sums through `figures.week` differ from the league's figures is
// left to confirm, unless his link or a --confirm names him (the same player, with earlier
// weeks corrected). Links made (matched, confirmed) are added to the register; a line whose
// record is gone is dropped and never used on another player.
LeagueMatch MatchLeague(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                        const Franchises& franchises, const std::vector<Link>& links,
                        const std::vector<Confirmed>& confirmed, const LeagueFigures& figures = {});

// The rostered players of `player`'s NFL team whom the update cannot tell from him: of the same
// key, or of a key his line's name begins (so his line would update them too), or whose line's
// name begins his key.
std::vector<std::size_t> CannotTellApart(std::size_t player,
                                         const std::vector<RosterPlayer>& roster);

}  // namespace tabulon::capture
