// How tabulon-capture's matching does on a realistic season (realistic_season.hpp): for every
// week, how many of the league's rostered players get their own figures, another's (never, one
// hopes), are left to confirm, or are left out; once as the files come, once with the
// commissioner confirming the players the report offers him in the week it offers them, and once
// as a league lives the season: each week's file as published that week (earlier weeks corrected
// since), checked against the figures the league took, the corrections applied first, and the
// week taken as Tabulon takes it. Writes the season, a ten-season file and the league into DIR,
// for timing the program on them:
//   capture_league_figures DIR
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/realistic_season.hpp"
#include "capture/matching/franchises.hpp"
#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/matching/player_register.hpp"
#include "capture/matching/reconciliation.hpp"
#include "capture/reading/season_totals.hpp"
#include "capture/writing/corrections.hpp"
#include "capture/writing/download_file.hpp"
#include "capture/writing/output_file.hpp"
#include "league/league_files.hpp"
#include "league/records.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/league_history.hpp"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

constexpr int kSeason = 2025;

void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put16(std::vector<char>& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The league's files: owners.dta, config.dta at week 0, a team file per owner.
void WriteLeague(const fs::path& dir, const std::vector<std::vector<bench::LeaguePlayer>>& league) {
  fs::create_directories(dir);
  std::vector<char> owners;
  for (int n = 1; n <= kMaxOwners; ++n) {
    std::string name = n <= static_cast<int>(league.size()) ? "Owner " + std::to_string(n) : "open";
    name.resize(kOwnerRecordLength, ' ');
    owners.insert(owners.end(), name.begin(), name.end());
  }
  WriteBytes(dir / "owners.dta", owners);
  WriteBytes(dir / "config.dta", std::vector<char>(kConfigRecordLength, 0));
  for (std::size_t owner = 0; owner < league.size(); ++owner) {
    std::vector<char> file(kRosterPlaces * kPlayerRecordLength, 0);
    for (int r = 0; r < kRosterPlaces; ++r) {
      char* record = file.data() + static_cast<std::size_t>(r) * kPlayerRecordLength;
      const bool held = static_cast<std::size_t>(r) < league[owner].size();
      std::string name = held ? league[owner][static_cast<std::size_t>(r)].name : "open";
      name.resize(20, ' ');
      std::copy(name.begin(), name.end(), record);
      if (!held) continue;
      std::vector<char> fields(4, 0);
      Put16(fields, 0, league[owner][static_cast<std::size_t>(r)].slot);
      Put16(fields, 2, league[owner][static_cast<std::size_t>(r)].nfl_team);
      std::copy(fields.begin(), fields.end(), record + 88);
    }
    WriteBytes(dir / TeamFileName("Owner " + std::to_string(owner + 1)), file);
  }
}

struct Tally {
  int right = 0;
  int wrong = 0;
  int to_confirm = 0;
  int left_out = 0;  // not written although the weeks summed hold rows of his
  int no_rows = 0;   // not written, and no rows of his in the weeks summed
  int starters_found = 0;
};

capture::SeasonTotals Totals(const fs::path& csv, int week, bool by_week = false) {
  std::ifstream in(csv, std::ios::binary);
  capture::SeasonFilter filter;
  filter.week = week;
  filter.season = kSeason;
  filter.by_week = by_week;
  return capture::ReadSeasonTotals(in, filter);
}

// The rostered player's id in the file, by his owner's and his record's number.
using Truth = std::map<std::pair<int, int>, std::string>;

const std::string& IdOf(const Truth& truth, const capture::RosterPlayer& player) {
  return truth.at({player.entry.OwnerNumber, player.entry.RecordNumber});
}

Tally Judge(const capture::LeagueMatch& match, const capture::League& league,
            const capture::SeasonTotals& totals, const Truth& truth) {
  Tally tally;
  tally.starters_found = match.starters_found;
  std::vector<bool> counted(league.roster.size(), false);
  for (const capture::WrittenLine& line : match.written) {
    for (const std::size_t member : line.members) {
      const capture::RosterPlayer& player = league.roster[member];
      const bool own = IdOf(truth, player) == totals.players[line.candidate].id;
      ++(own ? tally.right : tally.wrong);
      counted[member] = true;
    }
  }
  for (const capture::Finding& finding : match.findings) {
    if (finding.problem == capture::Problem::kToConfirm) {
      ++tally.to_confirm;
      counted[finding.player] = true;
    }
  }
  for (std::size_t member = 0; member < counted.size(); ++member) {
    if (counted[member]) continue;
    const std::string& id = IdOf(truth, league.roster[member]);
    const bool has_rows =
        std::any_of(totals.players.begin(), totals.players.end(),
                    [&](const capture::CsvPlayer& player) { return player.id == id; });
    ++(has_rows ? tally.left_out : tally.no_rows);
  }
  return tally;
}

// What the commissioner confirms from the week's report: a player whose report offers his own
// player, to confirm or as one of the closest.
std::vector<capture::Confirmed> Confirmations(const capture::LeagueMatch& match,
                                              const capture::League& league,
                                              const capture::SeasonTotals& totals,
                                              const Truth& truth) {
  std::vector<capture::Confirmed> confirmed;
  for (const capture::Finding& finding : match.findings) {
    if (finding.problem != capture::Problem::kToConfirm &&
        finding.problem != capture::Problem::kNotFound) {
      continue;
    }
    const capture::RosterPlayer& player = league.roster[finding.player];
    const std::string& id = IdOf(truth, player);
    for (const std::size_t candidate : finding.candidates) {
      if (totals.players[candidate].id == id) confirmed.push_back({{finding.player}, id, ""});
    }
  }
  return confirmed;
}

void Season(const fs::path& csv, const fs::path& league_dir, const Truth& truth, bool confirming) {
  fs::remove(league_dir / capture::kRegisterFile);
  std::printf("%s\n", confirming ? "The commissioner confirms what the report offers, when it does"
                                 : "As the files come, nothing confirmed");
  std::printf("week  right  wrong  to confirm  left out  no rows yet  starters found\n");
  for (int week = 1; week <= bench::kRealWeeks; ++week) {
    const capture::League league = capture::ReadLeague(league_dir.string());
    const capture::SeasonTotals totals = Totals(csv, week);
    const std::vector<capture::Link> links = capture::ReadRegister(league_dir.string());
    capture::LeagueMatch match =
        capture::MatchLeague(league.roster, totals, capture::Franchises(), links, {});
    if (confirming) {
      match = capture::MatchLeague(league.roster, totals, capture::Franchises(), links,
                                   Confirmations(match, league, totals, truth));
    }
    if (match.register_changed) {
      capture::WriteWholeFile((league_dir / capture::kRegisterFile).string(),
                              capture::FormatRegister(match.links));
    }
    const Tally tally = Judge(match, league, totals, truth);
    std::printf("%4d  %5d  %5d  %10d  %8d  %11d  %7d of %d\n", week, tally.right, tally.wrong,
                tally.to_confirm, tally.left_out, tally.no_rows, tally.starters_found,
                match.starters);
  }
}

// --- the season as a league lives it
// --------------------------------------------------------------

// What a download file gives the league's index, as the update reads it.
FiguresByEntry GivenBy(const fs::path& file, const StarterIndex& index) {
  DownloadStream download(file.string());
  FiguresByEntry given = FiguresGiven(download, index);
  download.Close();
  return given;
}

// The record field a section's column is stored in, set or added to.
void StoreIn(PlayerRecord& record, const SectionColumn& column, float value, bool add) {
  if (column.season != nullptr) {
    const float now = add ? static_cast<float>(record.*column.season) + value : value;
    record.*column.season = static_cast<std::int16_t>(now);
  } else {
    record.*column.season_single = add ? record.*column.season_single + value : value;
  }
}

// The season figures of each record as a file (or a correction's differences) leaves them.
void Take(capture::League& league, const FiguresByEntry& figures, bool add) {
  for (std::size_t i = 0; i < league.roster.size() && i < figures.size(); ++i) {
    for (const SectionFormat& format : DownloadSections()) {
      const auto& section = figures[i].sections[static_cast<std::size_t>(format.section)];
      if (!section) continue;
      for (std::size_t c = 0; c < format.columns.size(); ++c) {
        StoreIn(league.roster[i].record, format.columns[c], (*section)[c], add);
      }
    }
  }
}

struct LivedWeek {
  Tally tally;
  int corrections = 0;   // correction files
  int corrected = 0;     // players they correct
  int unexplained = 0;   // players with a difference no correction explains
  int season_right = 0;  // records holding their own sums through the week
  int weeks_right = 0;   // players every week of whose history is as now published
  int season_held = 0;   // records of players with rows through the week
};

// True when every week the league holds for the player is his sums through it as published now.
bool WeeksAsPublished(const LeagueHistory& history, std::size_t entry,
                      const capture::SeasonTotals& totals, std::size_t player, int week) {
  for (int held = 1; held <= week; ++held) {
    if (!history.Holds(held)) continue;
    const capture::Figures sums = totals.weekly.Through(player, held);
    const capture::KnownFigures known = capture::KnownFromWeek(history.Week(held)[entry]);
    for (std::size_t stat = 0; stat < capture::kStatCount; ++stat) {
      const double files = capture::AsStored(static_cast<capture::Stat>(stat), sums[stat]);
      if (known[stat] && *known[stat] != files) return false;
    }
  }
  return true;
}

// Each rostered player's record against the stored sums of his own rows through the week.
void CountSeasonsRight(const capture::League& league, const LeagueHistory& history,
                       const capture::SeasonTotals& totals, const Truth& truth, int week,
                       LivedWeek& lived) {
  std::map<std::string, std::size_t> by_id;
  for (std::size_t p = 0; p < totals.players.size(); ++p) by_id[totals.players[p].id] = p;
  for (std::size_t entry = 0; entry < league.roster.size(); ++entry) {
    const capture::RosterPlayer& player = league.roster[entry];
    const auto found = by_id.find(IdOf(truth, player));
    if (found == by_id.end()) continue;
    ++lived.season_held;
    const capture::Figures sums = totals.weekly.Through(found->second, week);
    const capture::Figures held = capture::StoredSeason(player.record);
    bool right = true;
    for (std::size_t stat = 0; stat < capture::kStatCount; ++stat) {
      right =
          right && held[stat] == capture::AsStored(static_cast<capture::Stat>(stat), sums[stat]);
    }
    lived.season_right += right ? 1 : 0;
    lived.weeks_right += WeeksAsPublished(history, entry, totals, found->second, week) ? 1 : 0;
  }
}

// One week: the file as published that week, the match checked against the league's figures,
// the commissioner confirming what the report offers, the corrections applied oldest first, then
// the week, each as Tabulon applies it.
LivedWeek LiveWeek(const fs::path& dir, capture::League& league, LeagueHistory& history,
                   const Truth& truth, int week) {
  const fs::path csv = dir / "published.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    bench::RealisticSeason(kSeason).WritePublished(out, week);
  }
  const fs::path league_dir = dir / "league";
  const capture::SeasonTotals totals = Totals(csv, week, true);
  const std::vector<capture::Link> links = capture::ReadRegister(league_dir.string());
  const capture::LeagueFigures figures = capture::LeagueFiguresFor(league, &history, week);
  capture::LeagueMatch match =
      capture::MatchLeague(league.roster, totals, capture::Franchises(), links, {}, figures);
  match = capture::MatchLeague(league.roster, totals, capture::Franchises(), links,
                               Confirmations(match, league, totals, truth), figures);
  const capture::CorrectionPlan plan =
      capture::PlanCorrections({league, totals, match, &history, week, false});
  const StarterIndex index = capture::IndexOf(league);
  LivedWeek lived;
  for (const capture::WeekCorrection& correction : plan.files) {
    const fs::path file = dir / ("WEEK" + std::to_string(correction.week) + "-CORRECTION.CAP");
    capture::WriteWholeFile(file.string(), correction.text);
    const Differences differences = history.DifferencesOf(correction.week, GivenBy(file, index));
    history.Correct(correction.week, differences);
    Take(league, differences, true);
    ++lived.corrections;
    lived.corrected += static_cast<int>(correction.players.size());
  }
  const fs::path file = dir / ("WEEK" + std::to_string(week) + ".CAP");
  capture::WriteWholeFile(file.string(), capture::FormatDownload(match.lines, plan.stamp));
  FiguresByEntry given = GivenBy(file, index);
  Take(league, given, false);
  history.Take(week, std::move(given));
  league.stored_week = static_cast<float>(week);
  if (match.register_changed) {
    capture::WriteWholeFile((league_dir / capture::kRegisterFile).string(),
                            capture::FormatRegister(match.links));
  }
  lived.tally = Judge(match, league, totals, truth);
  lived.unexplained = static_cast<int>(plan.unexplained.size());
  CountSeasonsRight(league, history, totals, truth, week, lived);
  return lived;
}

void LivedSeason(const fs::path& dir, const Truth& truth) {
  const fs::path league_dir = dir / "league";
  fs::remove(league_dir / capture::kRegisterFile);
  capture::League league = capture::ReadLeague(league_dir.string());
  LeagueHistory history;
  std::printf(
      "As a league lives it: each week's file as published then, earlier weeks corrected since, "
      "the commissioner confirming what the report offers\n");
  std::printf(
      "week  right  wrong  to confirm  left out  no rows yet  corrections (players)  "
      "unexplained  season totals right  every week right\n");
  for (int week = 1; week <= bench::kRealWeeks; ++week) {
    const LivedWeek lived = LiveWeek(dir, league, history, truth, week);
    std::printf("%4d  %5d  %5d  %10d  %8d  %11d  %11d (%7d)  %11d  %12d of %d  %11d of %d\n", week,
                lived.tally.right, lived.tally.wrong, lived.tally.to_confirm, lived.tally.left_out,
                lived.tally.no_rows, lived.corrections, lived.corrected, lived.unexplained,
                lived.season_right, lived.season_held, lived.weeks_right, lived.season_held);
  }
  fs::remove(league_dir / capture::kRegisterFile);
}

int Run(const fs::path& dir) {
  fs::create_directories(dir);
  bench::RealisticSeason season(kSeason);
  const fs::path csv = dir / "season.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    const long rows = season.Write(out);
    std::printf("season.csv: %ld rows, ", rows);
  }
  std::printf("%ju bytes\n", static_cast<std::uintmax_t>(fs::file_size(csv)));
  {
    std::ofstream out(dir / "ten_seasons.csv", std::ios::binary);
    long rows = 0;
    for (int year = kSeason - 9; year <= kSeason; ++year) {
      bench::RealisticSeason other(year, year == kSeason ? 1977 : static_cast<std::uint32_t>(year));
      rows += other.Write(out, year == kSeason - 9);
    }
    std::printf("ten_seasons.csv: %ld rows, %ju bytes\n", rows,
                static_cast<std::uintmax_t>(fs::file_size(dir / "ten_seasons.csv")));
  }
  const auto league = season.League();
  WriteLeague(dir / "league", league);
  Truth truth;
  std::map<std::string, int> typed;
  for (std::size_t owner = 0; owner < league.size(); ++owner) {
    for (std::size_t r = 0; r < league[owner].size(); ++r) {
      const bench::LeaguePlayer& player = league[owner][r];
      truth[{static_cast<int>(owner) + 1, static_cast<int>(r) + 1}] =
          season.Players()[player.player].id;
      ++typed[player.typed];
    }
  }
  std::printf("league: %d owners, %d rostered players typed:", bench::kRealOwners,
              bench::kRealRostered);
  for (const auto& [how, count] : typed) std::printf(" %s %d;", how.c_str(), count);
  std::printf("\n\n");
  Season(csv, dir / "league", truth, false);
  std::printf("\n");
  Season(csv, dir / "league", truth, true);
  std::printf("\n");
  LivedSeason(dir, truth);
  return 0;
}

}  // namespace
}  // namespace tabulon

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: capture_league_figures DIR\n";
    return 2;
  }
  try {
    return tabulon::Run(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "capture_league_figures: " << error.what() << "\n";
    return 1;
  }
}
