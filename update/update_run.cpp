// The update run: the prompts for the download file, the week of play and the pause mode, the
// check against earlier updates, then the journal, the index, the scan and the report in their
// fixed order.
#include "update/update_run.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <random>

#include "platform/download_name.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "platform/text.hpp"
#include "update/end_note.hpp"
#include "update/problem_report.hpp"
#include "update/scan_loop.hpp"
#include "update/starter_index.hpp"

namespace tabulon {
namespace {

constexpr int kBoxInside = 59;
constexpr int kWindowLineWidth = 40;
constexpr int kFileFieldWidth = 50;
constexpr int kWeekFieldWidth = 2;

constexpr const char* kPauseItems[] = {
    "NO PAUSES",
    "PAUSE AFTER EACH PLAYER",
    "PAUSE AFTER EACH NFL TEAM",
};

void PrintInBox(Console& console, int row, const char* text) {
  console.Locate(row, 11);
  console.Print(Centered(text, kBoxInside));
}

bool AskYesNo(UpdateContext& ctx, int row, int col, std::string line1, std::string line2) {
  Verify(ctx.console, ctx.styles, row, col, line1, line2, ctx.answer);
  return ctx.answer == 1;
}

// The download file's name as the user types it, into `name`, starting from what it holds; a
// rejected name is offered again as typed. Returns the file to open: "~/" is the home directory,
// and a name not found as typed is found whatever its letter case, as league files are.
std::string AskDownloadFile(UpdateContext& ctx, std::string& name) {
  for (;;) {
    ClearScreen(ctx.console);
    DrawBox(ctx.console, 9, 10, 15, 70);
    PrintInBox(ctx.console, 10, "Input the Name and Location of this week's");
    PrintInBox(ctx.console, 11, "USA TODAY SPORTS CENTER download file");
    PrintInBox(ctx.console, 13, "example: C:\\USA\\WEEK1.CAP");
    // The field's 50 cells scroll over a longer name, up to the longest path.
    name = EditField(ctx.console, name, 12, 15, kFileFieldWidth, kLongestDownloadName);
    std::string file = DownloadFileName(name);
    if (FileExists(file)) return file;
    ctx.answer = 1;
    if (!AskYesNo(ctx, 16, 27, "Can't Find This File", "Try Another File Name?")) {
      ctx.leave_note(LookedForNote("can't find the download file", file));
      throw ProgramEnd{0, true};
    }
  }
}

// A week as the screens show it.
std::string ShownWeek(float week) { return Trim(FormatSingle(week)); }

// The stored week plus one, as the week field offers it; a stored week that is no number at all
// offers week 1.
std::string OfferedWeek(float stored_week) {
  if (!std::isfinite(stored_week)) return "1";
  return ShownWeek(stored_week + 1.0f);
}

// True for a week of play: a whole number of the season's weeks, blanks around it aside.
bool IsWeekOfPlay(const std::string& text) {
  const std::string week = Trim(text);
  if (week.empty() || week.find_first_not_of("0123456789") != std::string::npos) return false;
  const float value = NumericValue(week);
  return value >= kFirstWeekOfPlay && value <= kLastWeekOfPlay;
}

// Asks for the week of play until the user confirms it. Anything but a week of the season
// sounds the error tune and is edited again before the question, so a slip of the finger can
// never store week 0 or week 99. It is stored only once the league has been journalled.
float AskWeekOfPlay(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  std::string week = OfferedWeek(ConfigFile().Read().WeekOfPlay);
  do {
    // Drawn again after a NO over the screen as it stands, in the colours the question left.
    DrawBox(ctx.console, 9, 10, 12, 70);
    PrintInBox(ctx.console, 10, "Input the week of play");
    week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
    while (!IsWeekOfPlay(week)) {
      PlayTune(ctx.console, kErrorTune);
      week = EditField(ctx.console, week, 11, 39, kWeekFieldWidth);
    }
    week = Trim(week);
  } while (!AskYesNo(ctx, 14, 27, "Week " + week, "Correct?"));
  return NumericValue(week);
}

void StoreWeek(RunState& state, float week) {
  ConfigFile config;
  ConfigRecord record = config.Read();
  state.GameDiskFlag = record.GameDiskFlag;
  record.WeekOfPlay = week;
  config.Write(record);
}

// What the user chose to apply: the file and its week, the earlier update it takes the place of
// (a correction), and the updates of later weeks to apply again after it (a late correction).
struct UpdatePlan {
  DownloadFile download;
  std::string typed_name;  // the download file's name as typed, for the error window
  float week = 0;
  std::optional<JournalEntry> replaces;
  std::vector<JournalEntry> reapplied;  // oldest first
};

// Asks whether to apply a file again; NO is offered first, since a capture chosen twice by
// mistake is what this question is for.
bool AskApplyAgain(UpdateContext& ctx, const std::string& line1, const std::string& line2) {
  ctx.answer = 2;
  return AskYesNo(ctx, 14, 27, line1, line2);
}

// "week 6", "weeks 6 and 7", "weeks 6 to 9".
std::string WeeksText(const std::vector<JournalEntry>& updates) {
  const std::string first = ShownWeek(updates.front().week);
  const std::string last = ShownWeek(updates.back().week);
  if (updates.size() == 1) return "week " + first;
  return "weeks " + first + (updates.size() == 2 ? " and " : " to ") + last;
}

// A file for a week older than the league's last update (a correction that came late): the
// league goes back to before that week's update, takes the file for it, and the updates of the
// later weeks are applied again from their files as the journal kept them. NO first.
std::optional<UpdatePlan> AskLateCorrection(UpdateContext& ctx, UpdatePlan plan,
                                            const std::vector<JournalEntry>& standing) {
  std::size_t later = standing.size();
  while (later > 0 && standing[later - 1].week > plan.week) --later;
  plan.reapplied.assign(standing.begin() + static_cast<std::ptrdiff_t>(later), standing.end());
  if (later > 0 && standing[later - 1].week == plan.week) plan.replaces = standing[later - 1];
  if (!AskApplyAgain(ctx,
                     "Week " + ShownWeek(plan.week) + " is older than the league's week " +
                         ShownWeek(standing.back().week),
                     "Apply it and re-apply " + WeeksText(plan.reapplied) + "?")) {
    return std::nullopt;
  }
  return plan;
}

// Checks the chosen file and week against the updates that stand, before anything is written:
// the week of the last update, or its very file, replaces that update when the user says YES
// (a stat correction), keeping that update's week; an older week is a late correction; the file
// of an older update is applied as a new one when the user says YES. NO gives nothing, and the
// file prompt comes back.
std::optional<UpdatePlan> CheckEarlierUpdates(UpdateContext& ctx, UpdatePlan plan) {
  const std::vector<JournalEntry> standing = ctx.journal.StandingUpdates();
  if (standing.empty()) return plan;
  const JournalEntry& last = standing.back();
  if (plan.week < last.week) return AskLateCorrection(ctx, std::move(plan), standing);
  const bool same_week = plan.week == last.week;
  if (same_week || plan.download.digest == last.download.digest) {
    const std::string week = ShownWeek(last.week);
    const bool yes = same_week ? AskApplyAgain(ctx, "Week " + week + " was already applied",
                                               "Apply this file in its place?")
                               : AskApplyAgain(ctx, "Already applied for week " + week,
                                               "Apply it as week " + week + " again?");
    if (!yes) return std::nullopt;
    plan.replaces = last;
    plan.week = last.week;
    return plan;
  }
  for (auto earlier = standing.rbegin() + 1; earlier != standing.rend(); ++earlier) {
    if (earlier->download.digest != plan.download.digest) continue;
    if (!AskApplyAgain(ctx, "Already applied for week " + ShownWeek(earlier->week),
                       "Apply it anyway?")) {
      return std::nullopt;
    }
    break;
  }
  return plan;
}

// Runs `read` on the download file `file`; a failure of that file names it as the user typed
// it, `typed`.
template <typename Read>
auto OnDownloadFile(const std::string& file, const std::string& typed, Read&& read) {
  try {
    return read();
  } catch (const TrappedFailure& failure) {
    if (failure.File() != file) throw;
    throw failure.KnownAs(typed);
  }
}

UpdatePlan ChooseUpdate(UpdateContext& ctx) {
  std::string name = ctx.download_name;
  for (;;) {
    const std::string file = AskDownloadFile(ctx, name);
    UpdatePlan plan;
    plan.week = AskWeekOfPlay(ctx);
    plan.typed_name = name;
    plan.download.name = file;
    plan.download.digest = OnDownloadFile(file, name, [&] { return DigestOfFile(file); });
    if (std::optional<UpdatePlan> checked = CheckEarlierUpdates(ctx, std::move(plan))) {
      return *checked;
    }
  }
}

// Opens the run's journal entries, the first one begun and the others joining it, so that they
// complete, or are put back, together.
class RunEntries {
 public:
  explicit RunEntries(LeagueJournal& journal) : journal_(journal) {}
  void Open(const EntryPlan& plan, int download_fd = -1) {
    if (begun_) {
      journal_.Join(plan, download_fd);
    } else {
      journal_.Begin(plan, download_fd);
    }
    begun_ = true;
  }

 private:
  LeagueJournal& journal_;
  bool begun_ = false;
};

void ShowProcessingWindow(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  OpenWindow(ctx.console, ctx.styles.NoticeStyle, {.row = 10, .col = 20, .shadow = true},
             {Centered("Processing Player Files", kWindowLineWidth),
              Centered("Please Stand By", kWindowLineWidth), ""});
}

int AskPauseMode(UpdateContext& ctx) {
  for (;;) {
    OpenWindow(ctx.console, ctx.styles.MenuStyle, {.row = 16, .col = 48, .shadow = true},
               LineList(std::begin(kPauseItems), std::end(kPauseItems)));
    const int choice = ctx.styles.MenuStyle.Result;
    if (choice >= 1 && choice <= static_cast<int>(std::size(kPauseItems))) {
      ctx.answer = 1;
      if (AskYesNo(ctx, 16, 27, std::string(kPauseItems[choice - 1]) + "?", "")) return choice;
    }
    // After a NO or Esc the menu is shown again; its window goes first, so however often the
    // user changes their mind the windows never pile up beyond the screen pages.
    CloseWindow(ctx.console);
  }
}

// The update to be replaced cannot be taken out, for its backup cannot be trusted.
void ShowUnreplaceable(UpdateContext& ctx, float week) {
  OpenCenteredWindow(ctx.console, ctx.styles.MessageStyle, 10,
                     {"The backup of week " + ShownWeek(week) + " is damaged,",
                      "so that update cannot be replaced.", "The league was left as it is."});
}

// Closes the scan's team files however the scan ends.
struct ClosingTeamFiles {
  OpenTeamFiles& files;
  ~ClosingTeamFiles() { files.CloseAll(); }
};

// Reads the download file as the journal kept it in the entry just opened: the bytes a later
// correction applies again are the very bytes read now. `typed` is its name as the user typed it.
void ScanDownloadFile(UpdateContext& ctx, RunState& state, const std::string& name,
                      const std::string& typed) {
  const ClosingTeamFiles closing{state.team_files};
  OnDownloadFile(name, typed, [&] {
    DownloadStream download(name, ctx.journal.OpenKeptDownload());
    FindFirstTeam(ctx, state, download);
    ScanDownload(ctx, state, download);
    download.Close();
  });
}

// The league files a week's update may write, and those it puts back to take `replaces` out.
std::vector<std::string> FilesOfWeek(UpdateContext& ctx,
                                     const std::optional<JournalEntry>& replaces) {
  std::vector<std::string> files = LeagueFilesToJournal(ctx.owners);
  if (replaces) {
    for (const std::string& name : ctx.journal.FilesBefore(*replaces)) files.push_back(name);
  }
  return files;
}

// One week to apply: its journal entry, the update it takes the place of, the download file it
// is read from (open, to be kept in the entry), and that file's name as the user typed it.
struct WeekToApply {
  EntryPlan entry;
  std::optional<JournalEntry> replaces;
  int download_fd = -1;
  std::string typed;
  bool ask_pause = false;  // the pause mode is asked for the first week of a run only
};

// Applies one week: journalled first, the update it replaces taken out (so the weekly figures
// are reckoned against the season totals the league held before it), the week stored, then the
// index and the scan.
void ApplyWeek(UpdateContext& ctx, RunState& state, RunEntries& entries, const WeekToApply& week) {
  entries.Open(week.entry, week.download_fd);
  if (week.replaces) ctx.journal.RestoreBefore(*week.replaces);
  StoreWeek(state, week.entry.week);
  ShowProcessingWindow(ctx);
  BuildStarterIndex(ctx, state.index);
  if (week.ask_pause) state.PauseMode = AskPauseMode(ctx);
  ScanDownloadFile(ctx, state, week.entry.download.name, week.typed);
}

// The whole plan, in the journal's order: the later weeks taken out, latest first; the week
// chosen applied; the later weeks applied again from their kept files. The report, and what the
// run says it applied, are of the file the user chose.
void ApplyPlan(UpdateContext& ctx, RunState& state, const UpdatePlan& plan) {
  RunEntries entries(ctx.journal);
  for (auto later = plan.reapplied.rbegin(); later != plan.reapplied.rend(); ++later) {
    entries.Open(EntryPlan{EntryKind::kUndo, later->week, later->download, later->id,
                           ctx.journal.FilesBefore(*later)});
    ctx.journal.RestoreBefore(*later);
  }
  const UniqueFd chosen = OnDownloadFile(plan.download.name, plan.typed_name, [&] {
    return UniqueFd(OpenRegularFile(plan.download.name, O_RDONLY));
  });
  ApplyWeek(ctx, state, entries,
            WeekToApply{
                EntryPlan{EntryKind::kUpdate, plan.week, plan.download,
                          plan.replaces ? plan.replaces->id : "", FilesOfWeek(ctx, plan.replaces)},
                plan.replaces, chosen.Get(), plan.typed_name, true});
  const StarterIndex reported = state.index;
  for (const JournalEntry& later : plan.reapplied) {
    const UniqueFd kept = ctx.journal.OpenKeptDownload(later);
    ApplyWeek(ctx, state, entries,
              WeekToApply{EntryPlan{EntryKind::kUpdate, later.week, later.download, "",
                                    FilesOfWeek(ctx, std::nullopt)},
                          std::nullopt, kept.Get(), later.download.name, false});
  }
  ctx.journal.Complete();
  // From here the update stands, whatever happens to the report or the game offer.
  state.index = reported;
  state.result.applied = true;
  state.result.week = plan.week;
  state.result.starters_not_updated =
      static_cast<int>(std::count_if(state.index.begin(), state.index.end(), IsProblemPlayer));
}

}  // namespace

std::function<int()> ProgressPositions(std::uint32_t seed) {
  auto engine = std::make_shared<std::minstd_rand>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 5)(*engine); };
}

void StatisticalUpdate(UpdateContext& ctx, RunState& state) {
  const UpdatePlan plan = ChooseUpdate(ctx);
  try {
    ApplyPlan(ctx, state, plan);
  } catch (const DamagedJournal& damaged) {
    // A backup of an update taken out cannot be trusted: what was written is put back.
    ctx.journal.RollBackOpen();
    ShowUnreplaceable(ctx, damaged.Week());
    throw ProgramEnd{1, true,
                     "tabulon: the backup of week " + ShownWeek(damaged.Week()) +
                         " is damaged, so that update cannot be replaced; the league was left as "
                         "it is"};
  } catch (...) {
    ctx.journal.RollBackOpen();
    throw;
  }
  ProblemPlayersReport(ctx, state);
}

}  // namespace tabulon
