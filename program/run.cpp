// A run of Tabulon: its stages in order, from the title to the game offer (or the undo), and the
// one place a run's failures and ends are caught.
#include "program/run.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/program_start.hpp"
#include "platform/core/signals.hpp"
#include "program/error_trap.hpp"
#include "program/league_guard.hpp"
#include "program/title.hpp"
#include "program/undo.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"
#include "update/core/end_note.hpp"
#include "update/screens/update_run.hpp"

namespace tabulon {
namespace {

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
                       [&context](const TrappedFailure& failure) {
                         ShowErrorTrap(context, failure.Number(), failure.Name());
                       },
                       [&context](const std::string& line) { context.end_note = line; }};
  update.download_name = context.download_name;
  StatisticalUpdate(update, context.update);
}

// Asks "Run Benchboss?"; YES hands over to the game, NO ends the run.
std::string OfferGame(ProgramContext& context) {
  ClearScreen(context.console);
  std::string question = "Run Benchboss?";
  std::string second;
  if (Verify(context.console, context.styles, 12, 27, question, second, context.answer) !=
      Answer::kYes) {
    ExitProgram(0);
  }
  // The PC game ran from the current directory or from its disk in drive A:; the PATH is our
  // drive A:. The program must be there before the screen is given up.
  return FindProgram("bnb", context.update.GameDiskFlag != 0);
}

std::string RunStages(ProgramContext& context) {
  WindowDefaults(context.styles);
  LockLeagueEarly(context);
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

// The error trap: the window, a key, then the end. A failure inside it ends the run at once.
RunOutcome Trap(ProgramContext& context, const TrappedFailure& failure) {
  RunOutcome outcome{1, TrapLine(failure), ""};
  try {
    ShowErrorTrap(context, failure.Number(), failure.Name());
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
  TrappedFailure failure(0);
  try {
    return RunOutcome{0, "", WithErrorNumbers([&] { return stages(context); })};
  } catch (const TrappedFailure& trapped) {
    failure = trapped;
  } catch (const ProgramEnd& end) {
    if (end.clear_screen) ClearForEnd(context.console);
    context.console.Flush();
    return RunOutcome{end.status, end.why, ""};
  } catch (const WindowStop& stop) {
    return RunOutcome{1, stop.what(), ""};
  }
  return Trap(context, failure);
}

}  // namespace

std::string TeamFilesNote(const Owners& owners) {
  constexpr char kWhat[] = "can't find the team data files";
  constexpr char kOwnersFile[] = "owners.dta";
  if (owners.OwnerCount() > 0) return LookedForNote(kWhat, TeamFileName(owners.OwnerTeam(1)));
  std::string note = LookedForNote(kWhat, kOwnersFile);
  if (FileExists(LeagueFileName(kOwnersFile))) note += " (found, but it names no team)";
  return note;
}

std::string TrapLine(const TrappedFailure& failure) {
  const int number = failure.Number();
  std::string line = "tabulon: error " + std::to_string(number);
  if (!ErrorText(number).empty()) line += " (" + ErrorText(number) + ")";
  if (!failure.LookedIn().empty()) {
    line += ": " + failure.File() + ", looked for in " + failure.LookedIn();
  } else if (!failure.File().empty()) {
    // Only a leading "./" (the game's ./bnb) is dropped: a file's name is shown as it was made,
    // "../" and all, for a name made from a league file may be the fault itself.
    std::string_view file = failure.File();
    if (file.starts_with("./")) file.remove_prefix(2);
    line += ": " + AbsoluteName(std::string(file));
  }
  return line;
}

std::string EndReason(int status, const std::string& otherwise) {
  const std::string signal = EndingSignalText(status);
  if (!signal.empty()) return "tabulon: ended by " + signal;
  return otherwise;
}

RunOutcome RunTabulon(ProgramContext& context) {
  RunOutcome outcome = RunGuarded(context, RunStages);
  if (outcome.message.empty()) outcome.message = context.end_note;
  if (outcome.message.empty() && outcome.status != 0) {
    outcome.message =
        EndReason(outcome.status, "tabulon: ended with status " + std::to_string(outcome.status));
  }
  if (context.update.Result.applied) {
    outcome.applied = AppliedNote(context.update.Result);
    outcome.untouched = UntouchedNotes(context.update.Result);
  }
  return outcome;
}

RunOutcome RunUndo(ProgramContext& context) {
  RunOutcome outcome =
      RunGuarded(context, [](ProgramContext& undo) -> std::string { UndoLastUpdate(undo); });
  // An undo that ends otherwise than by the user's choice has undone nothing: its message said
  // why (no update to undo, a damaged backup).
  if (outcome.message.empty() && outcome.status != 0) {
    outcome.message =
        EndReason(outcome.status, "tabulon: nothing was undone; the league was left as it is");
  }
  return outcome;
}

}  // namespace tabulon
