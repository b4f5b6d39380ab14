// Wording and layout of the pre-flight report.
#include "capture/preflight_report.hpp"

#include <functional>

#include "league/tables.hpp"
#include "platform/cp437.hpp"
#include "screenkit/text.hpp"

namespace tabulon::capture {
namespace {

constexpr std::size_t kKeyWidth = 20;
constexpr std::size_t kSlotWidth = 16;
constexpr std::size_t kTeamWidth = 22;
constexpr char kIndent[] = "      ";

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + ' ';
}

std::string Heading(const ReportHeading& heading) {
  std::string text = "Week " + std::to_string(heading.week);
  if (heading.season != 0) text += " of season " + std::to_string(heading.season);
  return text;
}

std::string Counted(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The rostered player as the update's own report shows him: key, slot, NFL team, league team.
std::string PlayerLine(const RosterPlayer& player) {
  return "  " + Padded(Cp437ToUtf8(TrimRight(player.entry.PlayerName)), kKeyWidth) +
         Padded(SlotName(player.entry.Slot), kSlotWidth) +
         Padded(TeamName(player.entry.NflTeam), kTeamWidth) + Cp437ToUtf8(player.owner_team) + "\n";
}

std::string Explained(const Finding& finding, const std::vector<RosterPlayer>& roster) {
  const RosterPlayer& player = roster[finding.player];
  switch (finding.problem) {
    case Problem::kNotFound:
      if (finding.names.empty()) return "no player of that NFL team in the file";
      return "closest for " + TeamName(player.entry.NflTeam) + ": " + Joined(finding.names);
    case Problem::kAmbiguous: return "fits several players: " + Joined(finding.names);
    case Problem::kClash: {
      const RosterPlayer& other = roster[finding.other];
      return "not written: its line would also update " +
             Cp437ToUtf8(TrimRight(other.entry.PlayerName)) + " (" + Cp437ToUtf8(other.owner_team) +
             ")";
    }
    case Problem::kUnwritable: return "not written: the update cannot read a line under this name";
    case Problem::kOtherTeam: return "found as " + Joined(finding.names);
  }
  return "";
}

std::string Listed(const std::string& title, const LeagueMatch& match,
                   const std::vector<RosterPlayer>& roster,
                   const std::function<bool(Problem)>& belongs) {
  std::string text;
  for (const Finding& finding : match.findings) {
    if (!belongs(finding.problem)) continue;
    text += PlayerLine(roster[finding.player]);
    text += kIndent + Explained(finding, roster) + "\n";
  }
  return text.empty() ? "" : "\n" + title + ":\n" + text;
}

}  // namespace

std::string LeagueReport(const ReportHeading& heading, const LeagueMatch& match,
                         const std::vector<RosterPlayer>& roster) {
  std::string text = Heading(heading) + ": " + std::to_string(match.starters_found) + " of " +
                     std::to_string(match.starters) + " starters found.\n";
  text += Listed("Starters not found", match, roster,
                 [](Problem p) { return p == Problem::kNotFound; });
  text += Listed("Ambiguous, not written", match, roster, [](Problem p) {
    return p == Problem::kAmbiguous || p == Problem::kClash || p == Problem::kUnwritable;
  });
  text += Listed("Found on another team", match, roster,
                 [](Problem p) { return p == Problem::kOtherTeam; });
  return text;
}

std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every) {
  std::string text =
      Heading(heading) + ": " + Counted(every.written, "player") + " written, no league.\n";
  if (every.unreadable > 0) {
    text += "Left out " + Counted(every.unreadable, "player") +
            " whose name the update would not read as a player's line.\n";
  }
  if (every.left_out.empty()) return text;
  int players = 0;
  std::string teams;
  for (const auto& [team, count] : every.left_out) {
    players += count;
    teams += (teams.empty() ? "" : ", ") + (team.empty() ? std::string("(no team)") : team) + " " +
             std::to_string(count);
  }
  return text + "Left out " + Counted(players, "player") +
         " of teams with no counterpart in the team table: " + teams +
         ". Map them with --team ABBR=TEAM NAME.\n";
}

}  // namespace tabulon::capture
