// The problem players report on screen, on the printer and on disk.
#include "update/screens/problem_report.hpp"

#include <memory>
#include <optional>

#include "platform/core/errors.hpp"
#include "platform/core/text.hpp"
#include "platform/core/text_files.hpp"
#include "screenkit/dialogs.hpp"
#include "screenkit/screen_services.hpp"
#include "update/core/problem_list.hpp"

namespace tabulon {
namespace {

constexpr int kBoxWidth = 59;
// Where the report goes: the menu's two lines, or none after Esc.
enum class ReportTarget { kNone, kPrinter, kDisk };
constexpr MenuItem<ReportTarget> kTargets[] = {
    {"PRINT TO PRINTER", ReportTarget::kPrinter},
    {"PRINT TO DISK", ReportTarget::kDisk},
};

void ShowExplanation(Console& console) {
  ClearScreen(console);
  DrawBox(console, 7, 10, 15, 70);
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {8, "You may have players whose files were not"},
      {9, "updated due to spelling errors or the fact"},
      {10, "that they just didn't have any stats."},
      {12, "You may print a report of these players to"},
      {13, "either your printer or a disk file for later"},
      {14, "viewing and correction of player files"},
  };
  for (const auto& line : lines) {
    console.Locate(line.row, 11);
    console.Print(Centered(line.text, kBoxWidth));
  }
}

ReportTarget AskWhereToPrint(UpdateContext& ctx) {
  const std::optional<MenuItem<ReportTarget>> chosen = ChooseFromMenu<ReportTarget>(
      ctx.console, ctx.styles.MenuStyle, {.row = 15, .col = 36, .shadow = false}, kTargets);
  return chosen ? chosen->value : ReportTarget::kNone;
}

void ShowSavingMessage(UpdateContext& ctx) {
  OpenWindow(ctx.console, ctx.styles.MessageStyle, {.row = 19, .col = 38, .shadow = true},
             {"SAVING PROBLEM.PRN IN DATA DIRECTORY", ""}, "", " PRESS ANY KEY ");
}

// The saving message's window without its wait: shown while the printer takes the report and
// the job is watched (up to about two seconds), so the screen never looks frozen.
void ShowPrintingMessage(UpdateContext& ctx) {
  WindowSpec message = ctx.styles.MessageStyle;
  message.Kind = WindowKind::kDisplay;  // display only: the job's end, not a key, takes it away
  OpenWindow(ctx.console, message, {.row = 19, .col = 38, .shadow = true},
             {"PRINTING PROBLEM PLAYERS REPORT", ""});
  ctx.console.Flush();
}

void SaveReport(UpdateContext& ctx, const ProblemReport& report) {
  // Opened before the message, so a file that cannot be created is reported before the user is
  // told it is being saved.
  TextWriter file(kProblemReportFile);
  ShowSavingMessage(ctx);
  for (const std::string& line : report.Lines(ctx.today())) file.WriteLine(line);
  file.Close();
}

void PrintReport(UpdateContext& ctx, const ProblemReport& report) {
  std::string text;
  for (const std::string& line : report.Lines(ctx.today())) {
    text += line;
    text += "\r\n";
  }
  const std::unique_ptr<Printer> printer = ctx.open_printer();
  if (!printer) throw TrappedFailure(kDeviceUnavailable);
  ShowPrintingMessage(ctx);
  try {
    printer->Print(text);
  } catch (...) {
    CloseWindow(ctx.console);
    throw;
  }
  CloseWindow(ctx.console);
}

// Writes the report to `target`, the printer or the disk; returns where it went, as the run's
// last line names it.
std::string WriteReport(UpdateContext& ctx, const ProblemReport& report, ReportTarget target) {
  if (target == ReportTarget::kDisk) {
    SaveReport(ctx, report);
    return kProblemReportFile;
  }
  PrintReport(ctx, report);
  return "the printed report";
}

}  // namespace

void ProblemPlayersReport(UpdateContext& ctx, const ProblemReport& report, UpdateResult& result) {
  // A report that cannot be printed or saved after a completed update must not cost the update
  // or the report: the error is shown, and the choice comes back for the disk, another try, or
  // none.
  for (;;) {
    ShowExplanation(ctx.console);
    const ReportTarget target = AskWhereToPrint(ctx);
    if (target == ReportTarget::kNone) return;
    try {
      result.listed_in = WriteReport(ctx, report, target);
      return;
    } catch (const TrappedFailure& failure) {
      result.report_failure = FailureText(failure);
      ctx.show_failure(failure);
    }
  }
}

}  // namespace tabulon
