// Wording and layout of the pre-flight report.
#include "capture/preflight_report.hpp"

#include <cmath>
#include <functional>

#include "league/tables.hpp"
#include "platform/cp437.hpp"
#include "platform/text.hpp"

namespace tabulon::capture {
namespace {

constexpr std::size_t kKeyWidth = 20;
constexpr std::size_t kSlotWidth = 16;
constexpr std::size_t kTeamWidth = 22;
constexpr char kIndent[] = "      ";
constexpr char kOptionIndent[] = "        ";

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + ' ';
}

std::string Counted(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Heading(const ReportHeading& heading) {
  std::string text = "Week " + std::to_string(heading.week);
  if (heading.season != 0) text += " of season " + std::to_string(heading.season);
  return text;
}

std::string Warnings(const ReportHeading& heading) {
  std::string text;
  for (const std::string& warning : heading.warnings) text += "Warning: " + warning + ".\n";
  return text;
}

std::string KeyOf(const RosterPlayer& player) {
  return Cp437ToUtf8(TrimRight(player.entry.PlayerName));
}

// The rostered player as the update's own report shows him: key, slot, NFL team, league team.
std::string PlayerLine(const RosterPlayer& player) {
  return "  " + Padded(KeyOf(player), kKeyWidth) + Padded(SlotName(player.entry.Slot), kSlotWidth) +
         Padded(TeamName(player.entry.NflTeam), kTeamWidth) + Cp437ToUtf8(player.owner_team) + "\n";
}

// "KEY (league team)", for a rostered player named in another's explanation.
std::string Named(const RosterPlayer& player) {
  return KeyOf(player) + " (" + Cp437ToUtf8(player.owner_team) + ")";
}

std::string Joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

// A player of the files as the commissioner needs him to say who is who: name, teams,
// positions and id.
std::string Described(const CsvPlayer& player) {
  std::vector<std::string> details = {Joined(player.teams, "/")};
  if (!player.positions.empty()) details.push_back(Joined(player.positions, "/"));
  if (!player.id.empty()) details.push_back(player.id);
  return player.name + " (" + Joined(details, ", ") + ")";
}

// The players who may be him, one a line, each after the option that confirms him.
std::string Options(const Finding& finding, const std::vector<RosterPlayer>& roster,
                    const SeasonTotals& totals) {
  std::string text;
  for (const std::size_t candidate : finding.candidates) {
    const CsvPlayer& player = totals.players[candidate];
    text += kOptionIndent;
    if (!player.id.empty()) text += ConfirmOption(finding.player, roster, player.id) + "  ";
    text += Described(player) + "\n";
  }
  if (!totals.ids && !finding.candidates.empty()) {
    text += std::string(kOptionIndent) + "(the file has no player_id to confirm one by)\n";
  }
  return text;
}

std::string NotFound(const Finding& finding, const std::vector<RosterPlayer>& roster,
                     const SeasonTotals& totals) {
  const RosterPlayer& player = roster[finding.player];
  if (finding.candidates.empty())
    return kIndent + std::string("no player of that NFL team in the file\n");
  return kIndent + ("closest for " + TeamName(player.entry.NflTeam) + ":\n") +
         Options(finding, roster, totals);
}

std::string ToConfirm(const Finding& finding, const std::vector<RosterPlayer>& roster,
                      const SeasonTotals& totals) {
  std::string why;
  switch (finding.why) {
    case Why::kOnlyOnOtherTeams: why = "players of his name play for other NFL teams only"; break;
    case Why::kSeveral:
      why = "several players of " + TeamName(roster[finding.player].entry.NflTeam) + " fit";
      break;
    case Why::kLinkedToOther:
      why = "the player who may be him is linked to " + Named(roster[finding.other]);
      break;
    case Why::kFitsAnother:
      why = "the player who fits fits " + Named(roster[finding.other]) + " too";
      break;
    case Why::kTeamChanged:
      why =
          "his register line is for another NFL team, whose player the file does not show on "
          "this one";
      break;
    default: break;
  }
  return kIndent + why + ":\n" + Options(finding, roster, totals);
}

std::string NotWritten(const Finding& finding, const std::vector<RosterPlayer>& roster,
                       const ReportHeading& heading) {
  std::string why;
  switch (finding.why) {
    case Why::kNoRows:
      why = "linked to " + finding.player_id + ", who has no rows in weeks 1 to " +
            std::to_string(heading.week);
      break;
    case Why::kSameLink:
      why = "linked to the same player as " + Named(roster[finding.other]) + "; correct " +
            std::string(kRegisterFile);
      break;
    case Why::kSameKey:
      why = "Tabulon indexes " + Named(roster[finding.other]) +
            " of the same NFL team under this name, and the file has him as another player";
      break;
    case Why::kClash: why = "its line would also update " + Named(roster[finding.other]); break;
    case Why::kUnwritable: why = "the update cannot read a line under this name"; break;
    default: break;
  }
  return kIndent + why + "\n";
}

std::string OtherTeam(const Finding& finding, const SeasonTotals& totals) {
  return kIndent + ("linked to " + Described(totals.players[finding.candidates.front()])) + "\n";
}

std::string Listed(const std::string& title, const LeagueMatch& match,
                   const std::vector<RosterPlayer>& roster, Problem problem,
                   const std::function<std::string(const Finding&)>& explained) {
  std::string text;
  for (const Finding& finding : match.findings) {
    if (finding.problem != problem) continue;
    text += PlayerLine(roster[finding.player]) + explained(finding);
  }
  return text.empty() ? "" : "\n" + title + ":\n" + text;
}

std::string Figure(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<long>(value));
  std::string text = std::to_string(value);
  while (text.back() == '0') text.pop_back();
  return text;
}

std::string GoingDown(const std::vector<Decrease>& decreases,
                      const std::vector<RosterPlayer>& roster) {
  if (decreases.empty()) return "";
  std::string text = "\nSeason totals that would go down:\n";
  for (const Decrease& decrease : decreases) {
    std::vector<std::string> falls;
    for (const Decrease::Fall& fall : decrease.falls) {
      falls.push_back(StatName(fall.stat) + " " + Figure(fall.from) + " to " + Figure(fall.to));
    }
    text += PlayerLine(roster[decrease.player]) + kIndent + Joined(falls, ", ") + "\n";
  }
  return text;
}

std::string LinkLine(const Link& link) {
  return link.name + " (" + TeamName(link.team) + ") is " + link.display_name + ", " +
         link.player_id;
}

std::string Register(const LeagueMatch& match, const std::string& register_file,
                     const std::optional<std::string>& failure) {
  if (!match.register_changed) return "";
  int added = 0;
  std::string lines;
  for (const RegisterNote& note : match.register_notes) {
    switch (note.kind) {
      case RegisterNote::kAdded: ++added; break;
      case RegisterNote::kConfirmed: lines += "  confirmed: " + LinkLine(note.link) + "\n"; break;
      case RegisterNote::kTeamFollowed:
        lines += "  followed from " + TeamName(note.from_team) + ": " + LinkLine(note.link) + "\n";
        break;
      case RegisterNote::kGaveWay:
        lines += "  dropped, its player confirmed as another: " + LinkLine(note.link) + "\n";
        break;
      case RegisterNote::kDropped:
        lines +=
            "  dropped, no rostered player of that name and team: " + LinkLine(note.link) + "\n";
        break;
    }
  }
  std::string text = "\nPlayer register " + register_file + ":";
  if (added > 0) text += " " + Counted(added, "player") + " matched and added.";
  text += "\n" + lines;
  if (failure) text += "  not written, the links above are not kept: " + *failure + "\n";
  return text;
}

}  // namespace

std::string LeagueReport(const ReportHeading& heading, const LeagueMatch& match,
                         const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                         const std::vector<Decrease>& decreases, const std::string& register_file,
                         const std::optional<std::string>& register_failure) {
  std::string text = Heading(heading) + ": " + std::to_string(match.starters_found) + " of " +
                     std::to_string(match.starters) + " starters found";
  if (match.to_confirm > 0) text += ", " + Counted(match.to_confirm, "player") + " to confirm";
  text += ".\n" + Warnings(heading) + GoingDown(decreases, roster);
  text += Listed("Starters not found", match, roster, Problem::kNotFound,
                 [&](const Finding& f) { return NotFound(f, roster, totals); });
  text += Listed("To confirm, not written", match, roster, Problem::kToConfirm,
                 [&](const Finding& f) { return ToConfirm(f, roster, totals); });
  text += Listed("Not written", match, roster, Problem::kNotWritten,
                 [&](const Finding& f) { return NotWritten(f, roster, heading); });
  text += Listed("Found on another team", match, roster, Problem::kOtherTeam,
                 [&](const Finding& f) { return OtherTeam(f, totals); });
  return text + Register(match, register_file, register_failure);
}

std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every) {
  std::string text = Heading(heading) + ": " + Counted(every.written, "player") +
                     " written, no league.\n" + Warnings(heading);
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
