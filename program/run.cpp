// A run of Tabulon: the core's run with the screens' front end, each of its ends carried out on
// the screens, the game offer, and the one place a run's failures and ends are caught.
#include "program/run.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/program_start.hpp"
#include "platform/core/signals.hpp"
#include "platform/core/text.hpp"
#include "program/end_note.hpp"
#include "program/error_trap.hpp"
#include "program/title.hpp"
#include "screenkit/dialogs.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/windows.hpp"
#include "update/core/run_end.hpp"
#include "update/core/undo.hpp"
#include "update/core/update_run.hpp"
#include "update/screens/league_screens.hpp"
#include "update/screens/screens_front_end.hpp"
#include "update/screens/update_dialogue.hpp"

namespace tabulon {
namespace {

// What the screens' front end is given for the run.
UpdateContext ScreensContext(ProgramContext& context) {
  UpdateContext screens{context.console,
                        context.styles,
                        context.answer,
                        context.open_printer,
                        context.progress_position,
                        [&context](const TrappedFailure& failure) {
                          ShowErrorTrap(context, failure.Number(), failure.Name(), failure.Why());
                        }};
  screens.show_title = [&context] { ShowTitle(context); };
  screens.download_name = context.download_name;
  return screens;
}

void ClearForEnd(Console& console) {
  console.SetPages(0, 0);
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  console.ClearWorkPage();
  console.Flush();
}

// Ends the run with `status` and the line `why` for standard error: page 0 put back on display
// and cleared, unless the message on the screen is to stay.
RunOutcome Ended(ProgramContext& context, int status, std::string why = "", bool clear = true) {
  if (clear) ClearForEnd(context.console);
  context.console.Flush();
  return RunOutcome{status, std::move(why)};
}

// A message over the screen as it stands, waiting for a key.
void ShowMessage(ProgramContext& context, LineList lines) {
  OpenCenteredWindow(context.console, context.styles.MessageStyle, kMessageRow, std::move(lines));
}

LineList LeagueInUseLines(long holder) {
  const std::string who =
      holder > 0 ? "another Tabulon (process " + std::to_string(holder) + ")." : "another Tabulon.";
  return {"This league is being updated by", who, "Try again when it has finished."};
}

void ShowTeamFilesMissing(ProgramContext& context) {
  OpenWindow(context.console, context.styles.MessageStyle, {.row = 14, .col = 25, .shadow = true},
             {"Can't find the team data files!", "Your logged drive must be the",
              "drive/directory containing the", "team data files."});
}

void ShowFirstTeamMissing(ProgramContext& context) {
  context.console.Beep();
  OpenWindow(context.console, context.styles.MessageStyle, {.row = 10, .col = 20, .shadow = true},
             {"Can't Find Atlanta Falcons"});
}

// Asks "Run Benchboss?", from the answer the update's last question left; YES hands over to the
// game, NO ends the run.
RunOutcome OfferGame(ProgramContext& context, std::int16_t game_disk_flag) {
  ClearScreen(context.console);
  context.answer = Ask(context.console, context.styles, {12, 27, "Run Benchboss?"}, context.answer);
  if (context.answer != Answer::kYes) return Ended(context, 0);
  // The PC game ran from the current directory or from its disk in drive A:; the PATH is our
  // drive A:. The program must be there, and safe to run, before the screen is given up.
  RunOutcome outcome;
  outcome.game = std::make_shared<const ProgramFile>(
      OpenProgramToRun(FindProgram("bnb", game_disk_flag != 0)));
  return outcome;
}

// How each end of a run is carried out on the screens: its message, if it has one, then its
// status and its line for standard error. A line that says where a file was looked for stands
// from before its message, however the message is left.
RunOutcome CarryOut(ProgramContext& context, const RunEnd& end) {
  const std::string note = EndNote(end);
  return std::visit(
      Overloaded{
          [&](const ends::Completed& done) { return OfferGame(context, done.game_disk_flag); },
          [&](const ends::LeagueInUse& in_use) {
            ShowMessage(context, LeagueInUseLines(in_use.holder));
            return Ended(context, 1, note);
          },
          [&](const ends::NoTeamFiles&) {
            context.end_note = note;
            ShowTeamFilesMissing(context);
            return Ended(context, 1, "", false);  // the message stays on the title's screen
          },
          [&](const ends::HalfWrittenLeague&) { return Ended(context, 1, note); },
          // Giving up on the file's name is the user's choice.
          [&](const ends::DownloadNotFound&) { return Ended(context, 0, note); },
          [&](const ends::Refused& refused) {
            ShowRefusal(context.console, context.styles, refused.refusal);
            return Ended(context, 1, note);
          },
          [&](const ends::NoFirstTeam&) {
            context.end_note = note;
            ShowFirstTeamMissing(context);
            return Ended(context, 1);
          },
          // The screens ask for the week until it is given, and after a NO for another file:
          // these ends are the run without a screen's, said as it says them.
          [&](const ends::NoWeekOfPlay&) { return Ended(context, 1, note); },
          [&](const ends::Declined&) { return Ended(context, 1, note); },
          [&](const ends::NothingToUndo&) {
            ShowMessage(context, {"There is no update to undo."});
            return Ended(context, 1);
          },
          [&](const ends::UndoDeclined&) { return Ended(context, 0); },
          [&](const ends::Undone& undone) {
            ShowMessage(context, {WhatIsUndone(undone.entry, "Week") + " has been undone.",
                                  "The league is as it was before it."});
            return Ended(context, 0, note);
          },
          [&](const ends::UndoBackupDamaged& damaged) {
            ShowMessage(context,
                        {"The backup of week " + ShownWeek(damaged.damaged.week) + " is damaged,",
                         "so it cannot be undone.", "The league was left as it is."});
            return Ended(context, 1, note);
          },
      },
      end);
}

RunOutcome UpdateStages(ProgramContext& context) {
  WindowDefaults(context.styles);
  UpdateContext screens = ScreensContext(context);
  ScreensFrontEnd front(screens, context.update);
  UpdateRun run{context.journal, context.owners, context.update};
  return CarryOut(context, RunUpdate(front, run));
}

RunOutcome UndoStages(ProgramContext& context) {
  WindowDefaults(context.styles);
  UpdateContext screens = ScreensContext(context);
  ScreensFrontEnd front(screens, context.update);
  return CarryOut(context, UndoLastEntry(front, context.journal));
}

// The error trap: the window, a key, then the end. A failure inside it ends the run at once.
RunOutcome Trap(ProgramContext& context, const TrappedFailure& failure) {
  RunOutcome outcome{1, TrapLine(failure)};
  try {
    ShowErrorTrap(context, failure.Number(), failure.Name(), failure.Why());
    context.console.Flush();
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  } catch (const std::exception&) {
  }
  return outcome;
}

// Runs `stages` with the error trap armed: failures end in the trap's window, Ctrl+C and the
// signals with the screen cleared, a window stop with its message.
RunOutcome RunGuarded(ProgramContext& context, RunOutcome (*stages)(ProgramContext&)) {
  TrappedFailure failure(0);
  try {
    return WithErrorNumbers([&] { return stages(context); });
  } catch (const TrappedFailure& trapped) {
    failure = trapped;
  } catch (const ProgramEnd& end) {
    return Ended(context, end.status);
  } catch (const WindowStop& stop) {
    return RunOutcome{1, stop.what()};
  }
  return Trap(context, failure);
}

}  // namespace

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
  if (!failure.Why().empty()) line += " (" + failure.Why() + ")";
  return line;
}

std::string EndReason(int status, const std::string& otherwise) {
  const std::string signal = EndingSignalText(status);
  if (!signal.empty()) return "tabulon: ended by " + signal;
  return otherwise;
}

RunOutcome RunTabulon(ProgramContext& context) {
  RunOutcome outcome = RunGuarded(context, UpdateStages);
  if (outcome.message.empty()) outcome.message = context.end_note;
  if (outcome.message.empty() && outcome.status != 0) {
    outcome.message =
        EndReason(outcome.status, "tabulon: ended with status " + std::to_string(outcome.status));
  }
  if (context.update.Result.applied) {
    outcome.applied = AppliedNote(context.update.Result);
    outcome.untouched = UntouchedNotes(context.update.Result);
    if (std::optional<std::string> note = LongLinesNote(context.update.Result)) {
      outcome.warnings.push_back(*note);
    }
  }
  return outcome;
}

RunOutcome RunUndo(ProgramContext& context) {
  RunOutcome outcome = RunGuarded(context, UndoStages);
  // An undo that ends otherwise than by the user's choice has undone nothing: its message said
  // why (no update to undo, a damaged backup).
  if (outcome.message.empty() && outcome.status != 0) {
    outcome.message =
        EndReason(outcome.status, "tabulon: nothing was undone; the league was left as it is");
  }
  return outcome;
}

}  // namespace tabulon
