// The constant tables: error texts, NFL teams, roster slots.
#pragma once

#include <string>

namespace tabulon {

inline constexpr int kTeamCount = 28;
inline constexpr int kSlotCount = 15;
inline constexpr int kBenchSlot = 15;
inline constexpr int kAtlantaFalcons = 15;

// Entry n of each table; a number outside the table gives the empty text.
const std::string& ErrorText(int number);  // 1-256; 15 of them hold text
const std::string& TeamName(int number);   // 1-28, upper case
const std::string& SlotName(int number);   // 1-15

}  // namespace tabulon
