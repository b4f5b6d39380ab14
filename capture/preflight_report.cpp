// Wording and layout of the pre-flight report.
#include "capture/preflight_report.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "league/tables.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

// These are the column widths of PlayerLine. Padded adds one space after each column. Longer text
// is not cut, so it pushes the later columns to the right.
constexpr std::size_t kKeyWidth = 20;
constexpr std::size_t kSlotWidth = 16;
constexpr std::size_t kTeamWidth = 22;
constexpr char kIndent[] = "      ";
constexpr char kOptionIndent[] = "        ";

// Pads to the width and then adds one space, so "QB" at width 4 becomes "QB" followed by three
// spaces.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + ' ';
}

// Adds the plural "s" for every count but 1: "1 player", "0 players", "3 players".
std::string Counted(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Heading(const ReportHeading& heading) {
  std::string text = "Week " + std::to_string(heading.week);
  // Season 0 leaves out the season, so the heading reads just "Week 5".
  if (heading.season != 0) text += " of season " + std::to_string(heading.season);
  return text;
}

std::string Warnings(const ReportHeading& heading) {
  std::string text;
  // Each warning or note goes on its own line, with a full stop added.
  for (const std::string& warning : heading.warnings) text += "Warning: " + warning + ".\n";
  for (const std::string& note : heading.notes) text += "Note: " + note + ".\n";
  return text;
}

std::string KeyOf(const RosterPlayer& player) {
  // The record's name field is in code page 437 with trailing padding. It is trimmed and then
  // converted to UTF-8 for the report.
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

// Puts the separator only between items, so an empty list gives an empty string and one item gives
// just that item.
std::string Joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

// A player of the files as the commissioner needs him to say who is who: name, teams,
// positions and id.
std::string Described(const CsvPlayer& player) {
  // The teams always come first, even when the list is empty. Positions and id are added only when
  // present, giving, for example, "J. Doe (NO/ATL, WR, 00-0000001)".
  std::vector<std::string> details = {Joined(player.teams, "/")};
  if (!player.positions.empty()) details.push_back(Joined(player.positions, "/"));
  if (!player.id.empty()) details.push_back(player.id);
  return player.name + " (" + Joined(details, ", ") + ")";
}

// The players who may be him, one a line, each after the option that confirms him.
std::string Options(const Finding& finding, const std::vector<RosterPlayer>& roster,
                    const SeasonTotals& totals) {
  std::string text;
  // Each candidate is an index into totals.players. A candidate without an id is described but
  // gets no --confirm option.
  for (const std::size_t candidate : finding.candidates) {
    const CsvPlayer& player = totals.players[candidate];
    text += kOptionIndent;
    if (!player.id.empty()) text += ConfirmOption(finding.player, roster, player.id) + "  ";
    text += Described(player) + "\n";
  }
  // The remark about missing player_ids is added once, and only when the file has no ids and at
  // least one candidate was listed.
  if (!totals.ids && !finding.candidates.empty()) {
    text += std::string(kOptionIndent) + "(the file has no player_id to confirm one by)\n";
  }
  return text;
}

// Shared by NotFound and ToConfirm, so both sections word a player with no fitting row the same
// way.
constexpr char kNoStatistics[] =
    "no statistics this week: no player of his NFL team in the files fits him";

std::string NotFound(const Finding& finding, const std::vector<RosterPlayer>& roster,
                     const SeasonTotals& totals) {
  const RosterPlayer& player = roster[finding.player];
  // With no candidates the finding takes one line. Otherwise a "closest for TEAM" heading comes
  // first, then one option per candidate.
  if (finding.candidates.empty()) return kIndent + std::string(kNoStatistics) + "\n";
  return kIndent + ("closest for " + TeamName(player.entry.NflTeam) + ":\n") +
         Options(finding, roster, totals);
}

std::string Figure(double value) {
  // A whole value prints without decimals, so 6.0 gives "6". Any other value goes through
  // std::to_string's six decimals, and its trailing zeros are dropped: 2.5 gives "2.500000" and
  // then "2.5".
  if (value == std::floor(value)) return std::to_string(static_cast<long>(value));
  std::string text = std::to_string(value);
  while (text.back() == '0') text.pop_back();
  return text;
}

// "receptions: 0 in the league, 6 in the files; rushing attempts: 10, 0"
std::string Evidence(const std::vector<Disagreement>& evidence) {
  std::vector<std::string> parts;
  parts.reserve(evidence.size());
  for (const Disagreement& difference : evidence) {
    // Only the first pair says which figure is the league's and which the files'. Later pairs give
    // just "league, files", as in the example above.
    parts.push_back(StatName(difference.stat) + ": " + Figure(difference.league) +
                    (parts.empty() ? " in the league, " : ", ") + Figure(difference.files) +
                    (parts.empty() ? " in the files" : ""));
  }
  return Joined(parts, "; ");
}

std::string SlotWord(int slot) {
  std::string name = SlotName(slot);
  // Lower-cases the slot name for use inside a sentence, so "RUNNING BACK" becomes "running back".
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

std::string ToConfirm(const Finding& finding, const std::vector<RosterPlayer>& roster,
                      const SeasonTotals& totals, int compared_week) {
  std::string why;
  // Each reason needs a different finding field: `other` for the reasons that name another
  // rostered player, `linked` for the register line's player, `evidence` for kDisagrees. A Why not
  // handled here leaves the reason empty.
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
    case Why::kLinkPosition:
      why = "his register line names " + Described(totals.players[finding.linked]) + ", whom a " +
            SlotWord(roster[finding.player].entry.Slot) + " slot cannot hold: not used";
      break;
    case Why::kLinkTeam:
      why = "his register line, matched by name, names " +
            Described(totals.players[finding.linked]) +
            ", of other NFL teams only: not used unless confirmed";
      break;
    case Why::kDisagrees:
      // compared_week is only used here, and it is the week that LeagueFiguresFor chose.
      why = "the league's figures through week " + std::to_string(compared_week) +
            " are not this player's sums (" + Evidence(finding.evidence) + ")";
      break;
    default: break;
  }
  // With no candidates, the reason and the no-statistics remark share one line.
  if (finding.candidates.empty()) return kIndent + why + "; " + kNoStatistics + "\n";
  return kIndent + why + ":\n" + Options(finding, roster, totals);
}

std::string NotWritten(const Finding& finding, const std::vector<RosterPlayer>& roster,
                       const ReportHeading& heading, const SeasonTotals& totals) {
  std::string why;
  switch (finding.why) {
    case Why::kNoRows:
      // The rows are looked for in weeks 1 through the week of the heading.
      why = "linked to " + finding.player_id + ", who has no rows in weeks 1 to " +
            std::to_string(heading.week);
      break;
    case Why::kSameLink:
      // The fix is made in the register file, so its name is given.
      why = "linked to the same player as " + Named(roster[finding.other]) + "; correct " +
            std::string(kRegisterFile);
      break;
    case Why::kCannotTellApart: {
      const RosterPlayer& other = roster[finding.other];
      why = "Tabulon cannot tell him and " + KeyOf(other) + " (" + SlotName(other.entry.Slot) +
            ", " + Cp437ToUtf8(other.owner_team) +
            ") of his NFL team apart; rename one in the game";
      break;
    }
    case Why::kUnwritable: why = "the update cannot read a line under this name"; break;
    case Why::kRowsWithoutId: {
      std::vector<std::string> players;
      for (const std::size_t candidate : finding.candidates) {
        players.push_back(Described(totals.players[candidate]));
      }
      why = "rows without a player_id may be his, of " + Joined(players, " or ");
      break;
    }
    default: break;
  }
  return kIndent + why + "\n";
}

std::string OtherTeam(const Finding& finding, const SeasonTotals& totals) {
  // Uses only the first candidate, so a finding listed under this problem must have at least one.
  return kIndent + ("linked to " + Described(totals.players[finding.candidates.front()])) + "\n";
}

std::string OtherName(const Finding& finding, const SeasonTotals& totals) {
  // Shows the register line's display name beside how the first candidate's row describes the
  // player.
  return kIndent +
         ("his register line calls him " + finding.display_name + ", the files " +
          Described(totals.players[finding.candidates.front()])) +
         "\n";
}

// The first candidate indexes the rows taken by name. Every week from 1 to kLastWeek that holds a
// row for them is listed, giving "week 3" or "weeks 1, 2, 4".
std::string RowsByName(const Finding& finding, const SeasonTotals& totals) {
  const std::size_t rows = finding.candidates.front();
  std::vector<std::string> weeks;
  for (int week = 1; week <= kLastWeek; ++week) {
    if (totals.weekly.Of(rows, week) != nullptr) weeks.push_back(std::to_string(week));
  }
  return kIndent +
         ("taken by his name: " + Described(totals.players[rows]) + ", week" +
          (weeks.size() == 1 ? " " : "s ") + Joined(weeks, ", ")) +
         "\n";
}

// Keeps findings of one problem in match order. The title and its blank line appear only when at
// least one finding has that problem.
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

std::string GoingDown(const std::vector<Decrease>& decreases,
                      const std::vector<RosterPlayer>& roster) {
  if (decreases.empty()) return "";
  // One player line per decrease, then each fall as "statistic from to to" on one indented line.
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
  // Reads, for example, "Jo Doe (NEW ORLEANS SAINTS) is Jo Doe, 00-0000001".
  return link.name + " (" + TeamName(link.team) + ") is " + link.display_name + ", " +
         link.player_id;
}

std::string Register(const LeagueMatch& match, const std::string& register_file,
                     const std::optional<std::string>& failure) {
  // Says nothing unless the match changed the register.
  if (!match.register_changed) return "";
  int added = 0;
  std::string lines;
  for (const RegisterNote& note : match.register_notes) {
    switch (note.kind) {
      // Added links are only counted and appear in the summary. Every other kind of note is listed
      // on its own line.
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
  // The failure is stated last, after the links it leaves unkept.
  if (failure) text += "  not written, the links above are not kept: " + *failure + "\n";
  return text;
}

// How many players found were checked against the league's figures, and how many it has none
// of; said once when that is most of the league.
std::string Checked(const LeagueOutcome& outcome) {
  const LeagueMatch& match = outcome.match;
  // Says nothing when no player was checked and none lacked history.
  if (match.checked == 0 && match.no_history == 0) return "";
  std::string text = "Checked against the league's figures through week " +
                     std::to_string(outcome.compared_week) + ": " +
                     Counted(match.checked, "player") + ".";
  if (match.no_history > 0) text += " No history: " + Counted(match.no_history, "player") + ".";
  text += "\n";
  // Whether most of the league lacks figures is judged only between these two counts: for example,
  // 3 checked against 10 with no history adds the extra line.
  if (match.no_history > match.checked) {
    text += "Most of the league has no figures to check by: its history cannot be checked yet.\n";
  }
  return text;
}

// A file's name as a shell takes it.
std::string ForShell(const std::string& name) {
  // Leaves a name bare only when it is non-empty and uses only letters, digits, '.', '/', '-' and
  // '_'.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '/' || c == '-' || c == '_';
  });
  if (plain && !name.empty()) return name;
  std::string quoted = "'";
  // Wraps the name in single quotes and writes an inner quote as '\'', which closes the quoting,
  // adds an escaped quote and reopens it. For example, "it's" becomes 'it'\''s'. An empty name
  // becomes ''.
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CorrectedPlayers(const std::vector<CorrectedPlayer>& players,
                             const std::vector<RosterPlayer>& roster) {
  std::string text;
  for (const CorrectedPlayer& player : players) {
    std::vector<std::string> changes;
    for (const CorrectedFigure& figure : player.figures) {
      changes.push_back(StatName(figure.stat) + " " + Figure(figure.from) + " to " +
                        Figure(figure.to));
    }
    // One player line per corrected player, with his changed figures joined on an indented line
    // below it.
    text += PlayerLine(roster[player.player]) + kIndent + Joined(changes, ", ") + "\n";
  }
  return text;
}

// The corrections of the weeks the league took, each file with the players and figures it
// corrects, and the commands that apply everything in order.
std::string Corrections(const LeagueOutcome& outcome) {
  const CorrectionPlan& plan = outcome.plan;
  std::string text;
  if (!plan.files.empty()) {
    text +=
        "\nCorrections of weeks the league has taken, whose rows the files now give "
        "otherwise:\n";
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
      // correction_files is read by the same index as plan.files, so it must hold a name for each
      // planned file, in the same order.
      text += "  week " + std::to_string(plan.files[i].week) + ", " + outcome.correction_files[i] +
              ":\n" + CorrectedPlayers(plan.files[i].players, outcome.roster);
    }
  }
  // The week's own correction is shown but not applied here: it comes with the week's file rather
  // than a separate command.
  if (plan.own_week) {
    text += "\nWhat the correction of week " + std::to_string(plan.own_week->week) +
            " changes in its rows:\n" + CorrectedPlayers(plan.own_week->players, outcome.roster);
  }
  // The apply commands appear only when there are correction files to apply before the week's
  // file.
  if (plan.files.empty()) return text;
  text += "Apply them first, in this order:\n";
  for (const std::string& file : outcome.correction_files) {
    text += "  tabulon --apply " + ForShell(file) + "\n";
  }
  // An empty week_file means the week's file went to standard output, so no command can name it.
  text += outcome.week_file.empty() ? "  then the week's file, written to standard output\n"
                                    : "  tabulon --apply " + ForShell(outcome.week_file) + "\n";
  return text;
}

// What no correction explains, which the week's figures would take.
std::string Unexplained(const LeagueOutcome& outcome, int week) {
  // Says nothing when the plan leaves no difference unexplained.
  if (outcome.plan.unexplained.empty()) return "";
  std::string text = "\nFigures of the league's week " + std::to_string(outcome.compared_week) +
                     " no correction explains, which week " + std::to_string(week) +
                     "'s figures would take:\n";
  for (const auto& [player, evidence] : outcome.plan.unexplained) {
    // Each unexplained player gets his player line, then the same "league, files" pairs the
    // disagreements use.
    text += PlayerLine(outcome.roster[player]) + kIndent + Evidence(evidence) + "\n";
  }
  return text;
}

}  // namespace

std::string LeagueReport(const ReportHeading& heading, const LeagueOutcome& outcome) {
  const LeagueMatch& match = outcome.match;
  const std::vector<RosterPlayer>& roster = outcome.roster;
  const SeasonTotals& totals = outcome.totals;
  // The summary line comes first. Warnings, checks, corrections, unexplained figures and decreases
  // follow, then one section per problem in a fixed order, and the register changes come last.
  std::string text = Heading(heading) + ": " + std::to_string(match.starters_found) + " of " +
                     std::to_string(match.starters) + " starters found";
  if (match.to_confirm > 0) text += ", " + Counted(match.to_confirm, "player") + " to confirm";
  text += ".\n" + Warnings(heading) + Checked(outcome) + Corrections(outcome) +
          Unexplained(outcome, heading.week) + GoingDown(outcome.decreases, roster);
  text += Listed("Starters not found", match, roster, Problem::kNotFound,
                 [&](const Finding& f) { return NotFound(f, roster, totals); });
  text +=
      Listed("To confirm, not written", match, roster, Problem::kToConfirm,
             [&](const Finding& f) { return ToConfirm(f, roster, totals, outcome.compared_week); });
  text += Listed("Not written", match, roster, Problem::kNotWritten,
                 [&](const Finding& f) { return NotWritten(f, roster, heading, totals); });
  text += Listed("Found on another team", match, roster, Problem::kOtherTeam,
                 [&](const Finding& f) { return OtherTeam(f, totals); });
  text += Listed("Register lines the files name otherwise", match, roster, Problem::kOtherName,
                 [&](const Finding& f) { return OtherName(f, totals); });
  text += Listed("Rows without a player_id", match, roster, Problem::kRowsByName,
                 [&](const Finding& f) { return RowsByName(f, totals); });
  return text + Register(match, outcome.register_file, outcome.register_failure);
}

std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every) {
  std::string text = Heading(heading) + ": " + Counted(every.written, "player") +
                     " written, no league.\n" + Warnings(heading);
  // Players whose names the update cannot read are only counted, never named.
  if (every.unreadable > 0) {
    text += "Left out " + Counted(every.unreadable, "player") +
            " whose name the update would not read as a player's line.\n";
  }
  if (every.left_out.empty()) return text;
  int players = 0;
  std::string teams;
  // Each left-out entry is a team and its count. The counts are added up for the total, and an
  // empty team name is shown as "(no team)".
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
