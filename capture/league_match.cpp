// Matching rostered players to the statistics files' players and choosing their lines.
#include "capture/league_match.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "capture/capture_error.hpp"
#include "capture/names.hpp"
#include "capture/positions.hpp"
#include "league/tables.hpp"
#include "platform/cp437.hpp"
#include "platform/text.hpp"

namespace tabulon::capture {
namespace {

constexpr std::size_t kRecordNameWidth = 20;  // a name this long may have been cut to fit
constexpr std::size_t kClosestNames = 3;
constexpr std::size_t kMostCandidates = 5;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A player of the files as the matching sees him.
struct Candidate {
  NameForms forms;
  bool short_name = false;
  std::vector<int> teams;  // team table numbers of the teams he played for
  const std::vector<std::string>* positions = nullptr;
};

std::vector<Candidate> CandidatesOf(const SeasonTotals& totals, const Franchises& franchises) {
  std::vector<Candidate> candidates;
  candidates.reserve(totals.players.size());
  for (const CsvPlayer& player : totals.players) {
    Candidate candidate;
    candidate.forms = player.short_name ? ShortNameForms(player.name) : Utf8NameForms(player.name);
    candidate.short_name = player.short_name;
    for (const std::string& team : player.teams) candidate.teams.push_back(franchises.TeamOf(team));
    candidate.positions = &player.positions;
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

bool PlaysFor(const Candidate& candidate, int team) {
  return std::find(candidate.teams.begin(), candidate.teams.end(), team) != candidate.teams.end();
}

std::string KeyOf(const RosterPlayer& player) { return TrimRight(player.entry.PlayerName); }

// The name as the record holds it, in the register's UTF-8.
std::string RecordedName(const RosterPlayer& player) {
  return Cp437ToUtf8(TrimRight(player.record.Name));
}

bool IsStarter(const RosterPlayer& player) { return player.entry.Slot < kBenchSlot; }

// --- the name rules, strictest first ------------------------------------------------------------

struct Wanted {
  NameForms forms;
  bool may_be_cut = false;
};

using Rule = bool (*)(const Wanted& wanted, const Candidate& candidate);

bool SameExactName(const Wanted& wanted, const Candidate& candidate) {
  return !wanted.forms.exact.empty() && candidate.forms.exact == wanted.forms.exact;
}
bool SameFoldedName(const Wanted& wanted, const Candidate& candidate) {
  return !wanted.forms.full.empty() && candidate.forms.full == wanted.forms.full;
}
bool SameFirstAndLast(const Wanted& wanted, const Candidate& candidate) {
  return wanted.forms.words >= 2 && candidate.forms.words >= 2 &&
         candidate.forms.first_last == wanted.forms.first_last;
}
bool BeginsWithCutName(const Wanted& wanted, const Candidate& candidate) {
  return wanted.may_be_cut && !wanted.forms.full.empty() &&
         candidate.forms.full.starts_with(wanted.forms.full);
}
bool SameInitialAndLast(const Wanted& wanted, const Candidate& candidate) {
  return candidate.short_name && !wanted.forms.initial_last.empty() &&
         candidate.forms.initial_last == wanted.forms.initial_last;
}

constexpr Rule kRules[] = {SameExactName, SameFoldedName, SameFirstAndLast, BeginsWithCutName,
                           SameInitialAndLast};

// --- groups: rostered players the update cannot tell apart ---------------------------------------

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

// --- the lines --------------------------------------------------------------------------------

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

// True when the files had a column for every statistic of the section: a section whose
// figures were not read at all is never written, or it would set them to 0.
bool SectionRead(const SeasonTotals& totals, Section section) {
  const std::span<const Stat> stats = SectionStats(section);
  return std::all_of(stats.begin(), stats.end(), [&](Stat stat) { return totals.columns[stat]; });
}

// A section gets the line when the player has figures in it this season, or when his record
// holds figures there (which the line then sets right), and the files had its columns.
std::array<bool, kSectionCount> SectionsFor(const Group& group, const Figures& sums,
                                            const std::vector<RosterPlayer>& roster,
                                            const SeasonTotals& totals) {
  std::array<bool, kSectionCount> sections{};
  bool any = false;
  for (const Section section : kSections) {
    bool wanted = HasFigures(sums, section);
    for (const std::size_t member : group.members) {
      wanted = wanted || HasFigures(StoredSeason(roster[member].record), section);
    }
    wanted = wanted && SectionRead(totals, section);
    sections[static_cast<std::size_t>(section)] = wanted;
    any = any || wanted;
  }
  if (!any) {
    const Section section = SectionOfSlot(roster[group.members.front()].entry.Slot);
    if (SectionRead(totals, section)) sections[static_cast<std::size_t>(section)] = true;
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

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// --- one rostered player's decision -----------------------------------------------------------

struct Decision {
  enum Kind { kWrite, kConfirm, kNotFound, kNotWritten } kind = kNotFound;
  std::size_t candidate = kNone;        // kWrite
  bool linked = false;                  // by his link or a --confirm, not by a name rule
  bool confirmed = false;               // by a --confirm
  std::size_t carried = kNone;          // the link of his name for another team he takes over
  Why why = Why::kNone;                 // kConfirm, kNotWritten
  std::vector<std::size_t> candidates;  // kConfirm; kNotFound: the closest
  std::size_t other = 0;                // the other rostered player named
  std::string player_id;                // kNotWritten, kNoRows
};

Decision Write(std::size_t candidate, bool linked) {
  Decision decision;
  decision.kind = Decision::kWrite;
  decision.candidate = candidate;
  decision.linked = linked;
  return decision;
}

Decision ToConfirm(Why why, std::vector<std::size_t> candidates, std::size_t other = 0) {
  Decision decision;
  decision.kind = Decision::kConfirm;
  decision.why = why;
  if (candidates.size() > kMostCandidates) candidates.resize(kMostCandidates);
  decision.candidates = std::move(candidates);
  decision.other = other;
  return decision;
}

Decision NotWritten(Why why, std::size_t other = 0) {
  Decision decision;
  decision.kind = Decision::kNotWritten;
  decision.why = why;
  decision.other = other;
  return decision;
}

class Matcher {
 public:
  Matcher(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
          const Franchises& franchises, const std::vector<Link>& links,
          const std::vector<Confirmed>& confirmed);

  LeagueMatch Run();

 private:
  std::size_t CandidateWithId(const std::string& id) const;
  std::size_t OwnLinkOf(std::size_t member) const;
  Decision Decide(std::size_t member) const;
  Decision ByLink(std::size_t link) const;
  Decision ByOtherTeamsLink(std::size_t member, const std::vector<std::size_t>& pending) const;
  Decision ByRules(std::size_t member) const;
  std::vector<std::size_t> Fitting(std::size_t member, Rule rule, bool on_team) const;
  std::vector<std::size_t> Closest(std::size_t member) const;
  std::vector<std::size_t> LinksOfNameElsewhere(std::size_t member) const;
  // The rostered players who claim one player of the file, and the strongest claim's rank.
  struct Claims {
    std::size_t candidate;
    const std::vector<std::size_t>& members;
    int top = 0;
    std::size_t top_member = 0;  // a member whose claim has that rank
    bool one_top_group = false;  // the claims of that rank are one group's
  };
  void SettleSharedPlayers();
  void SettleClaims(std::size_t candidate, const std::vector<std::size_t>& members);
  Decision SettledClaim(std::size_t member, const Claims& claims);
  void Settle(const Group& group);
  void WriteLine(const Group& group, std::size_t candidate);
  void Collect();
  std::optional<Link> NewLink(std::size_t member) const;
  std::vector<bool> LinedAfterRun() const;
  void Note(RegisterNote::Kind kind, const Link& link, int from_team = 0);
  void Refresh(std::size_t member, Link& link);
  std::optional<Link> Kept(std::size_t k, const std::vector<bool>& lined);
  void KeepRegister();

  const std::vector<RosterPlayer>& roster_;
  const SeasonTotals& totals_;
  const std::vector<Link>& links_;
  std::vector<Candidate> candidates_;
  std::unordered_map<std::string, std::size_t> by_id_;
  std::vector<std::string> confirmed_id_;  // by roster place; empty when not confirmed
  std::vector<std::string> names_;         // by roster place: the name as recorded, in UTF-8
  std::vector<std::size_t> own_link_;      // by roster place: his line of the register, or kNone
  std::vector<bool> link_overruled_;       // by roster place: his own line gives way to a confirm
  std::vector<Group> groups_;
  std::vector<std::size_t> group_of_;  // by roster place
  std::vector<Decision> decisions_;    // by roster place
  std::vector<bool> written_;          // by roster place
  LeagueMatch match_;
};

Matcher::Matcher(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                 const Franchises& franchises, const std::vector<Link>& links,
                 const std::vector<Confirmed>& confirmed)
    : roster_(roster),
      totals_(totals),
      links_(links),
      candidates_(CandidatesOf(totals, franchises)),
      confirmed_id_(roster.size()),
      groups_(GroupsOf(roster)),
      group_of_(roster.size()),
      written_(roster.size(), false) {
  for (const RosterPlayer& player : roster) names_.push_back(RecordedName(player));
  for (std::size_t i = 0; i < roster.size(); ++i) own_link_.push_back(OwnLinkOf(i));
  link_overruled_.assign(roster.size(), false);
  for (std::size_t i = 0; i < totals.players.size(); ++i) {
    if (!totals.players[i].id.empty()) by_id_.emplace(totals.players[i].id, i);
  }
  for (const Confirmed& confirmation : confirmed) {
    for (const std::size_t player : confirmation.players) {
      confirmed_id_[player] = confirmation.player_id;
    }
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    for (const std::size_t member : groups_[g].members) group_of_[member] = g;
  }
}

std::size_t Matcher::CandidateWithId(const std::string& id) const {
  const auto it = by_id_.find(id);
  return it == by_id_.end() ? kNone : it->second;
}

std::size_t Matcher::OwnLinkOf(std::size_t member) const {
  for (std::size_t k = 0; k < links_.size(); ++k) {
    if (SameRecordedName(links_[k].name, names_[member]) &&
        links_[k].team == roster_[member].entry.NflTeam) {
      return k;
    }
  }
  return kNone;
}

// Lines of the member's name for an NFL team no rostered player of that name plays for: the
// commissioner has changed the team of the record since the link was made.
std::vector<std::size_t> Matcher::LinksOfNameElsewhere(std::size_t member) const {
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < links_.size(); ++k) {
    if (!SameRecordedName(links_[k].name, names_[member]) ||
        links_[k].team == roster_[member].entry.NflTeam) {
      continue;
    }
    if (std::find(own_link_.begin(), own_link_.end(), k) == own_link_.end()) lines.push_back(k);
  }
  return lines;
}

Decision Matcher::ByLink(std::size_t link) const {
  const std::size_t candidate = CandidateWithId(links_[link].player_id);
  if (candidate == kNone) {
    Decision decision = NotWritten(Why::kNoRows);
    decision.player_id = links_[link].player_id;
    return decision;
  }
  return Write(candidate, true);
}

// A link of his name for another team follows him only when the file has its player on his
// new team; otherwise the man the commissioner now means is to be confirmed.
Decision Matcher::ByOtherTeamsLink(std::size_t member,
                                   const std::vector<std::size_t>& pending) const {
  const int team = roster_[member].entry.NflTeam;
  std::vector<std::size_t> following;
  std::vector<std::size_t> players;
  for (const std::size_t k : pending) {
    const std::size_t candidate = CandidateWithId(links_[k].player_id);
    if (candidate == kNone) continue;
    players.push_back(candidate);
    if (PlaysFor(candidates_[candidate], team)) following.push_back(k);
  }
  if (following.size() == 1) {
    Decision decision = Write(CandidateWithId(links_[following.front()].player_id), true);
    decision.carried = following.front();
    return decision;
  }
  const Decision by_rules = ByRules(member);
  if (by_rules.kind == Decision::kWrite) players.push_back(by_rules.candidate);
  for (const std::size_t candidate : by_rules.candidates) players.push_back(candidate);
  std::vector<std::size_t> distinct;
  for (const std::size_t candidate : players) {
    if (std::find(distinct.begin(), distinct.end(), candidate) == distinct.end()) {
      distinct.push_back(candidate);
    }
  }
  return ToConfirm(Why::kTeamChanged, std::move(distinct));
}

std::vector<std::size_t> Matcher::Fitting(std::size_t member, Rule rule, bool on_team) const {
  const RosterPlayer& player = roster_[member];
  Wanted wanted{Cp437NameForms(player.record.Name), player.record.Name.size() == kRecordNameWidth};
  std::vector<std::size_t> fits;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const Candidate& candidate = candidates_[i];
    if (PlaysFor(candidate, player.entry.NflTeam) != on_team) continue;
    if (!rule(wanted, candidate) || !SlotTakes(player.entry.Slot, *candidate.positions)) continue;
    fits.push_back(i);
  }
  return fits;
}

std::vector<std::size_t> Matcher::Closest(std::size_t member) const {
  const RosterPlayer& player = roster_[member];
  const NameForms wanted = Cp437NameForms(player.record.Name);
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, candidate
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const Candidate& candidate = candidates_[i];
    if (!PlaysFor(candidate, player.entry.NflTeam)) continue;
    const std::size_t distance =
        candidate.short_name ? EditDistance(wanted.initial_last, candidate.forms.initial_last)
                             : EditDistance(wanted.full, candidate.forms.full);
    ranked.emplace_back(distance, i);
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::size_t> closest;
  for (std::size_t n = 0; n < ranked.size() && n < kClosestNames; ++n) {
    closest.push_back(ranked[n].second);
  }
  return closest;
}

Decision Matcher::ByRules(std::size_t member) const {
  for (const Rule rule : kRules) {
    std::vector<std::size_t> fits = Fitting(member, rule, true);
    if (fits.size() == 1) return Write(fits.front(), false);
    if (fits.size() > 1) return ToConfirm(Why::kSeveral, std::move(fits));
  }
  for (const Rule rule : kRules) {
    std::vector<std::size_t> fits = Fitting(member, rule, false);
    if (!fits.empty()) return ToConfirm(Why::kOnlyOnOtherTeams, std::move(fits));
  }
  Decision decision;
  decision.kind = Decision::kNotFound;
  decision.candidates = Closest(member);
  return decision;
}

Decision Matcher::Decide(std::size_t member) const {
  if (!confirmed_id_[member].empty()) {
    const std::size_t candidate = CandidateWithId(confirmed_id_[member]);
    if (candidate == kNone) {  // the run refuses such an option before it gets here
      Decision decision = NotWritten(Why::kNoRows);
      decision.player_id = confirmed_id_[member];
      return decision;
    }
    Decision decision = Write(candidate, true);
    decision.confirmed = true;
    return decision;
  }
  if (!totals_.ids) return ByRules(member);  // links are by id: the files have none to follow
  if (own_link_[member] != kNone) return ByLink(own_link_[member]);
  const std::vector<std::size_t> elsewhere = LinksOfNameElsewhere(member);
  if (!elsewhere.empty()) return ByOtherTeamsLink(member, elsewhere);
  return ByRules(member);
}

// One player of the file may be written for one rostered player (or one group the update
// cannot tell apart) only. A --confirm outranks a register link, which outranks a name rule:
// those outranked are left to confirm (and a link outranked by a --confirm gives way). Two
// claims of one rank leave every one of them unwritten.
int Rank(const Decision& decision) {
  if (decision.confirmed) return 2;
  return decision.linked ? 1 : 0;
}

void Matcher::SettleSharedPlayers() {
  std::map<std::size_t, std::vector<std::size_t>> claims;  // candidate: members
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    if (decisions_[i].kind == Decision::kWrite) claims[decisions_[i].candidate].push_back(i);
  }
  for (const auto& claim : claims) {
    const std::vector<std::size_t>& members = claim.second;
    const bool one_group = std::all_of(members.begin(), members.end(), [&](std::size_t member) {
      return group_of_[member] == group_of_[members.front()];
    });
    if (!one_group) SettleClaims(claim.first, members);
  }
}

// Claims of several groups on one player of the file.
void Matcher::SettleClaims(std::size_t candidate, const std::vector<std::size_t>& members) {
  Claims claims{candidate, members};
  for (const std::size_t member : members)
    claims.top = std::max(claims.top, Rank(decisions_[member]));
  std::vector<std::size_t> top_groups;
  for (const std::size_t member : members) {
    if (Rank(decisions_[member]) != claims.top) continue;
    claims.top_member = member;
    if (std::find(top_groups.begin(), top_groups.end(), group_of_[member]) == top_groups.end()) {
      top_groups.push_back(group_of_[member]);
    }
  }
  claims.one_top_group = top_groups.size() == 1;
  std::vector<Decision> settled;
  settled.reserve(members.size());
  for (const std::size_t member : members) settled.push_back(SettledClaim(member, claims));
  for (std::size_t n = 0; n < members.size(); ++n) decisions_[members[n]] = settled[n];
}

Decision Matcher::SettledClaim(std::size_t member, const Claims& claims) {
  const Decision& decision = decisions_[member];
  if (Rank(decision) < claims.top) {
    if (decision.linked && claims.top == 2) link_overruled_[member] = true;
    return ToConfirm(Why::kLinkedToOther, {claims.candidate}, claims.top_member);
  }
  if (claims.one_top_group) return decision;
  // Another group's claimant of the same rank, to name.
  std::size_t rival = claims.top_member;
  for (const std::size_t them : claims.members) {
    if (group_of_[them] != group_of_[member] && Rank(decisions_[them]) == claims.top) rival = them;
  }
  if (claims.top > 0) return NotWritten(Why::kSameLink, rival);
  return ToConfirm(Why::kFitsAnother, {claims.candidate}, rival);
}

void Matcher::WriteLine(const Group& group, std::size_t candidate) {
  const CsvPlayer& player = totals_.players[candidate];
  const std::string name = LineName(group.key);
  const auto refuse = [&](Why why, std::size_t other) {
    for (const std::size_t member : group.members) decisions_[member] = NotWritten(why, other);
  };
  if (group.team < 1 || group.team > kTeamCount || !IsReadableLineName(name)) {
    return refuse(Why::kUnwritable, 0);
  }
  if (const auto clash = ClashOf(group, name, roster_)) return refuse(Why::kClash, *clash);
  const DownloadLine line{name, player.sums, SectionsFor(group, player.sums, roster_, totals_)};
  match_.lines[static_cast<std::size_t>(group.team)].push_back(line);
  match_.written.push_back({group.members, candidate, line});
  for (const std::size_t member : group.members) {
    written_[member] = true;
    if (IsStarter(roster_[member])) ++match_.starters_found;
  }
}

// The group gets its line only when every member was found as one and the same player.
void Matcher::Settle(const Group& group) {
  const Decision& first = decisions_[group.members.front()];
  const bool one_player =
      std::all_of(group.members.begin(), group.members.end(), [&](std::size_t member) {
        return decisions_[member].kind == Decision::kWrite &&
               decisions_[member].candidate == first.candidate;
      });
  if (one_player) return WriteLine(group, first.candidate);
  for (const std::size_t member : group.members) {
    if (decisions_[member].kind != Decision::kWrite) continue;
    for (const std::size_t other : group.members) {
      const Decision& theirs = decisions_[other];
      if (theirs.kind != Decision::kWrite || theirs.candidate != decisions_[member].candidate) {
        decisions_[member] = NotWritten(Why::kSameKey, other);
        break;
      }
    }
  }
}

void Matcher::Collect() {
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    const Decision& decision = decisions_[i];
    Finding finding{Problem::kNotFound,  decision.why,   i,
                    decision.candidates, decision.other, decision.player_id};
    switch (decision.kind) {
      case Decision::kWrite:
        if (!written_[i] || !decision.linked ||
            PlaysFor(candidates_[decision.candidate], roster_[i].entry.NflTeam)) {
          continue;
        }
        finding.problem = Problem::kOtherTeam;
        finding.candidates = {decision.candidate};
        break;
      case Decision::kConfirm:
        finding.problem = Problem::kToConfirm;
        ++match_.to_confirm;
        break;
      case Decision::kNotFound:
        if (!IsStarter(roster_[i])) continue;
        break;
      case Decision::kNotWritten:
        if (decision.why == Why::kNoRows && !IsStarter(roster_[i])) continue;
        finding.problem = Problem::kNotWritten;
        break;
    }
    match_.findings.push_back(std::move(finding));
  }
}

LeagueMatch Matcher::Run() {
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    decisions_.push_back(Decide(i));
    if (IsStarter(roster_[i])) ++match_.starters;
  }
  SettleSharedPlayers();
  for (const Group& group : groups_) Settle(group);
  Collect();
  KeepRegister();
  return std::move(match_);
}

// --- the register after the run -----------------------------------------------------------------

// Who has a line of his own once the run is over: his own line, unless a --confirm overruled
// it; the line of his name he took over; a link made in this run.
std::vector<bool> Matcher::LinedAfterRun() const {
  std::vector<bool> lined(roster_.size());
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    const bool carried = written_[i] && decisions_[i].carried != kNone;
    lined[i] = (own_link_[i] != kNone && !link_overruled_[i]) || carried || NewLink(i).has_value();
  }
  return lined;
}

void Matcher::Note(RegisterNote::Kind kind, const Link& link, int from_team) {
  match_.register_notes.push_back({kind, link, from_team});
}

// A player's own line after the run: replaced by his --confirm, or with the display name of
// the player it was used for.
void Matcher::Refresh(std::size_t member, Link& link) {
  if (const std::optional<Link> confirmed = NewLink(member)) {
    if (confirmed->player_id != link.player_id || link.how != LinkKind::kConfirmed) {
      link = *confirmed;
      Note(RegisterNote::kConfirmed, link);
    }
  } else if (written_[member] && link.how != LinkKind::kManual) {
    link.display_name = totals_.players[decisions_[member].candidate].name;
  }
}

// Line k as it stands after the run, or nothing when it is dropped.
std::optional<Link> Matcher::Kept(std::size_t k, const std::vector<bool>& lined) {
  Link link = links_[k];
  bool keep = false;
  bool gave_way = false;
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    if (own_link_[i] == k) {
      gave_way = gave_way || link_overruled_[i];
      if (link_overruled_[i]) continue;
      keep = true;
      Refresh(i, link);
    } else if (!keep && written_[i] && decisions_[i].carried == k) {
      const int from = link.team;
      link.team = roster_[i].entry.NflTeam;
      keep = true;
      Note(RegisterNote::kTeamFollowed, link, from);
    }
  }
  // A line of a name still rostered without a line of his own waits for the commissioner:
  // until he says who the player is, no name rule may find someone else for him.
  for (std::size_t i = 0; i < roster_.size() && !keep; ++i) {
    keep = !lined[i] && own_link_[i] == kNone && SameRecordedName(names_[i], link.name);
  }
  if (keep) return link;
  Note(gave_way ? RegisterNote::kGaveWay : RegisterNote::kDropped, link);
  return std::nullopt;
}

// The link a member got in this run, if any: a player found by a name rule or confirmed.
std::optional<Link> Matcher::NewLink(std::size_t member) const {
  const Decision& decision = decisions_[member];
  if (!written_[member] || (decision.linked && !decision.confirmed)) return std::nullopt;
  const CsvPlayer& player = totals_.players[decision.candidate];
  if (player.id.empty()) return std::nullopt;
  return Link{names_[member],
              roster_[member].entry.NflTeam,
              player.id,
              player.name,
              decision.confirmed ? LinkKind::kConfirmed : LinkKind::kMatched,
              0};
}

// The links as they stand after the run: every line kept or dropped as Kept says, then a line
// for each player linked in this run who had none, one per name and NFL team.
void Matcher::KeepRegister() {
  match_.links = links_;
  if (!totals_.ids) return;
  const std::vector<bool> lined = LinedAfterRun();
  std::vector<Link> kept;
  for (std::size_t k = 0; k < links_.size(); ++k) {
    if (std::optional<Link> link = Kept(k, lined)) kept.push_back(std::move(*link));
  }
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    const std::optional<Link> link = NewLink(i);
    if (!link || (own_link_[i] != kNone && !link_overruled_[i])) continue;
    const bool listed = std::any_of(kept.begin(), kept.end(), [&](const Link& other) {
      return SameRecordedName(other.name, link->name) && other.team == link->team;
    });
    if (listed) continue;
    Note(link->how == LinkKind::kConfirmed ? RegisterNote::kConfirmed : RegisterNote::kAdded,
         *link);
    kept.push_back(*link);
  }
  match_.register_changed = FormatRegister(kept) != FormatRegister(links_);
  match_.links = std::move(kept);
}

std::string Quoted(const Confirmation& confirmation) {
  return "--confirm " + ShellQuoted(confirmation.option);
}

// The rostered players an option names: those the update indexes under its key, of its NFL
// team when it names one, which must then be one NFL team's.
Confirmed PlayersConfirmed(const Confirmation& confirmation,
                           const std::vector<RosterPlayer>& roster) {
  Confirmed confirmed{{}, confirmation.player_id, confirmation.option};
  std::vector<int> teams;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const int team = roster[i].entry.NflTeam;
    if (KeyOf(roster[i]) != confirmation.key) continue;
    if (confirmation.team != 0 && team != confirmation.team) continue;
    confirmed.players.push_back(i);
    if (std::find(teams.begin(), teams.end(), team) == teams.end()) teams.push_back(team);
  }
  const std::string key = Cp437ToUtf8(confirmation.key);
  if (confirmed.players.empty()) {
    std::string message = Quoted(confirmation);
    message += ": no rostered player is indexed as " + key;
    if (confirmation.team != 0) message += " of " + TeamName(confirmation.team);
    throw CaptureError(message);
  }
  if (teams.size() > 1) {
    std::string message = Quoted(confirmation);
    message += ": players of several NFL teams are indexed as " + key + "; say which:";
    for (std::size_t n = 0; n < teams.size(); ++n) {
      message += n == 0 ? " --confirm " : " or --confirm ";
      message += ShellQuoted(key + "/" + TeamName(teams[n]) + "=" + confirmation.player_id);
    }
    throw CaptureError(message);
  }
  return confirmed;
}

}  // namespace

std::vector<Confirmed> ResolveConfirmations(const std::vector<Confirmation>& confirmations,
                                            const std::vector<RosterPlayer>& roster) {
  std::vector<Confirmed> resolved;
  std::vector<std::string> id_of(roster.size());
  for (const Confirmation& confirmation : confirmations) {
    Confirmed confirmed = PlayersConfirmed(confirmation, roster);
    for (const std::size_t player : confirmed.players) {
      if (!id_of[player].empty() && id_of[player] != confirmation.player_id) {
        throw CaptureError(Quoted(confirmation) + ": an earlier --confirm links " +
                           Cp437ToUtf8(confirmation.key) + " to " + id_of[player]);
      }
      id_of[player] = confirmation.player_id;
    }
    resolved.push_back(std::move(confirmed));
  }
  return resolved;
}

std::string ConfirmOption(std::size_t player, const std::vector<RosterPlayer>& roster,
                          const std::string& player_id) {
  const std::string key = KeyOf(roster[player]);
  const int team = roster[player].entry.NflTeam;
  const bool shared = std::any_of(roster.begin(), roster.end(), [&](const RosterPlayer& other) {
    return KeyOf(other) == key && other.entry.NflTeam != team;
  });
  const std::string named = Cp437ToUtf8(key) + (shared ? "/" + TeamName(team) : "");
  return "--confirm " + ShellQuoted(named + "=" + player_id);
}

LeagueMatch MatchLeague(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                        const Franchises& franchises, const std::vector<Link>& links,
                        const std::vector<Confirmed>& confirmed) {
  return Matcher(roster, totals, franchises, links, confirmed).Run();
}

}  // namespace tabulon::capture
