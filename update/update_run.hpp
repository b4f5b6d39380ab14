// The weekly statistical update: what the program hands it, the state it keeps for the run, and
// the one entry point that runs the whole update from the file prompt to the report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/console.hpp"
#include "platform/printer.hpp"
#include "screenkit/windows.hpp"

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

inline constexpr int kNoPauses = 1;
inline constexpr int kPauseEachPlayer = 2;
inline constexpr int kPauseEachTeam = 3;

// What the program supplies for the run.
struct UpdateContext {
  Console& console;
  WindowStyles& styles;
  const Owners& owners;
  int& answer;  // the yes/no answer every question of the run shares
  // Opens the printer; called only when the user chooses to print the report.
  std::function<std::unique_ptr<Printer>()> open_printer;
  // A position 1 to 5 for the progress marker, each equally likely.
  std::function<int()> progress_position;
  // The league's journal, locked for the run: what makes the update all or nothing.
  LeagueJournal& journal;
  // Shows the error window for a failure the update answers itself (a printer that fails), and
  // waits for a key.
  std::function<void(int error_number)> show_failure;
  // Leaves the one plain line (update/end_note.hpp) printed on standard error once the terminal
  // is given back, when the update ends the program with a message of its own.
  std::function<void(const std::string& line)> leave_note = [](const std::string&) {};
};

// The state the update keeps while it runs; the program reads GameDiskFlag afterwards.
struct RunState {
  int PauseMode = kNoPauses;
  int CurrentTeam = 0;
  int DisplayCount = 0;  // players shown so far; drives the alternating colours
  StarterIndex index;
  // The team files the scan writes, open from their first record to the scan's end.
  OpenTeamFiles team_files;
  std::int16_t GameDiskFlag = 0;  // from config.dta, for the game offer
};

// A uniform choice of 1 to 5 from a seeded generator, for UpdateContext::progress_position.
std::function<int()> ProgressPositions(std::uint32_t seed);

// Runs one update: the download file and week prompts, the check against the updates the league
// already had, the week stored, the starter index, the pause mode, the scan of the download file
// and the problem players report. Ends the program by throwing ProgramEnd when the user gives up
// on the file name (status 0) or when the download file has no Atlanta Falcons block near its
// start (status 1); failures throw TrappedFailure. Giving up on the file name leaves a note.
//
// All or nothing: the league files are journalled before the first byte of them changes, and
// however the update is left before it completes (a failure, the Falcons missing, Ctrl+C, a
// signal) the league is put back as it was before the exception goes on. Once the scan has
// ended and the league files are on the disk the update is complete and stands, whatever
// happens to the report.
void StatisticalUpdate(UpdateContext& ctx, RunState& state);

}  // namespace tabulon
