// The realistic season's players, rows and league.
#include "bench/realistic_season.hpp"

#include <algorithm>
#include <cstdio>

namespace tabulon::bench {
namespace {

// Common first and last names, so that namesakes happen as they do in the league: within a
// team now and then, across teams often.
constexpr std::string_view kFirst[] = {
    "Michael",  "Chris",    "Josh",    "Justin",  "Jalen",       "Kyle",       "Tyler",
    "Brandon",  "Jordan",   "Marcus",  "Derek",   "Anthony",     "Kevin",      "David",
    "James",    "Jaylen",   "Darius",  "Trey",    "Isaiah",      "Malik",      "Cameron",
    "Devin",    "Kenny",    "Deandre", "Tony",    "Zach",        "Jamal",      "Terrell",
    "Eric",     "Andre",    "Jacob",   "Logan",   "Brian",       "Travis",     "Aaron",
    "Dalton",   "Jonathan", "Patrick", "Garrett", "Nick",        "Calvin",     "Damien",
    "Jaire",    "Amari",    "Trevon",  "Xavier",  "Odell",       "Keenan",     "Chig",
    "Marquise", "Dak",      "Joe",     "Ja'Marr", "D'Andre",     "A.J.",       "T.J.",
    "José",     "Andrés",   "Amon-Ra", "Kenneth", "Christopher", "Maximilian", "Jonathon",
    "Demarcus"};
// Surnames with spaces, apostrophes, hyphens and accents test the last-name split in WriteWho, and
// also Plain and Cut. "Fitzpatrick-Worthington" alone is longer than 20 characters. "James" and
// "Jordan" are also first names.
constexpr std::string_view kLast[] = {"Carter",       "Brown",
                                      "Williams",     "Johnson",
                                      "Smith",        "Jones",
                                      "Davis",        "Allen",
                                      "Jackson",      "Harris",
                                      "Thomas",       "Moore",
                                      "Taylor",       "White",
                                      "Martin",       "Thompson",
                                      "Robinson",     "Walker",
                                      "Young",        "King",
                                      "Wright",       "Hill",
                                      "Scott",        "Green",
                                      "Adams",        "Baker",
                                      "Nelson",       "Mitchell",
                                      "Campbell",     "Roberts",
                                      "Turner",       "Phillips",
                                      "Evans",        "Edwards",
                                      "Collins",      "Stewart",
                                      "Morris",       "Murphy",
                                      "Cook",         "Rogers",
                                      "Reed",         "Bailey",
                                      "Bell",         "Cooper",
                                      "Richardson",   "Cox",
                                      "Howard",       "Ward",
                                      "Peterson",     "Gray",
                                      "Ramírez",      "James",
                                      "Watson",       "Brooks",
                                      "Kelly",        "Sanders",
                                      "Price",        "Bennett",
                                      "Wood",         "Barnes",
                                      "Ross",         "Henderson",
                                      "Coleman",      "Jenkins",
                                      "Perry",        "Powell",
                                      "Long",         "Patterson",
                                      "Hughes",       "Flores",
                                      "Washington",   "Butler",
                                      "Simmons",      "Foster",
                                      "Gonzales",     "Bryant",
                                      "Alexander",    "Russell",
                                      "Griffin",      "Díaz",
                                      "Hayes",        "Myers",
                                      "Ford",         "Hamilton",
                                      "Graham",       "Sullivan",
                                      "Wallace",      "Woods",
                                      "Cole",         "West",
                                      "Jordan",       "Owens",
                                      "Reynolds",     "Fisher",
                                      "Ellis",        "Harrison",
                                      "Gibson",       "McDonald",
                                      "Cruz",         "Marshall",
                                      "Ortiz",        "Gomez",
                                      "Murray",       "Freeman",
                                      "Wells",        "Webb",
                                      "Simpson",      "Stevens",
                                      "Tucker",       "Porter",
                                      "Hunter",       "Hicks",
                                      "Crawford",     "Henry",
                                      "Boyd",         "Mason",
                                      "Morales",      "Kennedy",
                                      "Warren",       "Dixon",
                                      "Ramos",        "Reyes",
                                      "Burns",        "Gordon",
                                      "Shaw",         "Holmes",
                                      "St. Brown",    "O'Neal",
                                      "Smith-Njigba", "Okonkwo",
                                      "Swift",        "Chase",
                                      "Ekeler",       "Okereke",
                                      "Njoku",        "Oluokun",
                                      "Thibodeaux",   "Ifeadi",
                                      "Schoonmaker",  "Villaseñor",
                                      "Vander Esch",  "Fitzpatrick-Worthington"};
// Each suffix begins with a space, so it is appended straight onto a name. The space also keeps "
// II" from matching a name that ends in " III".
constexpr std::string_view kSuffixes[] = {" Jr.", " II", " III", " Sr."};
// What a commissioner calls some players.
constexpr std::pair<std::string_view, std::string_view> kNicknames[] = {
    {"Michael", "Mike"},       {"Christopher", "Chris"}, {"Kenneth", "Kenny"},
    {"Marquise", "Hollywood"}, {"Jonathan", "Jon"},      {"Anthony", "Tony"},
    {"Patrick", "Pat"},        {"Nick", "Nicky"},        {"Maximilian", "Max"},
    {"Joe", "Joey"},           {"Jacob", "Jake"},        {"David", "Dave"},
    {"James", "Jim"},          {"Zach", "Zack"},         {"Demarcus", "Marcus"}};

// One group of a team's roster: `count` players of `kind`, each given one of the three position
// labels at random. A repeated label weights the draw, so the running backs are "RB" two times in
// three and "FB" otherwise.
struct Place {
  Kind kind;
  const char* positions[3];
  int count;
};
// A team's players with rows: 47 of them.
constexpr Place kTeamPlaces[] = {
    {kQuarterback, {"QB", "QB", "QB"}, 3}, {kRunningBack, {"RB", "RB", "FB"}, 6},
    {kReceiver, {"WR", "WR", "WR"}, 6},    {kTightEnd, {"TE", "TE", "TE"}, 3},
    {kLineman, {"DE", "DT", "NT"}, 9},     {kLinebacker, {"LB", "OLB", "ILB"}, 6},
    {kBack, {"CB", "S", "FS"}, 12},        {kKicker, {"K", "P", "K"}, 2}};

// The league's roster slots, 1 to 14, by kind, then the bench's kinds.
constexpr Kind kSlotKinds[] = {kQuarterback, kRunningBack, kRunningBack, kRunningBack, kReceiver,
                               kReceiver,    kReceiver,    kTightEnd,    kLineman,     kLineman,
                               kLinebacker,  kLinebacker,  kBack,        kBack};
// The kinds of an owner's bench players in the order he gets them. His nth bench player takes the
// kind at index n.
constexpr Kind kBenchKinds[] = {kQuarterback, kRunningBack, kReceiver, kReceiver, kLineman, kBack};
// Every bench player gets this slot number, one past the 14 starting slots.
constexpr int kBench = 15;

// The 114 columns of the newer layout, in its order.
constexpr std::string_view kColumns =
    "player_id,player_name,player_display_name,position,position_group,headshot_url,season,"
    "week,season_type,team,opponent_team,completions,attempts,passing_yards,passing_tds,"
    "passing_interceptions,sacks_suffered,sack_yards_lost,sack_fumbles,sack_fumbles_lost,"
    "passing_air_yards,passing_yards_after_catch,passing_first_downs,passing_epa,passing_cpoe,"
    "passing_2pt_conversions,pacr,carries,rushing_yards,rushing_tds,rushing_fumbles,"
    "rushing_fumbles_lost,rushing_first_downs,rushing_epa,rushing_2pt_conversions,receptions,"
    "targets,receiving_yards,receiving_tds,receiving_fumbles,receiving_fumbles_lost,"
    "receiving_air_yards,receiving_yards_after_catch,receiving_first_downs,receiving_epa,"
    "receiving_2pt_conversions,racr,target_share,air_yards_share,wopr,special_teams_tds,"
    "def_tackles_solo,def_tackles_with_assist,def_tackle_assists,def_tackles_for_loss,"
    "def_tackles_for_loss_yards,def_fumbles_forced,def_sacks,def_sack_yards,def_qb_hits,"
    "def_interceptions,def_interception_yards,def_pass_defended,def_tds,def_fumbles,"
    "def_safeties,misc_yards,fumble_recovery_own,fumble_recovery_yards_own,fumble_recovery_opp,"
    "fumble_recovery_yards_opp,fumble_recovery_tds,penalties,penalty_yards,punt_returns,"
    "punt_return_yards,kickoff_returns,kickoff_return_yards,fg_made,fg_att,fg_missed,"
    "fg_blocked,fg_long,fg_pct,fg_made_0_19,fg_made_20_29,fg_made_30_39,fg_made_40_49,"
    "fg_made_50_59,fg_made_60_,fg_missed_0_19,fg_missed_20_29,fg_missed_30_39,fg_missed_40_49,"
    "fg_missed_50_59,fg_missed_60_,fg_made_list,fg_missed_list,fg_blocked_list,fg_made_distance,"
    "fg_missed_distance,fg_blocked_distance,pat_made,pat_att,pat_missed,pat_blocked,pat_pct,"
    "gwfg_made,gwfg_att,gwfg_missed,gwfg_blocked,gwfg_distance,fantasy_points,"
    "fantasy_points_ppr";

// A UTF-8 name in code page 437, as the game's records hold it; letters the code page lacks
// lose their accent.
std::string Cp437(std::string_view utf8) {
  // Each listed accented letter is two bytes in UTF-8 and becomes one byte here. Any other byte,
  // including other non-ASCII bytes, is copied unchanged.
  static constexpr std::pair<std::string_view, char> kLetters[] = {
      {"é", '\x82'}, {"á", '\xA0'}, {"í", '\xA1'}, {"ñ", '\xA4'}, {"ó", '\xA2'}, {"ú", '\xA3'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool done = false;
    for (const auto& [letter, code] : kLetters) {
      // Letters are tried at every byte position. The first that matches is consumed whole, so its
      // second byte is never copied on its own.
      if (utf8.substr(i).starts_with(letter)) {
        out += code;
        i += letter.size();
        done = true;
        break;
      }
    }
    if (!done) out += utf8[i++];
  }
  return out;
}

// The name without accents and punctuation, as typed on a keyboard without them.
std::string Plain(std::string_view utf8) {
  // Only the listed accented letters map to their base letter. Hyphens and spaces are kept, so
  // "A.J. St. Brown" becomes "AJ St Brown" and "Ja'Marr" becomes "JaMarr".
  static constexpr std::pair<std::string_view, char> kLetters[] = {
      {"é", 'e'}, {"á", 'a'}, {"í", 'i'}, {"ñ", 'n'}, {"ó", 'o'}, {"ú", 'u'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool done = false;
    for (const auto& [letter, plain] : kLetters) {
      if (utf8.substr(i).starts_with(letter)) {
        out += plain;
        i += letter.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    const char c = utf8[i++];
    if (c != '.' && c != '\'') out += c;
  }
  return out;
}

// True when the name ends in one of kSuffixes, including its leading space.
bool HasSuffix(const std::string& name) {
  return std::any_of(std::begin(kSuffixes), std::end(kSuffixes),
                     [&](std::string_view suffix) { return name.ends_with(suffix); });
}

// Names carry at most one suffix, so at most one resize happens. A name without a suffix comes
// back unchanged.
std::string WithoutSuffix(std::string name) {
  for (const std::string_view suffix : kSuffixes) {
    if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  }
  return name;
}

// The limit counts bytes, so it should run after Cp437 has shrunk the accented letters. Trailing
// spaces left by the cut are removed, so a cut that lands just after a space leaves no trailing
// blank.
std::string Cut(std::string name) {
  if (name.size() > 20) name.resize(20);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

// Teams are built in kFranchises order with 47 players each, so a player's index is team × 47 plus
// his place, and his id follows from that index.
RealisticSeason::RealisticSeason(int season, std::uint32_t seed) : season_(season), state_(seed) {
  for (int team = 0; team < static_cast<int>(kFranchises.size()); ++team) AddTeam(team);
  // Trades in mid-season, between weeks 6 and 10, to a team with a counterpart.
  for (SeasonPlayer& player : players_) {
    // Kickers are skipped before OneIn draws, so they use up no draw. Any other player is traded
    // one time in 25.
    if (player.kind == kKicker || !OneIn(25)) continue;
    // Adding 1 to 27 to the team and reducing modulo 28 always gives a table team. For a team
    // below 28 it is never his own: team 5 with a draw of 26 gives (5 + 27) % 28 = 4.
    player.traded_to = (player.team + 1 + Next(kTableTeams - 1)) % kTableTeams;
    // The first week with the new team is 6 to 10.
    player.traded_week = 6 + Next(5);
  }
}

// A 32-bit linear congruential step that wraps modulo 2^32. The low 8 bits, which repeat quickly
// in such a generator, are dropped before the value is reduced to 0 to below − 1. Every figure
// depends on how many draws came before.
int RealisticSeason::Next(int below) {
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(below));
}

std::string RealisticSeason::Name(Kind kind, std::string& first) {
  first = std::string(kFirst[Next(static_cast<int>(std::size(kFirst)))]);
  std::string name = first + " " + std::string(kLast[Next(static_cast<int>(std::size(kLast)))]);
  // Kickers never get a suffix and use no draw for one. Other players get one of the four suffixes
  // one time in 18.
  if (kind != kKicker && OneIn(18)) name += kSuffixes[Next(static_cast<int>(std::size(kSuffixes)))];
  return name;
}

void RealisticSeason::AddTeam(int team) {
  // All of a team's players share a bye week from 5 to 14.
  const int bye = 5 + Next(10);
  const std::size_t first = players_.size();
  for (const Place& place : kTeamPlaces) {
    for (int n = 0; n < place.count; ++n) {
      SeasonPlayer player;
      player.kind = place.kind;
      player.display = Name(place.kind, player.first_name);
      player.position = place.positions[Next(3)];
      player.team = team;
      player.bye_week = bye;
      for (int week = 1; week <= kRealWeeks; ++week) {
        // Bit `week` marks a missed week, using bits 1 to 18 of the 32. The first player of each
        // group misses a week one time in 14, the others one time in 6.
        if (OneIn(n == 0 ? 14 : 6)) player.absences |= 1u << week;
      }
      char id[16];
      // The id is "00-" and seven zero-padded digits of 30000 plus the player's index, so the
      // first player is "00-0030000".
      std::snprintf(id, sizeof id, "00-%07zu", 30000 + players_.size());
      player.id = id;
      players_.push_back(std::move(player));
    }
  }
  // Now and then a father and son, or two namesakes, on one team, told apart by a suffix.
  if (OneIn(4)) {
    // Offsets 3 to 7 fall among the six running backs (places 3 to 8). Offsets 20 to 39 of b fall
    // among linemen, linebackers and backs (places 18 to 44), so a and b always have different
    // kinds.
    SeasonPlayer& a = players_[first + 3 + static_cast<std::size_t>(Next(5))];
    SeasonPlayer& b = players_[first + 20 + static_cast<std::size_t>(Next(20))];
    // b takes a's name without any suffix plus " II". He also takes a's first name, so the initial
    // WriteWho writes still matches. a loses any suffix he had.
    b.display = WithoutSuffix(a.display) + " II";
    b.first_name = a.first_name;
    a.display = WithoutSuffix(a.display);
  }
}

void RealisticSeason::WriteWho(std::ostream& out, const SeasonPlayer& player, int week) {
  // A traded player's team is chosen row by row, so his rows switch franchise from traded_week on.
  const int team =
      player.traded_to >= 0 && week >= player.traded_week ? player.traded_to : player.team;
  // Everything after the first space is the last name, suffix included. "Amon-Ra St. Brown" gives
  // "St. Brown".
  const std::string last = player.display.substr(player.display.find(' ') + 1);
  const char* group = "DEF";
  // Relies on the enum's order: quarterback through tight end are offence, the kicker is special
  // teams and the rest are defence.
  if (player.kind <= kTightEnd) group = "OFF";
  if (player.kind == kKicker) group = "SPEC";
  // The headshot URL includes the low 24 bits of the generator state at that point without
  // drawing, so it differs from row to row. The opponent index is (team + week) % 32. That equals
  // the team only when the week is a multiple of 32, so a row never faces its own team in weeks 1
  // to 18.
  out << player.id << "," << player.first_name.substr(0, 1) << "." << last << ",\""
      << player.display << "\"," << player.position << "," << group
      << ",\"https://static.example.invalid/image/upload/f_auto,q_auto/t_headshot_desktop/"
         "league/"
      << player.id << "-" << (state_ & 0xFFFFFFu) << "w" << week << "\"," << season_ << "," << week
      << ",REG," << kFranchises[static_cast<std::size_t>(team)] << ","
      << kFranchises[static_cast<std::size_t>((team + week) % 32)];
}

void RealisticSeason::WritePassing(std::ostream& out, bool passer) {
  if (!passer) {
    // The same 16 columns as a passer's line, with no draws.
    out << ",0,0,0,0,0,0,0,0,0,0,0,0,NA,NA,0,NA";
    return;
  }
  // Attempts run from 18 to 42, and completions from 55% to 74% of them, rounded down. For
  // example, 30 attempts with a draw of 10 give 30 × 65 / 100 = 19. Since C++17 each `<<` operand
  // is evaluated left to right, so the later draws follow column order.
  const int attempts = 18 + Next(25);
  const int completions = attempts * (55 + Next(20)) / 100;
  out << "," << completions << "," << attempts << "," << completions * (8 + Next(6)) << ","
      << Next(4) << "," << Next(3) << "," << Next(5) << "," << Next(30) << ",0,0," << attempts * 8
      << "," << completions * 4 << "," << completions / 3 << ",0.4103817,-1.2837504,0,0.9";
}

// `extra` carries of three yards each are written beyond those drawn, drawing nothing more.
void RealisticSeason::WriteRushing(std::ostream& out, int carries, int extra) {
  // With no carries the yards come out at 0 to −2. The touchdown draw happens only above 8
  // carries, so the number of draws depends on the carries.
  const int yards = carries * (2 + Next(4)) - Next(3);
  const int touchdowns = carries > 8 ? Next(2) : 0;
  // Extra carries add three yards each to the drawn yards and draw nothing, so the generator moves
  // the same way with or without them.
  out << "," << carries + extra << "," << yards + 3 * extra << "," << touchdowns << ",0,0,"
      << carries / 4 << "," << (carries > 0 ? "0.1204571" : "NA") << ",0";
}

void RealisticSeason::WriteReceiving(std::ostream& out, int targets) {
  if (targets == 0) {
    // Targets are zero for non-catchers and sometimes for catchers. The 16 columns are written
    // without any draw.
    out << ",0,0,0,0,0,0,0,0,0,NA,0,NA,NA,NA,NA,0";
    return;
  }
  // Receptions run from 0 to all of the targets. The touchdown draw happens only with more than
  // three receptions.
  const int receptions = Next(targets + 1);
  out << "," << receptions << "," << targets << "," << receptions * (6 + Next(10)) << ","
      << (receptions > 3 ? Next(2) : 0) << ",0,0," << targets * 9 << "," << receptions * 4 << ","
      << receptions / 2 << ",0.3015326,0,1.1234567,0.1428571,0.2043211,0.3572196,0";
}

void RealisticSeason::WriteDefence(std::ostream& out, Kind kind) {
  // Only linemen, linebackers and backs, the kinds between kLineman and kBack, get drawn defence
  // figures.
  if (kind < kLineman || kind > kBack) {
    out << ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    return;
  }
  static constexpr const char* kSacks[] = {"1", "0.5", "2"};
  // The draw is always made, even for backs, who never get sacks. Linemen and linebackers get 1,
  // 0.5 or 2 sacks on draws 0 to 2, which is three chances in twelve.
  const int draw = Next(12);
  const char* sacks = kind != kBack && draw < 3 ? kSacks[draw] : "0";
  // Only backs make the one-in-12 interception draw. Every defender makes the one-in-120 draw.
  out << "," << Next(7) << "," << Next(3) << "," << Next(4) << ",0,0,0," << sacks << ",0,0,"
      << (kind == kBack && OneIn(12) ? 1 : 0) << ",0,0," << (OneIn(120) ? 1 : 0) << ",0,0";
}

// Fumbles, penalties, returns, kicking, fantasy points.
void RealisticSeason::WriteRest(std::ostream& out, Kind kind) {
  out << ",0,0,0,0,0,0,0,0,0,0,0,0";
  if (kind == kKicker) {
    // Kickers get the same fixed kicking figures every week, including quoted semicolon-separated
    // distance lists.
    out << ",2,3,1,0,48,0.667,0,1,1,0,0,0,0,0,0,1,0,0,\"33;41\",\"52\",,74,52,0,3,3,0,0,1,0,0,0,0,"
           "0";
  } else {
    out << ",0,0,0,0,NA,NA,0,0,0,0,0,0,0,0,0,0,0,0,,,,0,0,0,0,0,0,0,NA,0,0,0,0,0";
  }
  // Both fantasy-point figures are drawn separately, each as a whole part and a tenth.
  out << "," << Next(25) << "." << Next(10) << "," << Next(30) << "." << Next(10) << "\n";
}

namespace {

// One player-week in twelve of those with carries is first published with one carry too many.
bool FirstPublishedWrong(const SeasonPlayer& player, int week) {
  // 32-bit FNV-1a over the id's bytes and then the week. It uses no generator draw, so the same
  // player-week is flagged in every run and every call.
  std::uint32_t hash = 2166136261u;
  for (const char c : player.id) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  hash = (hash ^ static_cast<std::uint32_t>(week)) * 16777619u;
  return hash % 12 == 0;
}

}  // namespace

void RealisticSeason::WriteRow(std::ostream& out, const SeasonPlayer& player, int week,
                               bool fresh) {
  WriteWho(out, player, week);
  const bool passer = player.kind == kQuarterback;
  WritePassing(out, passer);
  int carries = 0;
  // Quarterbacks carry 0 to 5 times and running backs 0 to 19 times. Every other kind has no
  // carries and uses no draw.
  if (passer) carries = Next(6);
  if (player.kind == kRunningBack) carries = Next(20);
  // The draws are the same either way, so every later figure is too.
  WriteRushing(out, carries, fresh && carries > 0 && FirstPublishedWrong(player, week) ? 1 : 0);
  const bool catcher =
      player.kind == kReceiver || player.kind == kTightEnd || player.kind == kRunningBack;
  // Catchers draw 0 to 10 targets, and every other player gets 0 without a draw.
  WriteReceiving(out, catcher ? Next(11) : 0);
  WriteDefence(out, player.kind);
  WriteRest(out, player.kind);
}

long RealisticSeason::WriteWeeks(std::ostream& out, bool header, int last_week, bool last_fresh) {
  if (header) out << kColumns << "\n";
  long rows = 0;
  for (int week = 1; week <= last_week; ++week) {
    for (const SeasonPlayer& player : players_) {
      // Skipped rows use no draws. They still count as the player's week off in the output.
      if (week == player.bye_week || (player.absences & (1u << week)) != 0) continue;
      // Only the last week written can be marked fresh, because the earlier weeks stand as
      // corrected.
      WriteRow(out, player, week, last_fresh && week == last_week);
      ++rows;
    }
  }
  return rows;
}

// The generator carries on from where earlier calls left it, so a second Write on the same object
// gives different figures.
long RealisticSeason::Write(std::ostream& out, bool header) {
  return WriteWeeks(out, header, kRealWeeks, false);
}

long RealisticSeason::WritePublished(std::ostream& out, int week) {
  return WriteWeeks(out, true, week, true);
}

// `draw` picks at most one way of typing the name. If the chosen way doesn't apply, the name stays
// as the file has it.
LeaguePlayer RealisticSeason::Typed(std::size_t player, int slot) {
  const SeasonPlayer& p = players_[player];
  LeaguePlayer typed{p.display, slot, p.team + 1, player, "as the file"};
  const int draw = Next(100);
  if (draw < 6) {
    const auto space = p.display.find(' ');
    // The middle initial goes after the first name: "Josh Allen" becomes, for example, "Josh Q
    // Allen". This uses one more draw.
    typed.name = p.display.substr(0, space) + " " + static_cast<char>('A' + Next(26)) +
                 p.display.substr(space);
    typed.typed = "middle initial";
  } else if (draw < 10 && HasSuffix(p.display)) {
    typed.name = WithoutSuffix(p.display);
    typed.typed = "suffix left off";
  } else if (draw < 14) {
    typed.name = Plain(p.display);
    typed.typed = "accents and punctuation dropped";
  } else if (draw < 17) {
    // Only ASCII letters are raised. The bytes of accented letters are left as they are.
    for (char& c : typed.name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    typed.typed = "in capitals";
  } else if (draw < 20) {
    // At most one entry matches a first name. Players whose first name isn't listed stay "as the
    // file".
    for (const auto& [name, nickname] : kNicknames) {
      if (p.first_name != name) continue;
      typed.name = std::string(nickname) + p.display.substr(p.first_name.size());
      typed.typed = "nickname";
    }
  } else if (draw < 22) {
    // Another table team, given as the team table's number from 1 to 28. The name is left as it
    // is.
    typed.nfl_team = (p.team + 1 + Next(kTableTeams - 1)) % kTableTeams + 1;
    typed.typed = "last season's team";
  }
  // Every name, however typed, is converted to the code page and then cut to 20 bytes.
  typed.name = Cut(Cp437(typed.name));
  // The "cut" label is used only for names otherwise typed as the file, and only if the full
  // converted name is longer than 20 characters.
  if (typed.typed == std::string("as the file") && Cp437(p.display).size() > 20) {
    typed.typed = "cut at 20 characters";
  }
  return typed;
}

std::vector<std::vector<LeaguePlayer>> RealisticSeason::League() {
  std::vector<bool> taken(players_.size(), false);
  // Draws player indexes until it finds one not yet taken, of the wanted kind and on a table team.
  // Every rejected draw still moves the generator, so the picks and the typing draws are
  // interleaved.
  const auto pick = [&](Kind kind) {
    for (;;) {
      const std::size_t player = static_cast<std::size_t>(Next(static_cast<int>(players_.size())));
      const SeasonPlayer& p = players_[player];
      if (taken[player] || p.kind != kind || p.team >= kTableTeams) continue;
      taken[player] = true;
      return player;
    }
  };
  std::vector<std::vector<LeaguePlayer>> league(kRealOwners);
  int rostered = 0;
  for (int owner = 0; owner < kRealOwners; ++owner) {
    for (int slot = 1; slot <= 14; ++slot) {
      // Slot n takes the kind kSlotKinds[n − 1], so each owner gets 12 × 14 = 168 starters in all.
      league[owner].push_back(Typed(pick(kSlotKinds[slot - 1]), slot));
      ++rostered;
    }
  }
  // The remaining 236 − 168 = 68 bench players are handed out in turn from owner 0. That gives
  // owners 0 to 7 six each and owners 8 to 11 five each, so the index into kBenchKinds stays
  // within 0 to 5.
  for (int owner = 0; rostered < kRealRostered; owner = (owner + 1) % kRealOwners) {
    const Kind kind = kBenchKinds[league[owner].size() - 14];
    league[owner].push_back(Typed(pick(kind), kBench));
    ++rostered;
  }
  return league;
}

}  // namespace tabulon::bench
