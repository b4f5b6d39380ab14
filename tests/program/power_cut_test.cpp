// A power cut at every point of the runs that write the league: the sample week's update, a
// correction of that week, a correction of an older week (with one and with two weeks after it),
// an undo, undos of corrections, a chain of replacements by tabulon --apply --replace, a group of
// entries as earlier versions wrote for a late correction, and the next start's recovery cut
// short by a second power cut. At each crash point the disk is rebuilt as the cut left it
// (tests/support/power_cut.hpp), the next start runs on it, and then every league file must be
// byte for byte as before the run or as after it, the journal say the same (the updates and
// corrections that stand), and an undo of the last of them give what it gives on the league
// before or after: nothing else, ever.
//
// The next start is, image by image in turn, the journal's recovery alone or one of the
// program's own starts, in-process: --apply, --undo, or the screens with the keys a person
// presses, NO or YES to accepting a league left half-written (see StartAfterTheCut).
//
// TABULON_POWER_CUT_POINTS says how many crash points each run tries: a number (30 when unset)
// spread evenly over the points at which the disk changes, or "all" for every system call of
// the run, as CI runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/terminal/keys.hpp"
#include "program/apply.hpp"
#include "program/run.hpp"
#include "tests/support/fault_plan.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/league_bytes.hpp"
#include "tests/support/power_cut.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/update_keys.hpp"

namespace tabulon::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kImagesPerPoint = 4;  // nothing pending kept, all of it, and two drawn at random
constexpr int kDefaultPoints = 30;

// --- the league's states -------------------------------------------------------------------------

// What a run may leave: the league, the updates and corrections that stand by their ids, and the
// league an undo of the last of them gives (none when there is nothing to undo).
struct LeagueState {
  LeagueBytes league;
  std::vector<std::string> standing;
  std::optional<LeagueBytes> undone;
  friend bool operator==(const LeagueState&, const LeagueState&) = default;
};

std::vector<std::string> StandingIds(const LeagueJournal& journal) {
  std::vector<std::string> ids;
  for (const JournalEntry& entry : journal.StandingEntries()) ids.push_back(entry.id);
  return ids;
}

// The undo of the last update or correction that stands, as tabulon --undo makes it.
LeagueBytes UndoLastUpdate(LeagueJournal& journal) {
  const JournalEntry last = journal.StandingEntries().back();
  journal.Begin(
      EntryPlan{EntryKind::kUndo, last.week, last.download, last.id, journal.FilesBefore(last)});
  journal.RestoreBefore(last);
  journal.Complete();
  return LeagueNow();
}

// Why the journal in the working directory is not in step, or nothing.
std::optional<std::string> JournalOutOfStep(const LeagueJournal& journal) {
  if (journal.HasUnfinished()) return "an entry is left unfinished";
  long last = 0;
  for (const JournalEntry& entry : journal.Entries()) {
    if (entry.sequence <= last) return entry.id + " repeats a sequence number";
    last = entry.sequence;
  }
  return std::nullopt;
}

// The state of the league in the working directory, the next start's recovery done; an undo is
// tried, and leaves the league as it is undone. A reason instead when there is no state to speak
// of: the recovery left it half-written, or the journal is out of step.
struct Recovered {
  std::optional<LeagueState> state;
  std::string trouble;
};

Recovered RecoverHere() {
  Recovered recovered;
  try {
    LeagueJournal journal;
    long holder = 0;
    if (!journal.Lock(holder)) return {std::nullopt, "the league is locked"};
    for (const Recovery& recovery : journal.RecoverUnfinished()) {
      if (recovery.LeavesLeagueHalfWritten()) {
        return {std::nullopt, "the recovery leaves the league half-written: " + recovery.entry.id};
      }
    }
    if (const std::optional<std::string> trouble = JournalOutOfStep(journal)) {
      return {std::nullopt, *trouble};
    }
    LeagueState state{LeagueNow(), StandingIds(journal), std::nullopt};
    if (!state.standing.empty()) state.undone = UndoLastUpdate(journal);
    recovered.state = state;
  } catch (const std::exception& failure) {
    recovered.trouble = std::string("the recovery failed: ") + failure.what();
  }
  return recovered;
}

// Writes `tree` in a fresh folder and recovers it there.
Recovered RecoverTree(const Tree& tree) {
  ScratchDir dir(FastScratchBase());
  WriteTree(tree, dir.Path().string());
  const WorkingDirectory here(dir.Path());
  return RecoverHere();
}

// --- the next start ------------------------------------------------------------------------------

// How the next start after a power cut runs. Each image of each point is started in one way, in
// turn, so that over a run's points every way meets cuts all through the run at about the cost
// of the journal's recovery alone: the README's sample of points and CI's every point try every
// way, and no image is started twice.
enum class Start { kJournal, kApply, kUndo, kScreensAnsweredNo, kScreensAnsweredYes };
constexpr int kStarts = 5;

Start StartFor(int point, int image) {
  return static_cast<Start>((point * kImagesPerPoint + image) % kStarts);
}

const char* StartName(Start start) {
  switch (start) {
    case Start::kJournal: return "the journal's recovery";
    case Start::kApply: return "tabulon --apply";
    case Start::kUndo: return "tabulon --undo";
    case Start::kScreensAnsweredNo: return "the screens, NO to accepting the league";
    case Start::kScreensAnsweredYes: return "the screens, YES to accepting the league";
  }
  return "";
}

// A person at the screens who reads them before each key: any key for the title and every
// message, YES to the undo offered, NO or YES (`accept`) to accepting a league left half-written,
// and once the start is done and the download file is asked for, the program ended by a signal,
// as a commissioner ends it who only wanted the league taken.
class PersonAtTheScreens final : public HeadlessTerminal {
 public:
  explicit PersonAtTheScreens(bool accept) : accept_(accept) {}
  void Watch(const Console& console) { console_ = &console; }
  bool AskedToAccept() const { return asked_to_accept_; }

  int PollKey() override { return keys_.empty() ? key::kNone : Next(); }
  int TakeInterrupt() override { return key::kNone; }
  int WaitKey() override {
    if (keys_.empty()) Answer(DumpText(console_->Screen(), console_->DisplayedPage()));
    return Next();
  }

 private:
  static constexpr int kMostAnswers = 20;  // a start that asks more goes round in circles

  int Next() {
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Answer(const std::string& shown) {
    if (++answers_ > kMostAnswers) throw KeyScriptExhausted();
    const auto shows = [&shown](const char* text) { return shown.find(text) != std::string::npos; };
    if (shows("download file")) throw ProgramEnd{128 + SIGTERM};
    std::vector<int> keys = {kAnyKey};
    if (!asked_to_accept_ && shows("Accept the league as it stands?")) {
      asked_to_accept_ = true;
      keys = accept_ ? kYes : kEnter;  // NO is offered first
    } else if (!undo_answered_ && shows("Undo the last")) {
      undo_answered_ = true;
      keys = kYes;
    }
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }

  bool accept_;
  const Console* console_ = nullptr;
  std::deque<int> keys_;
  int answers_ = 0;
  bool asked_to_accept_ = false;
  bool undo_answered_ = false;
};

// How the screens' start ended: its status, and whether the person was asked to accept the
// league as it stands.
struct ScreensStart {
  int status = 0;
  bool asked_to_accept = false;
};

// The screens' start (tabulon, or tabulon --undo with `undo`) with a person at them.
ScreensStart StartOnScreens(bool accept, bool undo) {
  PersonAtTheScreens person(accept);
  Console console(person);
  person.Watch(console);
  ProgramContext context(console);
  context.progress_position = [] { return 1; };
  const RunOutcome outcome = undo ? RunUndo(context) : RunTabulon(context);
  return {outcome.status, person.AskedToAccept()};
}

// Whether the league files in the working directory are `expected`, byte for byte.
bool LeagueIs(const LeagueBytes& expected) { return LeagueNow() == expected; }

// How an image ended once the next start ran on it.
struct Ending {
  enum class As { kBefore, kAfter, kAccepted, kNeither } as = As::kNeither;
  std::string trouble;
};

// Which of `before` and `after` the league in the working directory is, its next start done:
// `same` compares states.
using SameState = std::function<bool(const std::optional<LeagueState>&, const LeagueState&)>;

Ending AsBeforeOrAfter(const Recovered& recovered, const LeagueState& before,
                       const LeagueState& after, const SameState& same) {
  if (same(recovered.state, before)) return {Ending::As::kBefore, ""};
  if (same(recovered.state, after)) return {Ending::As::kAfter, ""};
  return {Ending::As::kNeither,
          recovered.trouble.empty() ? "the league or its journal differs" : recovered.trouble};
}

// The league `state` leaves once the last update or correction that stands is undone.
const LeagueBytes& UndoneLeague(const LeagueState& state) {
  return state.undone ? *state.undone : state.league;
}

// tabulon --undo, YES to the undo: the league must be before's or after's undone, and the
// journal in step.
Ending UndoneOnScreens(const LeagueState& before, const LeagueState& after) {
  StartOnScreens(false, true);
  LeagueJournal journal;
  long holder = 0;
  if (!journal.Lock(holder)) return {Ending::As::kNeither, "the league is left locked"};
  if (const std::optional<std::string> trouble = JournalOutOfStep(journal)) {
    return {Ending::As::kNeither, *trouble};
  }
  if (LeagueIs(UndoneLeague(before))) return {Ending::As::kBefore, ""};
  if (LeagueIs(UndoneLeague(after))) return {Ending::As::kAfter, ""};
  return {Ending::As::kNeither, "the undo leaves neither league undone"};
}

// A league left half-written and accepted as it stands is the league the cut left, and takes
// the next update. The journal never leaves one after a cut (the other starts fail on it), so
// the tally counts these apart, for all to see.
Ending AcceptedAsItStands(const LeagueBytes& image) {
  if (!LeagueIs(image)) return {Ending::As::kNeither, "the league accepted is not the one cut"};
  const RunOutcome next = ApplyWithoutScreen(ApplyRequest{.download = "WEEK6.CAP",
                                                          .week = 9,
                                                          .replace = true,
                                                          .same_file = true,
                                                          .skip_weeks = true,
                                                          .new_season = true});
  if (next.status != 0) return {Ending::As::kNeither, "the next update fails: " + next.message};
  return {Ending::As::kAccepted, ""};
}

// Writes `tree` in a fresh folder and starts the program there as `start` says; then tells
// whether the league is as before the run or as after it.
Ending StartAfterTheCut(const Tree& tree, Start start, const LeagueState& before,
                        const LeagueState& after, const SameState& same) {
  ScratchDir dir(FastScratchBase());
  WriteTree(tree, dir.Path().string());
  const WorkingDirectory here(dir.Path());
  try {
    switch (start) {
      case Start::kJournal: break;
      case Start::kApply:
        // A file not there ends the run once the league is taken, with nothing more written.
        if (ApplyWithoutScreen(ApplyRequest{.download = "absent.cap", .week = 9}).status != 1) {
          return {Ending::As::kNeither, "--apply of a file not there does not fail"};
        }
        break;
      case Start::kUndo: return UndoneOnScreens(before, after);
      case Start::kScreensAnsweredNo:
      case Start::kScreensAnsweredYes: {
        const bool accept = start == Start::kScreensAnsweredYes;
        const LeagueBytes image = LeagueNow();
        const ScreensStart started = StartOnScreens(accept, false);
        if (started.asked_to_accept && accept) return AcceptedAsItStands(image);
        // Unless the league is refused, the start goes on to ask for the download file.
        if (!started.asked_to_accept && started.status != 128 + SIGTERM) {
          return {Ending::As::kNeither, "the start ends with status " +
                                            std::to_string(started.status) +
                                            " before the download file is asked for"};
        }
        break;
      }
    }
  } catch (const std::exception& failure) {
    return {Ending::As::kNeither, std::string("the start failed: ") + failure.what()};
  }
  return AsBeforeOrAfter(RecoverHere(), before, after, same);
}

// --- the runs ------------------------------------------------------------------------------------

// A capture of the sample week with every `from` digit of its statistics made `to`: another
// week, or a correction, in the very layout of the sample's.
void WriteChangedCapture(const std::string& name, char from, char to) {
  std::string text = ReadFileText(std::string(TABULON_SAMPLE_DIR) + "/WEEK5.CAP");
  const std::size_t statistics = text.find("ATLANTA FALCONS");
  std::replace(text.begin() + static_cast<std::ptrdiff_t>(statistics), text.end(), from, to);
  WriteFile(name, text);
}

void CopySample() {
  CopyFiles(TABULON_SAMPLE_DIR);
  WriteChangedCapture("WEEK5C.CAP", '7', '8');
  WriteChangedCapture("WEEK6.CAP", '3', '4');
  WriteChangedCapture("WEEK7.CAP", '2', '5');
  WriteChangedCapture("WEEK5D.CAP", '7', '9');
}

// The keys of an update of `file` for `week` (the one offered when empty).
std::vector<int> UpdateOf(const std::string& file, const std::string& week) {
  UpdateKeys keys(file);
  const std::vector<int> typed = Typed(week);
  keys.week.insert(keys.week.begin(), typed.begin(), typed.end());
  return keys.All();
}

// The keys of a correction of `week`, a week the league has taken, with `file`: YES to the
// question, then the message that says what it changed.
std::vector<int> CorrectionOf(const std::string& file, const std::string& week) {
  UpdateKeys keys(file);
  const std::vector<int> typed = Typed(week);
  keys.week.insert(keys.week.begin(), typed.begin(), typed.end());
  keys.again = kYes;
  return keys.AsCorrection().All();
}

int RunProgram(const std::vector<int>& keys, bool undo) {
  HeadlessTerminal terminal;
  terminal.AddKeys(keys);
  Console console(terminal);
  ProgramContext context(console);
  context.progress_position = [] { return 1; };
  const RunOutcome outcome = undo ? RunUndo(context) : RunTabulon(context);
  // A run a failing sync cut short leaves the keys of what it did not reach.
  if (!FaultHappened()) {
    EXPECT_EQ(terminal.KeysLeft(), 0u);
  }
  return outcome.status;
}

void ApplyWeek(const std::string& file) { ASSERT_EQ(RunProgram(UpdateOf(file, ""), false), 0); }

// tabulon --apply --replace of week 5 with `file`: a correction, by the run without a screen.
int ReplaceWeek5(const std::string& file) {
  return ApplyWithoutScreen(ApplyRequest{.download = file, .week = 5, .replace = true}).status;
}

// Writes week `week` into config.dta and into a record of a team file, through the league's own
// files, so that every write reaches the recorder.
void WriteWeekByHand(float week) {
  ConfigFile config;
  ConfigRecord record = config.Read();
  record.WeekOfPlay = week;
  config.Write(record);
  TeamFile team("GREENMAC.DTA");
  PlayerRecord player = team.Read(1);
  player.SeasonRushAtt = static_cast<std::int16_t>(player.SeasonRushAtt + 1);
  team.Write(1, player);
}

// A group of entries that complete together, as earlier versions began a late correction (week
// 6 taken out, week 5 applied again in its update's place, week 6 applied again): a journal
// they left may still hold such a group cut short, which the next start puts back latest first.
int EarlierVersionsLateCorrection() {
  LeagueJournal journal;
  long holder = 0;
  if (!journal.Lock(holder)) return 1;
  const std::vector<JournalEntry> standing = journal.StandingUpdates();
  const JournalEntry& week5 = standing.at(0);
  const JournalEntry& week6 = standing.at(1);
  journal.Begin(
      EntryPlan{EntryKind::kUndo, 6, week6.download, week6.id, journal.FilesBefore(week6)});
  journal.RestoreBefore(week6);
  journal.Join(
      EntryPlan{EntryKind::kUpdate, 5, week5.download, week5.id, journal.FilesBefore(week5)});
  journal.RestoreBefore(week5);
  WriteWeekByHand(5);
  journal.Join(
      EntryPlan{EntryKind::kUpdate, 6, week6.download, "", LeagueFilesToJournal(ReadOwners())});
  WriteWeekByHand(6);
  journal.Complete();
  return 0;
}

// A run that writes the league: how the league is made ready (not recorded), and the run, which
// says how it ended.
struct PowerCutRun {
  const char* what;
  std::function<void()> prepare;
  std::function<int()> run;
};

// The program run with these keys, an undo or an update.
std::function<int()> ByKeys(std::vector<int> keys, bool undo = false) {
  return [keys = std::move(keys), undo] { return RunProgram(keys, undo); };
}

std::vector<PowerCutRun> Runs() {
  const std::vector<int> undo_keys = {key::kLeft, key::kEnter, kAnyKey};
  return {
      {"an update of the sample week", [] {}, ByKeys(UpdateOf("WEEK5.CAP", ""))},
      {"a correction of that week", [] { ApplyWeek("WEEK5.CAP"); },
       ByKeys(CorrectionOf("WEEK5C.CAP", "5"))},
      {"a correction of an older week",
       [] {
         ApplyWeek("WEEK5.CAP");
         ApplyWeek("WEEK6.CAP");
       },
       ByKeys(CorrectionOf("WEEK5C.CAP", "5"))},
      {"an undo", [] { ApplyWeek("WEEK5.CAP"); }, ByKeys(undo_keys, true)},
      // The undo brings back a team file removed since the update; cut short, it goes again.
      {"an undo that brings back a team file",
       [] {
         ApplyWeek("WEEK5.CAP");
         fs::remove("SUNDAYGR.DTA");
       },
       ByKeys(undo_keys, true)},
      {"an undo of a correction of an older week",
       [] {
         ApplyWeek("WEEK5.CAP");
         ApplyWeek("WEEK6.CAP");
         ASSERT_EQ(RunProgram(CorrectionOf("WEEK5C.CAP", "5"), false), 0);
       },
       ByKeys(undo_keys, true)},
      {"a group of entries, as earlier versions made a late correction",
       [] {
         ApplyWeek("WEEK5.CAP");
         ApplyWeek("WEEK6.CAP");
       },
       EarlierVersionsLateCorrection},
      // The correction is measured against week 5 as the journal holds it behind two later
      // weeks.
      {"a correction of an older week with two weeks after it",
       [] {
         ApplyWeek("WEEK5.CAP");
         ApplyWeek("WEEK6.CAP");
         ApplyWeek("WEEK7.CAP");
       },
       ByKeys(CorrectionOf("WEEK5C.CAP", "5"))},
      {"an undo of a correction of the last week",
       [] {
         ApplyWeek("WEEK5.CAP");
         ASSERT_EQ(RunProgram(CorrectionOf("WEEK5C.CAP", "5"), false), 0);
       },
       ByKeys(undo_keys, true)},
      // Each replacement corrects the week as the one before it left it.
      {"a replacement of a replacement by tabulon --apply --replace",
       [] {
         ApplyWeek("WEEK5.CAP");
         ASSERT_EQ(ReplaceWeek5("WEEK5C.CAP"), 0);
       },
       [] { return ReplaceWeek5("WEEK5D.CAP"); }},
  };
}

// The crash points to try: every one, or `count` spread evenly over those that change the disk
// (and so the last one, the run complete). With `every_allowed` false, never every one.
std::vector<int> PointsToTry(const Recording& recording, bool every_allowed = true) {
  const char* setting = std::getenv("TABULON_POWER_CUT_POINTS");
  if (setting != nullptr && std::string(setting) == "all" && !every_allowed) setting = nullptr;
  if (setting != nullptr && std::string(setting) == "all") {
    std::vector<int> every(static_cast<std::size_t>(recording.calls) + 1);
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i);
    return every;
  }
  const int count = setting != nullptr ? std::max(2, std::atoi(setting)) : kDefaultPoints;
  std::vector<int> changing = PointsThatChangeTheDisk(recording);
  if (static_cast<int>(changing.size()) <= count) return changing;
  std::vector<int> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    points.push_back(changing[changing.size() * static_cast<std::size_t>(i) /
                                  static_cast<std::size_t>(count - 1) -
                              (i == count - 1 ? 1 : 0)]);
  }
  return points;
}

// The tally of one kind of run: its crash points and images, and how each image ended.
struct Tally {
  int points = 0;
  int images = 0;
  int before = 0;
  int after = 0;
  int accepted = 0;  // left half-written, and accepted as it stands
  int anything_else = 0;
  void Print(const std::string& what) const {
    std::cout << what << ": " << points << " crash points x " << kImagesPerPoint
              << " images = " << images << "; as before " << before << ", as after " << after
              << (accepted > 0 ? ", accepted as it stands " + std::to_string(accepted) : "")
              << ", anything else " << anything_else << "\n";
  }
};

// `state` with its entries named without the time they began: a run made again in another second
// names its entries otherwise, and is the same run.
std::optional<LeagueState> Untimed(std::optional<LeagueState> state) {
  if (!state) return state;
  static const std::regex kTime("-[0-9]{8}-[0-9]{6}(-[0-9]+)?$");
  for (std::string& id : state->standing) id = std::regex_replace(id, kTime, "");
  return state;
}

// Recovers every image of every point to try, each must be `before` or `after`.
::testing::AssertionResult EveryCutGivesBeforeOrAfter(const Recording& recording,
                                                      const LeagueState& before,
                                                      const LeagueState& after, Tally& tally,
                                                      std::uint64_t seed,
                                                      bool of_another_run = false) {
  // `before` and `after` of another run of the same are those of this one but for the times in
  // its entries' names; and its points are not all tried again.
  const SameState same = [of_another_run](const std::optional<LeagueState>& state,
                                          const LeagueState& expected) {
    return of_another_run ? Untimed(state) == Untimed(expected) : state == expected;
  };
  for (const int point : PointsToTry(recording, !of_another_run)) {
    ++tally.points;
    for (int image = 0; image < kImagesPerPoint; ++image) {
      ++tally.images;
      const Start start = StartFor(point, image);
      const Ending ending =
          StartAfterTheCut(TreeAfterPowerCut(recording, point, image,
                                             seed + static_cast<std::uint64_t>(point) * 31 +
                                                 static_cast<std::uint64_t>(image)),
                           start, before, after, same);
      if (ending.as == Ending::As::kBefore) {
        ++tally.before;
      } else if (ending.as == Ending::As::kAfter) {
        ++tally.after;
      } else if (ending.as == Ending::As::kAccepted) {
        ++tally.accepted;
      } else {
        ++tally.anything_else;
        return ::testing::AssertionFailure()
               << "a power cut before call " << point << " of " << recording.calls << " (image "
               << image << "), then " << StartName(start)
               << ", leaves neither the league before nor after: " << ending.trouble;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A run recorded: the tree it starts from is its own state before, its end its state after.
struct Recorded {
  Recording recording;
  LeagueState before;
  LeagueState after;
  int syncs = 0;  // the run's syncs, as the faults count them
};

Recorded RecordRun(const PowerCutRun& run) {
  ScratchWorkDir dir(FastScratchBase());
  CopySample();
  run.prepare();
  Recorded recorded;
  StartRecording(".");
  ArmFaults(std::nullopt);  // only counted
  const int status = run.run();
  recorded.syncs = FileCallCounts()[static_cast<std::size_t>(FileCall::kFsync)];
  DisarmFaults();
  recorded.recording = StopRecording();
  EXPECT_EQ(status, 0) << run.what;
  // The model saw every change: all of them kept is the disk as it is.
  EXPECT_TRUE(TreeAfterPowerCut(recorded.recording, recorded.recording.calls, 1, 0) ==
              ReadTree("."))
      << "a change to the disk went past the recorder";
  recorded.before = *RecoverTree(TreeAfterPowerCut(recorded.recording, 0, 0, 0)).state;
  recorded.after = *RecoverTree(ReadTree(".")).state;
  EXPECT_FALSE(recorded.before == recorded.after);
  return recorded;
}

class PowerCut : public ::testing::TestWithParam<int> {};

TEST_P(PowerCut, LeavesTheLeagueAsBeforeOrAsAfterTheRun) {
  const PowerCutRun run = Runs()[static_cast<std::size_t>(GetParam())];
  const Recorded recorded = RecordRun(run);
  Tally tally;
  EXPECT_TRUE(EveryCutGivesBeforeOrAfter(recorded.recording, recorded.before, recorded.after, tally,
                                         static_cast<std::uint64_t>(GetParam()) << 32));
  tally.Print(run.what);
}

// Whether a tree holds an entry the next start must put back.
bool HasStartedEntry(const Tree& tree) {
  return std::any_of(tree.begin(), tree.end(), [](const auto& file) {
    const std::string text(file.second.begin(), file.second.end());
    return file.first.ends_with("/manifest") && text.find("\nstate started\n") != std::string::npos;
  });
}

// How many cuts of each run have their recovery cut short in turn: a few, or more with "all".
std::size_t FirstCutsToRecover() {
  const char* setting = std::getenv("TABULON_POWER_CUT_POINTS");
  return setting != nullptr && std::string(setting) == "all" ? 6 : 1;
}

// The next start's recovery of a run cut short, itself cut short by a second power cut at each
// of its points: the start after it must still give the league before or after the run.
TEST_P(PowerCut, ARecoveryCutShortByASecondPowerCutIsDoneAgain) {
  const PowerCutRun run = Runs()[static_cast<std::size_t>(GetParam())];
  const Recorded first = RecordRun(run);
  std::vector<int> to_recover;
  for (const int point : PointsThatChangeTheDisk(first.recording)) {
    if (HasStartedEntry(TreeAfterPowerCut(first.recording, point, 1, 0)))
      to_recover.push_back(point);
  }
  ASSERT_FALSE(to_recover.empty());
  const std::size_t count = std::min(to_recover.size(), FirstCutsToRecover());
  Tally tally;
  for (std::size_t i = 0; i < count; ++i) {
    // Spread over the run, the last cut the latest that leaves the most to put back.
    const int point = to_recover[(i + 1) * to_recover.size() / count - 1];
    ScratchDir dir(FastScratchBase());
    WriteTree(TreeAfterPowerCut(first.recording, point, 1, 0), dir.Path().string());
    Recording recovery;
    {
      const WorkingDirectory here(dir.Path());
      StartRecording(".");
      LeagueJournal journal;
      long holder = 0;
      ASSERT_TRUE(journal.Lock(holder));
      journal.RecoverUnfinished();
      recovery = StopRecording();
    }
    ASSERT_TRUE(EveryCutGivesBeforeOrAfter(recovery, first.before, first.after, tally,
                                           static_cast<std::uint64_t>(point) << 40))
        << "the first cut before call " << point << " of the run";
  }
  tally.Print(std::string(run.what) + ", its recovery cut short by a second power cut");
}

// Which of a run's `syncs` fail in turn, counted from 1: the middle one, or with "all" three
// spread over the run and the last, which comes after the run's commit.
std::vector<int> SyncsToFail(int syncs) {
  const char* setting = std::getenv("TABULON_POWER_CUT_POINTS");
  if (setting == nullptr || std::string(setting) != "all") return {std::max(1, syncs / 2)};
  return {std::max(1, syncs / 4), std::max(1, syncs / 2), std::max(1, syncs * 3 / 4), syncs};
}

// `run` with its `nth` sync failing, recorded; whether the league it left on the disk, failure
// and all, recovers to `before` or `after` is said in `live`. The run ends as any failure ends
// it; the keys it did not reach are left.
Recording RecordRunWithFailingSync(const PowerCutRun& run, int nth, Recovered& live) {
  ScratchWorkDir dir(FastScratchBase());
  CopySample();
  run.prepare();
  StartRecording(".");
  ArmFaults(Fault{FileCall::kFsync, nth, EIO});
  try {
    run.run();
  } catch (const std::exception&) {  // the keys ran out at the error window, say
  }
  const bool failed = FaultHappened();
  ArmFaults(std::nullopt);  // and so forgotten
  DisarmFaults();
  Recording recording = StopRecording();
  EXPECT_TRUE(failed) << "sync " << nth << " was never made";
  live = RecoverTree(ReadTree("."));
  return recording;
}

// A sync that fails loses what it was to make durable for good, though the files still show it
// (the kernel drops the pages it could not write), and a later sync succeeds with nothing to
// write. The run meets the failure and ends as on any failure; the league it leaves, and a power
// cut at any point of the run, still recover to the league before or after it.
TEST_P(PowerCut, ASyncThatFailsLosingItsDataStillGivesBeforeOrAfter) {
  const PowerCutRun run = Runs()[static_cast<std::size_t>(GetParam())];
  const Recorded whole = RecordRun(run);
  ASSERT_GT(whole.syncs, 0);
  Tally tally;
  for (const int nth : SyncsToFail(whole.syncs)) {
    SCOPED_TRACE("sync " + std::to_string(nth) + " of " + std::to_string(whole.syncs) + " failing");
    Recovered live;
    const Recording recording = RecordRunWithFailingSync(run, nth, live);
    const std::optional<LeagueState> left = Untimed(live.state);
    EXPECT_TRUE(left == Untimed(whole.before) || left == Untimed(whole.after))
        << "the league the failing run left: " << live.trouble;
    ASSERT_TRUE(EveryCutGivesBeforeOrAfter(recording, whole.before, whole.after, tally,
                                           static_cast<std::uint64_t>(nth) << 48, true));
  }
  tally.Print(std::string(run.what) + ", a sync failing and its data lost");
}

std::string RunName(const ::testing::TestParamInfo<int>& run) {
  static const char* const kNames[] = {"Update",
                                       "Correction",
                                       "CorrectionOfAnOlderWeek",
                                       "Undo",
                                       "UndoBringingBackAFile",
                                       "UndoOfACorrection",
                                       "EarlierVersionsGroup",
                                       "CorrectionOfAnOlderWeekWithTwoAfter",
                                       "UndoOfACorrectionOfTheLastWeek",
                                       "ReplacementOfAReplacement"};
  return kNames[run.param];
}

INSTANTIATE_TEST_SUITE_P(EachRun, PowerCut, ::testing::Range(0, 10), RunName);

}  // namespace
}  // namespace tabulon::testing
