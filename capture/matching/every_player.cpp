// Every player of the statistics file, keyed as the update keys a rostered player.
#include "capture/matching/every_player.hpp"

#include "capture/matching/names.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon::capture {
namespace {

// The search keeps the teams in the order first met, one entry per abbreviation as the file spells
// it. The comparison is exact, so "bal" and "BAL" would be counted apart.
void CountLeftOut(std::vector<std::pair<std::string, int>>& left_out, const std::string& team) {
  for (auto& [known, players] : left_out) {
    if (known == team) {
      ++players;
      return;
    }
  }
  left_out.emplace_back(team, 1);
}

}  // namespace

EveryPlayer EveryPlayerLines(const SeasonTotals& totals, const Franchises& franchises) {
  EveryPlayer every;
  for (const CsvPlayer& player : totals.players) {
    // The key is the one the update forms from a name typed as the file spells it: the name
    // reduced by AsciiName, then turned by LastFirstName.
    DownloadLine line{LastFirstName(AsciiName(player.name)), player.sums, {}};
    bool any = false;
    for (const Section section : kSections) {
      const bool has = HasFigures(player.sums, section);
      line.sections[static_cast<std::size_t>(section)] = has;
      any = any || has;
    }
    // A player with figures in no section gets no line and is counted nowhere, not even as
    // unreadable.
    if (!any) continue;
    if (!IsReadableLineName(line.name)) {
      ++every.unreadable;
      continue;
    }
    const int team = franchises.TeamOf(player.team);
    // TeamOf gives 0 for an abbreviation that neither the lineage nor a --team maps. Line entry 0
    // therefore stays empty.
    if (team == 0) {
      CountLeftOut(every.left_out, player.team);
      continue;
    }
    every.lines[static_cast<std::size_t>(team)].push_back(std::move(line));
    ++every.written;
  }
  return every;
}

}  // namespace tabulon::capture
