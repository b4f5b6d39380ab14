// Matching rostered players to the statistics file's players and choosing their lines.
#include "capture/league_match.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "capture/names.hpp"
#include "league/tables.hpp"
#include "screenkit/text.hpp"

namespace tabulon::capture {
namespace {

constexpr std::size_t kRecordNameWidth = 20;  // a name this long may have been cut to fit
constexpr std::size_t kClosestNames = 3;

// A player of the file as the matching sees him.
struct Candidate {
  NameForms forms;
  std::vector<int> teams;  // team table numbers of the teams he played for
};

std::vector<Candidate> CandidatesOf(const SeasonTotals& totals, const Franchises& franchises) {
  std::vector<Candidate> candidates;
  for (const CsvPlayer& player : totals.players) {
    Candidate candidate{Utf8NameForms(player.name), {}};
    for (const std::string& team : player.teams) candidate.teams.push_back(franchises.TeamOf(team));
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

bool PlaysFor(const Candidate& candidate, int team) {
  return std::find(candidate.teams.begin(), candidate.teams.end(), team) != candidate.teams.end();
}

// The file's players that fit a rostered player: one means found, several ambiguous.
using Fits = std::vector<std::size_t>;

bool SameFullName(const NameForms& rostered, const NameForms& other, bool) {
  return other.full == rostered.full;
}
bool SameFirstAndLast(const NameForms& rostered, const NameForms& other, bool) {
  return rostered.words >= 2 && other.words >= 2 && other.first_last == rostered.first_last;
}
bool BeginsWithCutName(const NameForms& rostered, const NameForms& other, bool may_be_cut) {
  return may_be_cut && other.full.starts_with(rostered.full);
}

// Tries the ways of fitting from strictest to loosest. A player of the rostered player's own
// NFL team wins at the first way that finds one; a player of another team only when no way
// finds one on his team (a trade the league's records have not caught up with).
Fits Resolve(const PlayerRecord& record, const std::vector<Candidate>& candidates) {
  const NameForms forms = Cp437NameForms(record.Name);
  if (forms.full.empty()) return {};
  const bool may_be_cut = record.Name.size() == kRecordNameWidth;
  Fits elsewhere;
  for (const auto fits : {SameFullName, SameFirstAndLast, BeginsWithCutName}) {
    Fits all;
    Fits on_team;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (!fits(forms, candidates[i].forms, may_be_cut)) continue;
      all.push_back(i);
      if (PlaysFor(candidates[i], record.NflTeam)) on_team.push_back(i);
    }
    if (!on_team.empty()) return on_team;
    if (elsewhere.empty()) elsewhere = std::move(all);
  }
  return elsewhere;
}

std::string KeyOf(const RosterPlayer& player) { return TrimRight(player.entry.PlayerName); }

bool IsStarter(const RosterPlayer& player) { return player.entry.Slot < kBenchSlot; }

// Rostered players of one NFL team under one key: the update cannot tell them apart.
struct Group {
  int team = 0;
  std::string key;
  std::vector<std::size_t> members;  // places in the roster
};

std::vector<Group> GroupsOf(const std::vector<RosterPlayer>& roster) {
  std::vector<Group> groups;
  std::map<std::pair<int, std::string>, std::size_t> place;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const auto [it, added] =
        place.try_emplace({roster[i].entry.NflTeam, KeyOf(roster[i])}, groups.size());
    if (added) groups.push_back({roster[i].entry.NflTeam, KeyOf(roster[i]), {}});
    groups[it->second].members.push_back(i);
  }
  return groups;
}

Figures StoredSeason(const PlayerRecord& r) {
  Figures stored{};
  stored[kPassAtt] = r.SeasonPassAtt;
  stored[kPassComp] = r.SeasonPassComp;
  stored[kPassYards] = r.SeasonPassYards;
  stored[kPassTD] = r.SeasonPassTD;
  stored[kPassInt] = r.SeasonPassInt;
  stored[kRushAtt] = r.SeasonRushAtt;
  stored[kRushYards] = r.SeasonRushYards;
  stored[kRushTD] = r.SeasonRushTD;
  stored[kRec] = r.SeasonRec;
  stored[kRecYards] = r.SeasonRecYards;
  stored[kRecTD] = r.SeasonRecTD;
  stored[kDefInt] = r.SeasonDefInt;
  stored[kDefTD] = r.SeasonDefTD;
  stored[kSacks] = r.SeasonSacks;
  return stored;
}

// The section a player with no figures at all is written in, so that his record is still
// marked as updated: the one his roster slot plays in.
Section SectionOfSlot(int slot) {
  static const std::pair<std::string_view, Section> kBySlot[] = {
      {"QUARTERBACK", Section::kPassing},          {"RUNNING BACK", Section::kRushing},
      {"WIDE RECEIVER", Section::kReceiving},      {"TIGHT END", Section::kReceiving},
      {"DEFENSIVE LINE", Section::kSacks},         {"LINEBACKER", Section::kSacks},
      {"DEFENSIVE BACK", Section::kInterceptions},
  };
  for (const auto& [name, section] : kBySlot) {
    if (SlotName(slot) == name) return section;
  }
  return Section::kRushing;
}

// A section gets the line when the player has figures in it this season, or when his record
// holds figures there (which the line then sets right).
std::array<bool, kSectionCount> SectionsFor(const Group& group, const Figures& sums,
                                            const std::vector<RosterPlayer>& roster) {
  std::array<bool, kSectionCount> sections{};
  bool any = false;
  for (const Section section : kSections) {
    bool wanted = HasFigures(sums, section);
    for (const std::size_t member : group.members) {
      wanted = wanted || HasFigures(StoredSeason(roster[member].record), section);
    }
    sections[static_cast<std::size_t>(section)] = wanted;
    any = any || wanted;
  }
  if (!any) {
    const int slot = roster[group.members.front()].entry.Slot;
    sections[static_cast<std::size_t>(SectionOfSlot(slot))] = true;
  }
  return sections;
}

// The name the line carries: what the update compares, the key's first 15 characters.
std::string LineName(const std::string& key) {
  return key.substr(0, std::min(key.size(), kNameColumns));
}

// Another rostered player of the team whose key begins with the line's name, if any.
std::optional<std::size_t> ClashOf(const Group& group, const std::string& name,
                                   const std::vector<RosterPlayer>& roster) {
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const StarterEntry& entry = roster[i].entry;
    if (entry.NflTeam != group.team || KeyOf(roster[i]) == group.key) continue;
    if (entry.PlayerName.compare(0, name.size(), name) == 0) return i;
  }
  return std::nullopt;
}

std::string Described(const CsvPlayer& player) {
  std::string text = player.name + " (" + player.team;
  if (!player.id.empty()) text += ", " + player.id;
  return text + ")";
}

std::vector<std::string> ClosestNames(const RosterPlayer& player, const SeasonTotals& totals,
                                      const std::vector<Candidate>& candidates) {
  const std::string wanted = Cp437NameForms(player.record.Name).full;
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, candidate
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (PlaysFor(candidates[i], player.entry.NflTeam)) {
      ranked.emplace_back(EditDistance(wanted, candidates[i].forms.full), i);
    }
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> names;
  for (std::size_t n = 0; n < ranked.size() && n < kClosestNames; ++n) {
    names.push_back(totals.players[ranked[n].second].name);
  }
  return names;
}

class Matcher {
 public:
  Matcher(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
          const Franchises& franchises)
      : roster_(roster),
        totals_(totals),
        candidates_(CandidatesOf(totals, franchises)),
        notes_(roster.size()) {}

  LeagueMatch Run();

 private:
  void Decide(const Group& group);
  void NoteAll(const Group& group, Problem problem, const std::vector<std::string>& names,
               std::size_t other = 0);
  void Write(const Group& group, std::size_t found);

  const std::vector<RosterPlayer>& roster_;
  const SeasonTotals& totals_;
  std::vector<Candidate> candidates_;
  std::vector<Fits> fits_;
  std::vector<std::vector<Finding>> notes_;  // by roster place
  LeagueMatch match_;
};

void Matcher::NoteAll(const Group& group, Problem problem, const std::vector<std::string>& names,
                      std::size_t other) {
  for (const std::size_t member : group.members) {
    notes_[member].push_back({problem, member, names, other});
  }
}

void Matcher::Write(const Group& group, std::size_t found) {
  const CsvPlayer& player = totals_.players[found];
  const std::string name = LineName(group.key);
  if (!IsReadableLineName(name)) return NoteAll(group, Problem::kUnwritable, {});
  if (const auto clash = ClashOf(group, name, roster_)) {
    return NoteAll(group, Problem::kClash, {}, *clash);
  }
  match_.lines[static_cast<std::size_t>(group.team)].push_back(
      {name, player.sums, SectionsFor(group, player.sums, roster_)});
  for (const std::size_t member : group.members) {
    if (IsStarter(roster_[member])) ++match_.starters_found;
    if (!PlaysFor(candidates_[found], group.team)) {
      notes_[member].push_back({Problem::kOtherTeam, member, {Described(player)}, 0});
    }
  }
}

void Matcher::Decide(const Group& group) {
  Fits found;      // distinct players of the file the members were found as
  Fits ambiguous;  // every player that fits a member found more than once
  for (const std::size_t member : group.members) {
    const Fits& fits = fits_[member];
    Fits& into = fits.size() == 1 ? found : ambiguous;
    for (const std::size_t fit : fits) {
      if (std::find(into.begin(), into.end(), fit) == into.end()) into.push_back(fit);
    }
  }
  if (!ambiguous.empty() || found.size() > 1) {
    Fits all = found;
    for (const std::size_t fit : ambiguous) {
      if (std::find(all.begin(), all.end(), fit) == all.end()) all.push_back(fit);
    }
    std::vector<std::string> names;
    for (const std::size_t fit : all) names.push_back(Described(totals_.players[fit]));
    return NoteAll(group, Problem::kAmbiguous, names);
  }
  if (found.size() == 1 && group.team >= 1 && group.team <= kTeamCount) {
    return Write(group, found.front());
  }
  for (const std::size_t member : group.members) {
    if (!IsStarter(roster_[member])) continue;
    notes_[member].push_back(
        {Problem::kNotFound, member, ClosestNames(roster_[member], totals_, candidates_), 0});
  }
}

LeagueMatch Matcher::Run() {
  for (const RosterPlayer& player : roster_) {
    fits_.push_back(Resolve(player.record, candidates_));
    if (IsStarter(player)) ++match_.starters;
  }
  for (const Group& group : GroupsOf(roster_)) Decide(group);
  for (std::vector<Finding>& notes : notes_) {
    for (Finding& finding : notes) match_.findings.push_back(std::move(finding));
  }
  return std::move(match_);
}

}  // namespace

LeagueMatch MatchLeague(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                        const Franchises& franchises) {
  return Matcher(roster, totals, franchises).Run();
}

}  // namespace tabulon::capture
