// An invented season of weekly player statistics in the newer column names, as large as a real
// one (about 1,070 players in 18 weeks, about 19,000 rows of some 40 columns), for figures.
// Names are made of syllables, figures drawn from a seeded generator: the same every time.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tabulon::bench {

inline constexpr int kSeasonPlayers = 1070;
inline constexpr int kSeasonWeeks = 18;
inline constexpr int kSeason = 2026;

class SeasonWriter {
 public:
  explicit SeasonWriter(std::uint32_t seed = 2026) : state_(seed) {}

  // Writes the header and `players` players' rows for weeks 1 to `weeks` of each of `seasons`
  // seasons, the last of them kSeason; returns the rows.
  long Write(std::ostream& out, int players = kSeasonPlayers, int weeks = kSeasonWeeks,
             int seasons = 1) {
    out << "player_id,player_name,player_display_name,position,position_group,headshot_url,"
           "season,week,season_type,team,opponent_team,completions,attempts,passing_yards,"
           "passing_tds,passing_interceptions,sacks_suffered,sack_yards_lost,passing_air_yards,"
           "passing_first_downs,passing_epa,carries,rushing_yards,rushing_tds,rushing_fumbles,"
           "rushing_first_downs,rushing_epa,receptions,targets,receiving_yards,receiving_tds,"
           "receiving_air_yards,receiving_first_downs,receiving_epa,target_share,def_tackles_solo,"
           "def_sacks,def_interceptions,def_tds,fantasy_points,fantasy_points_ppr\n";
    long rows = 0;
    for (int season = kSeason - seasons + 1; season <= kSeason; ++season) {
      for (int week = 1; week <= weeks; ++week) {
        for (int player = 0; player < players; ++player) {
          WriteRow(out, season, player, week);
          ++rows;
        }
      }
    }
    return rows;
  }

 private:
  static constexpr const char* kTeams[] = {"ARI", "ATL", "BAL", "BUF", "CAR", "CHI", "CIN", "CLE",
                                           "DAL", "DEN", "DET", "GB",  "HOU", "IND", "JAX", "KC",
                                           "LA",  "LAC", "LV",  "MIA", "MIN", "NE",  "NO",  "NYG",
                                           "NYJ", "PHI", "PIT", "SEA", "SF",  "TB",  "TEN", "WAS"};
  static constexpr const char* kSyllables[] = {"ash", "bel", "cor", "dun", "el",   "fen",
                                               "gar", "hol", "ith", "jor", "kel",  "lam",
                                               "mor", "nev", "ost", "pel", "quin", "ros"};

  int Next(int below) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(below));
  }

  static std::string Word(int n, int syllables) {
    std::string word;
    for (int i = 0; i < syllables; ++i) {
      word += kSyllables[n % 18];
      n /= 18;
    }
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
  }

  static const char* Position(int kind) {
    if (kind == 0) return "QB";
    if (kind <= 2) return "RB";
    return kind <= 4 ? "WR" : "LB";
  }

  // A defender's sacks: mostly none, now and then a half or a whole one.
  const char* Sacks(int kind) {
    if (kind != 5) return "0";
    if (Next(4) == 0) return "0.5";
    return Next(6) == 0 ? "1" : "0";
  }

  // 1 one time in `one_in` for a defender, 0 for everyone else.
  int Rarely(int kind, int one_in) { return kind == 5 && Next(one_in) == 0 ? 1 : 0; }

  void WriteRow(std::ostream& out, int season, int player, int week) {
    const std::string first = Word(player * 7 + 3, 2);
    const std::string last = Word(player, 3);
    const char* team = kTeams[player % 32];
    const int kind = player % 6;  // 0 passer, 1-2 runners, 3-4 receivers, 5 defenders
    const int passer = kind == 0 ? 1 : 0;
    const int attempts = kind == 0 ? 20 + Next(25) : 0;
    const int carries = kind == 0 ? Next(5) : kind <= 2 ? 5 + Next(18) : Next(2);
    const int targets = kind >= 3 && kind <= 4 ? 2 + Next(10) : kind <= 2 ? Next(4) : 0;
    const int receptions = targets > 0 ? Next(targets + 1) : 0;
    const int tackles = kind == 5 ? Next(9) : 0;
    // One expression, so the random figures are drawn in the order of the columns.
    out << "00-" << 1000000 + player << "," << first[0] << "." << last << "," << first << " "
        << last << "," << Position(kind) << "," << (kind == 5 ? "DEF" : "OFF")
        << ",https://example.invalid/headshots/" << player << ".png," << season << "," << week
        << ",REG," << team << "," << kTeams[(player + week) % 32] << "," << attempts * 6 / 10 << ","
        << attempts << "," << attempts * 7 << "," << Next(3) * passer << "," << Next(2) * passer
        << "," << Next(4) * passer << ",0," << attempts * 8 << "," << attempts / 3 << ",0."
        << Next(99) << "," << carries << "," << carries * 4 - Next(5) << ","
        << (carries > 10 ? Next(2) : 0) << ",0," << carries / 4 << ",-0." << Next(99) << ","
        << receptions << "," << targets << "," << receptions * 11 << ","
        << (receptions > 3 ? Next(2) : 0) << "," << targets * 9 << "," << receptions / 2 << ",0."
        << Next(99) << ",0." << Next(30) << "," << tackles << "," << Sacks(kind) << ","
        << Rarely(kind, 10) << "," << Rarely(kind, 40) << "," << Next(25) << "." << Next(10)
        << ",NA\n";
  }

  std::uint32_t state_;
};

}  // namespace tabulon::bench
