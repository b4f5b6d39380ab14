// Going through the weeks the league took, oldest first, as Tabulon will apply the corrections.
#include "capture/writing/corrections.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "capture/reading/capture_error.hpp"
#include "capture/writing/download_file.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/file_calls.hpp"
#include "update/core/download_stream.hpp"

namespace tabulon::capture {
namespace {

// What a download file's text gives the index's entries, read by the update's own reading: the
// text is handed to it as a file held in memory only.
FiguresByEntry GivenBy(const std::string& text, const StarterIndex& index) {
  UniqueFd fd(::memfd_create("tabulon-capture", MFD_CLOEXEC));
  if (fd.Get() < 0) throw CaptureError(std::string("cannot hold a file: ") + std::strerror(errno));
  WriteAll(fd.Get(), text.data(), text.size());
  if (::lseek(fd.Get(), 0, SEEK_SET) != 0) {
    throw CaptureError(std::string("cannot read a file back: ") + std::strerror(errno));
  }
  DownloadStream download("(corrections)", std::move(fd));
  FiguresByEntry given = FiguresGiven(download, index);
  download.Close();
  return given;
}

// A written player's line of `week`, in the sections the league holds for him that week (a
// correction changes only what the league holds); none when it holds none he could be given.
std::optional<DownloadLine> LineOfWeek(const CorrectionInput& input, const WrittenLine& written,
                                       const EntryFigures& held, int week) {
  DownloadLine line{written.line.name, SumsThrough(input.totals, written, week), {}};
  bool any = false;
  for (const Section section : kSections) {
    const auto s = static_cast<std::size_t>(section);
    line.sections[s] = held.sections[s].has_value() && SectionRead(input.totals, section);
    any = any || line.sections[s];
  }
  if (!any) return std::nullopt;
  return line;
}

bool Names(const EntryFigures& differences) {
  return std::any_of(differences.sections.begin(), differences.sections.end(),
                     [](const auto& section) { return section.has_value(); });
}

void AddDifference(Figures& figures, const EntryFigures& difference) {
  for (const Section section : kSections) {
    const auto& change = difference.sections[static_cast<std::size_t>(section)];
    if (!change) continue;
    const std::span<const Stat> stats = SectionStats(section);
    for (std::size_t c = 0; c < stats.size(); ++c) figures[stats[c]] += (*change)[c];
  }
}

class Planner {
 public:
  explicit Planner(const CorrectionInput& input)
      : input_(input), index_(IndexOf(input.league)), stored_week_(StoredWeek(input.league)) {
    if (input.history != nullptr) history_ = *input.history;
    written_.resize(input.league.roster.size(), nullptr);
    for (const WrittenLine& line : input.match.written) written_[line.members.front()] = &line;
    plan_.league_after.resize(input.league.roster.size());
    for (std::size_t i = 0; i < input.league.roster.size(); ++i) {
      plan_.league_after[i] = StoredSeason(input.league.roster[i].record);
    }
  }

  CorrectionPlan Run();

 private:
  std::optional<WeekCorrection> CorrectionOf(int week, bool own_week);
  bool AsHeld(int week) const;
  CorrectedPlayer Corrected(std::size_t player, int week, const EntryFigures& difference) const;
  void Unexplained();
  std::size_t TeamOf(std::size_t player) const {
    return static_cast<std::size_t>(input_.league.roster[player].entry.NflTeam);
  }

  const CorrectionInput& input_;
  StarterIndex index_;
  int stored_week_;
  std::optional<LeagueHistory> history_;
  std::vector<const WrittenLine*> written_;  // by roster place: his line, if he has one
  CorrectionPlan plan_;
};

// Each statistic a week's difference changes, as the week's own rows had it when the league
// took it and as the files have it now: the league took the difference's sum through the week,
// the corrections of earlier weeks in first, so the difference is what the week's rows changed.
CorrectedPlayer Planner::Corrected(std::size_t player, int week,
                                   const EntryFigures& difference) const {
  CorrectedPlayer corrected{player, {}};
  const WrittenLine* line = written_[player];
  if (line == nullptr) return corrected;
  const Figures through = SumsThrough(input_.totals, *line, week);
  const Figures before = SumsThrough(input_.totals, *line, week - 1);
  for (const Section section : kSections) {
    const auto& change = difference.sections[static_cast<std::size_t>(section)];
    if (!change) continue;
    const std::span<const Stat> stats = SectionStats(section);
    for (std::size_t c = 0; c < stats.size(); ++c) {
      if ((*change)[c] == 0) continue;
      const Stat stat = stats[c];
      const double now = AsStored(stat, through[stat]) - AsStored(stat, before[stat]);
      corrected.figures.push_back({stat, now - (*change)[c], now});
    }
  }
  return corrected;
}

// The week's differences against the history as the corrections before it leave it, taken into
// that history; the file that makes them (unless it is the week's own), when some player's
// figures change.
std::optional<WeekCorrection> Planner::CorrectionOf(int week, bool own_week) {
  if (!history_ || !history_->Holds(week) || (!own_week && AsHeld(week))) return std::nullopt;
  const FiguresByEntry& held = history_->Week(week);
  // Each written player's line of the week, by roster place.
  std::vector<std::optional<DownloadLine>> week_lines(input_.league.roster.size());
  TeamLines lines;
  if (own_week) {
    lines = input_.match.lines;
  } else {
    for (const WrittenLine& line : input_.match.written) {
      const std::size_t player = line.members.front();
      if (player >= held.size()) continue;
      week_lines[player] = LineOfWeek(input_, line, held[player], week);
      if (week_lines[player]) lines[TeamOf(player)].push_back(*week_lines[player]);
    }
  }
  const Differences differences =
      history_->DifferencesOf(week, GivenBy(FormatDownload(lines), index_));
  WeekCorrection correction;
  correction.week = week;
  TeamLines corrected;  // the corrected players' lines alone: the others have nothing to change
  for (std::size_t player = 0; player < differences.size(); ++player) {
    if (!Names(differences[player])) continue;
    correction.players.push_back(Corrected(player, week, differences[player]));
    AddDifference(plan_.league_after[player], differences[player]);
    if (week_lines[player]) corrected[TeamOf(player)].push_back(*week_lines[player]);
  }
  if (correction.players.empty()) return std::nullopt;
  if (!own_week) {
    DownloadStamp stamp = StampOf(input_.totals.season, week, input_.postseason);
    stamp.correction = true;
    for (const WeekCorrection& earlier : plan_.files) {
      stamp.after.push_back({earlier.week, earlier.digest});
    }
    correction.text = FormatDownload(corrected, stamp);
    correction.digest = ShortDigest(DigestOf(correction.text));
  }
  history_->Correct(week, differences);
  return correction;
}

// True when the league holds for the week what the files now give every player written, figure
// for figure, so no correction of it can change anything: most weeks are, and are known to be
// without writing and reading back their file. A sum that is not what the file would show
// (sacks beyond halves, a figure out of a record's range) is never taken as held.
bool Planner::AsHeld(int week) const {
  const FiguresByEntry& held = history_->Week(week);
  for (const WrittenLine& line : input_.match.written) {
    const std::size_t player = line.members.front();
    if (player >= held.size()) continue;
    const KnownFigures known = KnownFromWeek(held[player]);
    const Figures sums = SumsThrough(input_.totals, line, week);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      const auto stat = static_cast<Stat>(s);
      const double shown = stat == kSacks ? sums[s] : AsStored(stat, sums[s]);
      if (known[s] && *known[s] != shown) return false;
    }
  }
  return true;
}

// Of a week ahead of the league's: what the corrections leave between the league's figures and
// the files' sums through its week, which the week's figures would take.
void Planner::Unexplained() {
  for (const WrittenLine& line : input_.match.written) {
    const std::size_t player = line.members.front();
    const KnownFigures known = KnownFromRecord(input_.league.roster[player].record);
    KnownFigures after;
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      if (known[stat]) after[stat] = plan_.league_after[player][stat];
    }
    const auto differences =
        Disagreements(after, SumsThrough(input_.totals, line, stored_week_), input_.totals);
    if (differences && !differences->empty()) plan_.unexplained.emplace_back(player, *differences);
  }
}

CorrectionPlan Planner::Run() {
  const int week = input_.week;
  for (int earlier = 1; earlier < week && earlier <= stored_week_; ++earlier) {
    if (std::optional<WeekCorrection> correction = CorrectionOf(earlier, false)) {
      plan_.files.push_back(std::move(*correction));
    }
  }
  plan_.stamp = StampOf(input_.totals.season, week, input_.postseason);
  plan_.stamp.correction = week <= stored_week_;
  for (const WeekCorrection& file : plan_.files)
    plan_.stamp.after.push_back({file.week, file.digest});
  if (week <= stored_week_) {
    plan_.own_week = CorrectionOf(week, true);
  } else if (stored_week_ > 0) {
    Unexplained();
  }
  return std::move(plan_);
}

}  // namespace

int StoredWeek(const League& league) {
  const long week = std::lround(league.stored_week);
  return week >= kFirstWeekOfPlay && week <= kLastWeekOfPlay ? static_cast<int>(week) : 0;
}

DownloadStamp StampOf(int season, int week, bool postseason) {
  DownloadStamp stamp;
  stamp.season = season;
  stamp.week = week;
  stamp.postseason = postseason && week > RegularSeasonWeeks(season);
  return stamp;
}

Figures SumsThrough(const SeasonTotals& totals, const WrittenLine& written, int week) {
  Figures sums{};
  for (const std::size_t source : written.sources) {
    const Figures more = totals.weekly.Through(source, week);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) sums[stat] += more[stat];
  }
  return sums;
}

CorrectionPlan PlanCorrections(const CorrectionInput& input) { return Planner(input).Run(); }

}  // namespace tabulon::capture
