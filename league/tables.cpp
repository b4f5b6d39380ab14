// The constant tables: the NFL teams in the league files' order, the roster slots.
#include "league/tables.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/core/text.hpp"

namespace tabulon {
namespace {

const std::string& EmptyText() {
  static const std::string kEmpty;
  return kEmpty;
}

std::array<std::string, kTeamCount + 1> MakeTeamNames() {
  // As the league's game lists them; the table holds them upper-cased, as the download file
  // is compared after upper-casing.
  static constexpr const char* kTeams[kTeamCount] = {
      "Buffalo Bills",      "Cincinnati Bengals",   "Cleveland Browns",     "Denver Broncos",
      "Houston Oilers",     "Indianapolis Colts",   "Kansas City Chiefs",   "Los Angeles Raiders",
      "Miami Dolphins",     "New England Patriots", "New York Jets",        "Pittsburgh Steelers",
      "San Diego Chargers", "Seattle Seahawks",     "Atlanta Falcons",      "Chicago Bears",
      "Dallas Cowboys",     "Detroit Lions",        "Green Bay Packers",    "Los Angeles Rams",
      "Minnesota Vikings",  "New Orleans Saints",   "New York Giants",      "Philadelphia Eagles",
      "Phoenix Cardinals",  "San Francisco 49ers",  "Tampa Bay Buccaneers", "Washington Redskins",
  };
  std::array<std::string, kTeamCount + 1> table;
  for (int i = 0; i < kTeamCount; ++i) table[i + 1] = UpperCase(kTeams[i]);
  return table;
}

std::array<std::string, kSlotCount + 1> MakeSlotNames() {
  return {"",
          "QUARTERBACK",
          "RUNNING BACK",
          "RUNNING BACK",
          "RUNNING BACK",
          "WIDE RECEIVER",
          "WIDE RECEIVER",
          "WIDE RECEIVER",
          "TIGHT END",
          "DEFENSIVE LINE",
          "DEFENSIVE LINE",
          "LINEBACKER",
          "LINEBACKER",
          "DEFENSIVE BACK",
          "DEFENSIVE BACK",
          "BENCH"};
}

// For each byte, the teams whose name has it at `position`, as a set of TeamBits.
std::array<std::uint32_t, 256> TeamsByByteAt(std::size_t position) {
  std::array<std::uint32_t, 256> teams{};
  for (int team = 1; team <= kTeamCount; ++team) {
    teams[static_cast<unsigned char>(TeamName(team).at(position))] |= TeamBit(team);
  }
  return teams;
}

std::size_t ShortestTeamName() {
  std::size_t shortest = TeamName(1).size();
  for (int team = 2; team <= kTeamCount; ++team) {
    shortest = std::min(shortest, TeamName(team).size());
  }
  return shortest;  // three bytes or more, which the search of a line relies on
}

template <std::size_t N>
const std::string& Entry(const std::array<std::string, N>& table, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= N) return EmptyText();
  return table[static_cast<std::size_t>(number)];
}

}  // namespace

const std::string& TeamName(int number) {
  static const auto kTable = MakeTeamNames();
  return Entry(kTable, number);
}

std::uint32_t TeamsNamedIn(std::string_view text) {
  static const auto kByFirstByte = TeamsByByteAt(0);
  static const auto kBySecondByte = TeamsByByteAt(1);
  static const auto kByThirdByte = TeamsByByteAt(2);
  static const std::size_t kShortest = ShortestTeamName();
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  std::uint32_t found = 0;
  // No name begins where fewer bytes than the shortest one are left.
  for (std::size_t at = 0; at + kShortest <= text.size(); ++at) {
    // A byte that is none of the first three of any name (a blank, a digit, a comma: most of a
    // player line) rules out the three places whose names it would be part of.
    const unsigned char third = byte(at + 2);
    if ((kByFirstByte[third] | kBySecondByte[third] | kByThirdByte[third]) == 0) {
      at += 2;
      continue;
    }
    // Only the names that begin with these three bytes, and are not found yet, are compared
    // here: nearly always none, though every line of the file passes here and its letters
    // begin team names at every turn.
    std::uint32_t candidates =
        kByFirstByte[byte(at)] & kBySecondByte[byte(at + 1)] & kByThirdByte[third] & ~found;
    while (candidates != 0) {
      const int team = std::countr_zero(candidates) + 1;
      candidates &= candidates - 1;
      if (text.substr(at).starts_with(TeamName(team))) found |= TeamBit(team);
    }
  }
  return found;
}

const std::string& SlotName(int number) {
  static const auto kTable = MakeSlotNames();
  return Entry(kTable, number);
}

}  // namespace tabulon
