// A run of Tabulon: its stages in order, from the title to the game offer (or the undo), and the
// one place a run's failures and ends are caught.
#include "program/run.hpp"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/program_start.hpp"
#include "program/error_trap.hpp"
#include "program/league_guard.hpp"
#include "program/title.hpp"
#include "program/undo.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/windows.hpp"
#include "update/end_note.hpp"
#include "update/update_run.hpp"

namespace tabulon {
namespace {

// Where the team files were looked for, for the line left on standard error: the owners file
// when it names no team, else owner 1's team file.
std::string TeamFilesNote(const Owners& owners) {
  constexpr char kWhat[] = "can't find the team data files";
  constexpr char kOwnersFile[] = "owners.dta";
  if (owners.OwnerCount() > 0) return LookedForNote(kWhat, TeamFileName(owners.OwnerTeam(1)));
  std::string note = LookedForNote(kWhat, kOwnersFile);
  if (FileExists(LeagueFileName(kOwnersFile))) note += " (found, but it names no team)";
  return note;
}

// Ends the run when owner 1's team file is not here: Tabulon was started in the wrong directory.
void CheckFirstTeamFile(ProgramContext& context) {
  if (TeamFileExists(TeamFileName(context.owners.OwnerTeam(1)))) return;
  context.end_note = TeamFilesNote(context.owners);
  OpenWindow(context.console, context.styles.MessageStyle, {.row = 14, .col = 25, .shadow = true},
             {"Can't find the team data files!", "Your logged drive must be the",
              "drive/directory containing the", "team data files."});
  throw ProgramEnd{1, false};
}

void RunStatisticalUpdate(ProgramContext& context) {
  UpdateContext update{context.console,
                       context.styles,
                       context.owners,
                       context.answer,
                       context.open_printer,
                       context.progress_position,
                       context.journal,
                       [&context](int number) { ShowErrorTrap(context, number); },
                       [&context](const std::string& line) { context.end_note = line; }};
  StatisticalUpdate(update, context.update);
}

// Asks "Run Benchboss?"; YES hands over to the game, NO ends the run.
std::string OfferGame(ProgramContext& context) {
  ClearScreen(context.console);
  std::string question = "Run Benchboss?";
  std::string second;
  Verify(context.console, context.styles, 12, 27, question, second, context.answer);
  if (context.answer != 1) ExitProgram(0);
  // The PC game ran from the current directory or from its disk in drive A:; the PATH is our
  // drive A:. The program must be there before the screen is given up.
  return FindProgram("bnb", context.update.GameDiskFlag != 0);
}

std::string RunStages(ProgramContext& context) {
  WindowDefaults(context.styles);
  ShowTitle(context);
  context.owners = ReadOwners();
  CheckFirstTeamFile(context);
  TakeLeague(context);
  RunStatisticalUpdate(context);
  return OfferGame(context);
}

void ClearForEnd(Console& console) {
  console.SetPages(0, 0);
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  console.ClearWorkPage();
  console.Flush();
}

// The line printed once the terminal is given back, so that what the window said, and the file
// it was about, can still be read and acted on.
std::string TrapLine(int number, const std::string& file) {
  std::string line = "tabulon: error " + std::to_string(number);
  if (!ErrorText(number).empty()) line += " (" + ErrorText(number) + ")";
  if (!file.empty()) line += ": " + std::filesystem::absolute(file).string();
  return line;
}

// The error trap: the window, a key, then the end. A failure inside it ends the run at once.
RunOutcome Trap(ProgramContext& context, int number, const std::string& file) {
  RunOutcome outcome{1, TrapLine(number, file), ""};
  try {
    ShowErrorTrap(context, number);
    context.console.Flush();
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  } catch (const std::exception&) {
  }
  return outcome;
}

// Runs `stages` with the error trap armed: failures end in the trap's window, the orderly ends,
// window stops and the game's start come back as the outcome.
RunOutcome RunGuarded(ProgramContext& context, std::string (*stages)(ProgramContext&)) {
  int failure = 0;
  std::string file;
  try {
    return RunOutcome{0, "", stages(context)};
  } catch (const TrappedFailure& trapped) {
    failure = trapped.Number();
    file = trapped.File();
  } catch (const std::bad_alloc&) {
    failure = kOutOfMemory;
  } catch (const std::out_of_range&) {
    failure = kIllegalArgument;
  } catch (const std::length_error&) {
    failure = kIllegalArgument;
  } catch (const ProgramEnd& end) {
    if (end.clear_screen) ClearForEnd(context.console);
    context.console.Flush();
    return RunOutcome{end.status, "", ""};
  } catch (const WindowStop& stop) {
    return RunOutcome{1, stop.what(), ""};
  }
  return Trap(context, failure, file);
}

}  // namespace

RunOutcome RunTabulon(ProgramContext& context) {
  RunOutcome outcome = RunGuarded(context, RunStages);
  if (outcome.message.empty()) outcome.message = context.end_note;
  return outcome;
}

RunOutcome RunUndo(ProgramContext& context) {
  RunOutcome outcome =
      RunGuarded(context, [](ProgramContext& undo) -> std::string { UndoLastUpdate(undo); });
  if (outcome.message.empty()) outcome.message = context.end_note;
  return outcome;
}

}  // namespace tabulon
