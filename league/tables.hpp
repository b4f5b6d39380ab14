// The constant tables: NFL teams, roster slots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

inline constexpr int kTeamCount = 28;
inline constexpr int kSlotCount = 15;
inline constexpr int kBenchSlot = 15;
inline constexpr int kAtlantaFalcons = 15;

// Entry n of each table; a number outside the table gives the empty text.
const std::string& TeamName(int number);  // 1-28, upper case
const std::string& SlotName(int number);  // 1-15

// The NFL teams whose TeamName `text` holds anywhere, as a set: bit t - 1 stands for team t, so
// the lowest bit set is the first such team in TeamName order. One pass over the text whatever
// the number of teams: the scan asks this of nearly every line of the download file.
std::uint32_t TeamsNamedIn(std::string_view text);
inline constexpr std::uint32_t TeamBit(int team) { return std::uint32_t{1} << (team - 1); }

}  // namespace tabulon
