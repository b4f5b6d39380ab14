// Roster slots against the positions of the statistics files.
#include "capture/matching/positions.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "league/tables.hpp"
#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

// kNone marks positions that fit no starting slot, though the bench still takes them. kUnknown
// marks positions in none of the lists, and Takes lets those into every slot.
enum class Side { kQuarterback, kBallCarrier, kDefender, kNone, kUnknown };

constexpr std::array<std::string_view, 5> kBallCarriers = {"RB", "FB", "HB", "WR", "TE"};
constexpr std::array<std::string_view, 14> kDefenders = {
    "DE", "DT", "NT", "DL", "LB", "ILB", "OLB", "MLB", "CB", "S", "SS", "FS", "SAF", "DB"};
// Positions whose players no starting slot holds.
constexpr std::array<std::string_view, 11> kNoSlot = {"K", "P",  "LS", "OL", "T",   "G",
                                                      "C", "OT", "OG", "OC", "SPEC"};

template <std::size_t N>
bool Lists(const std::array<std::string_view, N>& list, std::string_view position) {
  return std::find(list.begin(), list.end(), position) != list.end();
}

// Upper-cases first, so "qb" and "Lb" are recognised. A position in none of the lists is kUnknown,
// not an error.
Side SideOf(const std::string& position) {
  const std::string upper = UpperCase(position);
  if (upper == "QB") return Side::kQuarterback;
  if (Lists(kBallCarriers, upper)) return Side::kBallCarrier;
  if (Lists(kDefenders, upper)) return Side::kDefender;
  if (Lists(kNoSlot, upper)) return Side::kNone;
  return Side::kUnknown;
}

// A kNone position fails the quarterback, offensive and defensive slots but passes the bench. For
// example, "K" under "RUNNING BACK" is refused. The slot names must match the table's text
// exactly.
bool Takes(std::string_view slot_name, Side side) {
  if (side == Side::kUnknown) return true;
  if (slot_name == "QUARTERBACK") return side == Side::kQuarterback;
  if (slot_name == "RUNNING BACK" || slot_name == "WIDE RECEIVER" || slot_name == "TIGHT END") {
    return side == Side::kQuarterback || side == Side::kBallCarrier;
  }
  if (slot_name == "DEFENSIVE LINE" || slot_name == "LINEBACKER" || slot_name == "DEFENSIVE BACK") {
    return side == Side::kDefender;
  }
  return true;  // the bench, or a slot number outside the table
}

}  // namespace

// One fitting position is enough. A player listed as both TE and QB fits the quarterback slot
// through his QB position.
bool SlotTakes(int slot, const std::vector<std::string>& positions) {
  if (positions.empty()) return true;
  const std::string& slot_name = SlotName(slot);
  return std::any_of(positions.begin(), positions.end(), [&](const std::string& position) {
    return Takes(slot_name, SideOf(position));
  });
}

}  // namespace tabulon::capture
