// Matching rostered players to the statistics files' players and choosing their lines.
#include "capture/matching/league_match.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "capture/matching/names.hpp"
#include "capture/matching/positions.hpp"
#include "capture/reading/capture_error.hpp"
#include "league/tables.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/text.hpp"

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

// A section gets the line when the player has figures in it this season, or when his record
// holds figures there (which the line then sets right), and the files had its columns: a
// section whose figures were not read at all is never written, or it would set them to 0.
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

// Whether the update cannot tell two keys of one NFL team apart: a line under either's name
// would update the other too.
bool Alike(std::string_view a, std::string_view b) {
  return a.starts_with(b.substr(0, kNameColumns)) || b.starts_with(a.substr(0, kNameColumns));
}

// For each rostered player, the first other of his NFL team the update cannot tell him from.
std::vector<std::size_t> FirstAlike(const std::vector<RosterPlayer>& roster) {
  std::vector<std::string> keys;
  keys.reserve(roster.size());
  for (const RosterPlayer& player : roster) keys.push_back(KeyOf(player));
  std::vector<std::size_t> alike(roster.size(), kNone);
  for (std::size_t i = 0; i < roster.size(); ++i) {
    for (std::size_t j = 0; j < roster.size() && alike[i] == kNone; ++j) {
      if (j != i && roster[j].entry.NflTeam == roster[i].entry.NflTeam && Alike(keys[i], keys[j])) {
        alike[i] = j;
      }
    }
  }
  return alike;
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
  std::size_t rows_by_name = kNone;     // kWrite: his rows without a player_id, if any
  bool linked = false;                  // by his link or a --confirm, not by a name rule
  bool confirmed = false;               // by a --confirm
  std::size_t carried = kNone;          // the link of his name for another team he takes over
  Why why = Why::kNone;                 // kConfirm, kNotWritten
  std::vector<std::size_t> candidates;  // kConfirm; kNotFound: the closest
  std::size_t other = 0;                // the other rostered player named
  std::string player_id;                // kNotWritten, kNoRows
  std::size_t link_candidate = kNone;   // kLinkPosition, kLinkTeam: the player his link names
  std::vector<Disagreement> evidence;   // kDisagrees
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
          const std::vector<Confirmed>& confirmed, const LeagueFigures& figures);

  LeagueMatch Run();

 private:
  std::size_t CandidateWithId(const std::string& id) const;
  std::size_t OwnLinkOf(std::size_t member) const;
  Decision Decide(std::size_t member) const;
  Decision ByLink(std::size_t member, std::size_t link) const;
  Decision FailingLink(std::size_t member, Why why, std::size_t candidate) const;
  void TakeRowsWithoutId(std::size_t member);
  bool SharesAWeek(std::size_t a, std::size_t b) const;
  void SettleRowsByName();
  void Reconcile(std::size_t member);
  Figures SumsThrough(const Decision& decision, int week) const;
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
  void WriteLine(const Group& group, const Decision& decision);
  void Collect();
  std::vector<std::size_t> Unclaimed(std::vector<std::size_t> candidates) const;
  std::vector<Finding> Notes(std::size_t member) const;
  std::optional<Finding> FindingOf(std::size_t member) const;
  std::optional<Link> NewLink(std::size_t member) const;
  std::vector<bool> LinedAfterRun() const;
  void Note(RegisterNote::Kind kind, const Link& link, int from_team = 0);
  void Refresh(std::size_t member, Link& link);
  std::optional<Link> Kept(std::size_t k, const std::vector<bool>& lined);
  void KeepRegister();

  const std::vector<RosterPlayer>& roster_;
  const SeasonTotals& totals_;
  const std::vector<Link>& links_;
  const LeagueFigures& figures_;
  std::vector<Candidate> candidates_;
  std::unordered_map<std::string, std::size_t> by_id_;
  std::vector<std::string> confirmed_id_;  // by roster place; empty when not confirmed
  std::vector<std::string> names_;         // by roster place: the name as recorded, in UTF-8
  std::vector<std::size_t> own_link_;      // by roster place: his line of the register, or kNone
  std::vector<bool> link_overruled_;       // by roster place: his own line gives way to a confirm
  std::vector<Group> groups_;
  std::vector<std::size_t> group_of_;    // by roster place
  std::vector<Decision> decisions_;      // by roster place
  std::vector<bool> written_;            // by roster place
  std::vector<std::size_t> without_id_;  // players of the files without a player_id
  std::vector<std::size_t> alike_;       // by roster place: one the update cannot tell him from
  // By roster place: whether his figures were compared with the league's.
  enum class Compared { kNot, kChecked, kNoHistory };
  std::vector<Compared> compared_;
  LeagueMatch match_;
};

Matcher::Matcher(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                 const Franchises& franchises, const std::vector<Link>& links,
                 const std::vector<Confirmed>& confirmed, const LeagueFigures& figures)
    : roster_(roster),
      totals_(totals),
      links_(links),
      figures_(figures),
      candidates_(CandidatesOf(totals, franchises)),
      confirmed_id_(roster.size()),
      groups_(GroupsOf(roster)),
      group_of_(roster.size()),
      written_(roster.size(), false),
      compared_(roster.size(), Compared::kNot) {
  for (const RosterPlayer& player : roster) names_.push_back(RecordedName(player));
  alike_ = FirstAlike(roster);
  for (std::size_t i = 0; i < roster.size(); ++i) own_link_.push_back(OwnLinkOf(i));
  link_overruled_.assign(roster.size(), false);
  for (std::size_t i = 0; i < totals.players.size(); ++i) {
    if (!totals.players[i].id.empty()) by_id_.emplace(totals.players[i].id, i);
    // Only a file with ids has a row without one that stands out.
    if (totals.ids && totals.players[i].id.empty()) without_id_.push_back(i);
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

// A register line is used as a name rule's match would be: a player his roster slot cannot hold
// is a slip in the file (a teammate's id), and a player of other NFL teams only is his only when
// the commissioner said so (a confirmed or hand-written line), never by an old match of a name.
Decision Matcher::ByLink(std::size_t member, std::size_t link) const {
  const std::size_t candidate = CandidateWithId(links_[link].player_id);
  if (candidate == kNone) {
    Decision decision = NotWritten(Why::kNoRows);
    decision.player_id = links_[link].player_id;
    return decision;
  }
  const StarterEntry& entry = roster_[member].entry;
  if (!SlotTakes(entry.Slot, *candidates_[candidate].positions)) {
    return FailingLink(member, Why::kLinkPosition, candidate);
  }
  if (links_[link].how == LinkKind::kMatched && !PlaysFor(candidates_[candidate], entry.NflTeam)) {
    return FailingLink(member, Why::kLinkTeam, candidate);
  }
  return Write(candidate, true);
}

// A link that fails is not used, and no name rule writes anyone in its place: the players the
// rules find are offered to confirm, which replaces the line.
Decision Matcher::FailingLink(std::size_t member, Why why, std::size_t candidate) const {
  const Decision by_rules = ByRules(member);
  std::vector<std::size_t> players = by_rules.candidates;
  if (by_rules.kind == Decision::kWrite) players.insert(players.begin(), by_rules.candidate);
  Decision decision = ToConfirm(why, std::move(players));
  decision.link_candidate = candidate;
  return decision;
}

// Rows the files give without a player_id (a week published before the id was known) are a
// linked player's when his name fits exactly one such player of his NFL team, who has no row in
// a week he has one; several that fit are reported, and he is not written.
void Matcher::TakeRowsWithoutId(std::size_t member) {
  Decision& decision = decisions_[member];
  if (decision.kind != Decision::kWrite || !decision.linked || !totals_.weekly.Kept()) return;
  const Wanted his{candidates_[decision.candidate].forms, false};
  const int team = roster_[member].entry.NflTeam;
  std::vector<std::size_t> fits;
  for (const std::size_t other : without_id_) {
    const Candidate& candidate = candidates_[other];
    if (!PlaysFor(candidate, team) || SharesAWeek(decision.candidate, other)) continue;
    if (SameFoldedName(his, candidate) || SameInitialAndLast(his, candidate)) fits.push_back(other);
  }
  if (fits.size() == 1) {
    decision.rows_by_name = fits.front();
  } else if (fits.size() > 1) {
    Decision several = NotWritten(Why::kRowsWithoutId);
    several.candidates = std::move(fits);
    decision = std::move(several);
  }
}

bool Matcher::SharesAWeek(std::size_t a, std::size_t b) const {
  for (int week = 1; week <= kLastWeek; ++week) {
    if (totals_.weekly.Of(a, week) != nullptr && totals_.weekly.Of(b, week) != nullptr) return true;
  }
  return false;
}

Figures Matcher::SumsThrough(const Decision& decision, int week) const {
  Figures sums = totals_.weekly.Through(decision.candidate, week);
  if (decision.rows_by_name != kNone) {
    const Figures more = totals_.weekly.Through(decision.rows_by_name, week);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) sums[stat] += more[stat];
  }
  return sums;
}

// The league's figures of the player against the sums of the player found for him. A player his
// link or a --confirm names is him whatever the figures say (an earlier week corrected since);
// one found by a name rule whose sums are not what the league took is another man.
void Matcher::Reconcile(std::size_t member) {
  Decision& decision = decisions_[member];
  if (decision.kind != Decision::kWrite || figures_.week == 0 || !totals_.weekly.Kept() ||
      member >= figures_.known.size()) {
    return;
  }
  const std::optional<std::vector<Disagreement>> differences =
      Disagreements(figures_.known[member], SumsThrough(decision, figures_.week), totals_);
  compared_[member] = differences ? Compared::kChecked : Compared::kNoHistory;
  if (!differences || differences->empty() || decision.linked) return;
  Decision to_confirm = ToConfirm(Why::kDisagrees, {decision.candidate});
  to_confirm.evidence = *differences;
  decision = std::move(to_confirm);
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
    if (PlaysFor(candidates_[candidate], team) &&
        SlotTakes(roster_[member].entry.Slot, *candidates_[candidate].positions)) {
      following.push_back(k);
    }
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
    if (!SlotTakes(player.entry.Slot, *candidate.positions) || Unclaimed({i}).empty()) continue;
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
  // Whatever he is found as, his line would be another's too: the update cannot tell them apart.
  if (alike_[member] != kNone) return NotWritten(Why::kCannotTellApart, alike_[member]);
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
  if (own_link_[member] != kNone) return ByLink(member, own_link_[member]);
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

void Matcher::WriteLine(const Group& group, const Decision& decision) {
  const std::string name = LineName(group.key);
  if (group.team < 1 || group.team > kTeamCount || !IsReadableLineName(name)) {
    for (const std::size_t member : group.members)
      decisions_[member] = NotWritten(Why::kUnwritable);
    return;
  }
  std::vector<std::size_t> sources = {decision.candidate};
  Figures sums = totals_.players[decision.candidate].sums;
  if (decision.rows_by_name != kNone) {
    sources.push_back(decision.rows_by_name);
    const Figures& more = totals_.players[decision.rows_by_name].sums;
    for (std::size_t stat = 0; stat < kStatCount; ++stat) sums[stat] += more[stat];
  }
  const DownloadLine line{name, sums, SectionsFor(group, sums, roster_, totals_)};
  match_.lines[static_cast<std::size_t>(group.team)].push_back(line);
  match_.written.push_back({group.members, decision.candidate, std::move(sources), line});
  for (const std::size_t member : group.members) {
    written_[member] = true;
    if (IsStarter(roster_[member])) ++match_.starters_found;
  }
}

// Only a group of one is written: several rostered players under one key are players the update
// cannot tell apart, whom Decide leaves unwritten.
void Matcher::Settle(const Group& group) {
  if (group.members.size() != 1) return;
  const Decision& decision = decisions_[group.members.front()];
  if (decision.kind == Decision::kWrite) WriteLine(group, decision);
}

// Rows without a player_id taken for one player cannot be another's too: a name rule that found
// that same player for someone else leaves both to the commissioner.
void Matcher::SettleRowsByName() {
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    const std::size_t rows = decisions_[i].rows_by_name;
    if (decisions_[i].kind != Decision::kWrite || rows == kNone) continue;
    for (std::size_t j = 0; j < roster_.size(); ++j) {
      if (decisions_[j].kind != Decision::kWrite || decisions_[j].candidate != rows) continue;
      decisions_[j] = ToConfirm(Why::kLinkedToOther, {rows}, i);
      Decision several = NotWritten(Why::kRowsWithoutId);
      several.candidates = {rows};
      decisions_[i] = std::move(several);
      break;
    }
  }
}

// Players already written for someone are no suggestion for another.
std::vector<std::size_t> Matcher::Unclaimed(std::vector<std::size_t> candidates) const {
  std::erase_if(candidates, [&](std::size_t candidate) {
    for (std::size_t i = 0; i < roster_.size(); ++i) {
      if (!written_[i]) continue;
      const Decision& decision = decisions_[i];
      if (decision.candidate == candidate || decision.rows_by_name == candidate) return true;
    }
    return false;
  });
  return candidates;
}

// What a written player's line is worth a word on: found through his link on another team only,
// under another display name than his register line's, or with rows found by his name.
std::vector<Finding> Matcher::Notes(std::size_t member) const {
  const Decision& decision = decisions_[member];
  std::vector<Finding> notes;
  if (!written_[member] || !decision.linked) return notes;
  const auto note = [&](Problem problem, std::size_t candidate) {
    Finding finding;
    finding.problem = problem;
    finding.player = member;
    finding.candidates = {candidate};
    return finding;
  };
  if (!PlaysFor(candidates_[decision.candidate], roster_[member].entry.NflTeam)) {
    notes.push_back(note(Problem::kOtherTeam, decision.candidate));
  }
  const std::size_t link = own_link_[member] != kNone ? own_link_[member] : decision.carried;
  if (!decision.confirmed && link != kNone && !links_[link].display_name.empty() &&
      links_[link].display_name != totals_.players[decision.candidate].name) {
    Finding finding = note(Problem::kOtherName, decision.candidate);
    finding.display_name = links_[link].display_name;
    notes.push_back(std::move(finding));
  }
  if (decision.rows_by_name != kNone)
    notes.push_back(note(Problem::kRowsByName, decision.rows_by_name));
  return notes;
}

// The finding a decision not to write a player makes, as it stands once the players written are
// known; nothing for a player on the bench no one could have found.
std::optional<Finding> Matcher::FindingOf(std::size_t member) const {
  const Decision& decision = decisions_[member];
  Finding finding;
  finding.why = decision.why;
  finding.player = member;
  finding.candidates = decision.candidates;
  finding.other = decision.other;
  finding.player_id = decision.player_id;
  finding.evidence = decision.evidence;
  if (decision.link_candidate != kNone) finding.linked = decision.link_candidate;
  switch (decision.kind) {
    case Decision::kConfirm: {
      finding.problem = Problem::kToConfirm;
      // Who may be him leaves out those written for others, but where that is the point.
      const bool written_is_the_point = decision.why == Why::kLinkedToOther ||
                                        decision.why == Why::kFitsAnother ||
                                        decision.why == Why::kDisagrees;
      if (!written_is_the_point) finding.candidates = Unclaimed(finding.candidates);
      return finding;
    }
    case Decision::kNotFound:
      if (!IsStarter(roster_[member])) return std::nullopt;
      finding.candidates = Closest(member);  // now that the players written are known
      return finding;
    case Decision::kNotWritten:
      if (decision.why == Why::kNoRows && !IsStarter(roster_[member])) return std::nullopt;
      finding.problem = Problem::kNotWritten;
      return finding;
    case Decision::kWrite: break;
  }
  return std::nullopt;
}

void Matcher::Collect() {
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    if (decisions_[i].kind == Decision::kConfirm) ++match_.to_confirm;
    if (written_[i] && compared_[i] == Compared::kChecked) ++match_.checked;
    if (written_[i] && compared_[i] == Compared::kNoHistory) ++match_.no_history;
    for (Finding& note : Notes(i)) match_.findings.push_back(std::move(note));
    if (std::optional<Finding> finding = FindingOf(i))
      match_.findings.push_back(std::move(*finding));
  }
}

LeagueMatch Matcher::Run() {
  for (std::size_t i = 0; i < roster_.size(); ++i) {
    decisions_.push_back(Decide(i));
    if (IsStarter(roster_[i])) ++match_.starters;
  }
  for (std::size_t i = 0; i < roster_.size(); ++i) TakeRowsWithoutId(i);
  for (std::size_t i = 0; i < roster_.size(); ++i) Reconcile(i);
  SettleSharedPlayers();
  SettleRowsByName();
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
    const bool own = own_link_[i] != kNone && !link_overruled_[i] &&
                     decisions_[i].why != Why::kCannotTellApart;  // a line he may share
    lined[i] = own || carried || NewLink(i).has_value();
  }
  return lined;
}

void Matcher::Note(RegisterNote::Kind kind, const Link& link, int from_team) {
  match_.register_notes.push_back({kind, link, from_team});
}

// A player's own line after the run: replaced by his --confirm. Its display name is never
// rewritten: a name the files no longer give is the commissioner's to look at (the report
// shows it), and may be the one sign of a line holding the wrong id.
void Matcher::Refresh(std::size_t member, Link& link) {
  if (const std::optional<Link> confirmed = NewLink(member)) {
    if (confirmed->player_id != link.player_id || link.how != LinkKind::kConfirmed) {
      link = *confirmed;
      Note(RegisterNote::kConfirmed, link);
    }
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
  // So does every line of a name the update cannot tell from another's: it is still his once
  // one of them is renamed.
  for (std::size_t i = 0; i < roster_.size() && !keep; ++i) {
    const bool waits = own_link_[i] == kNone || decisions_[i].why == Why::kCannotTellApart;
    keep = !lined[i] && waits && SameRecordedName(names_[i], link.name);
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
  // Whoever he is confirmed as, his line would be another's too.
  const std::size_t player = confirmed.players.front();
  if (const std::vector<std::size_t> alike = CannotTellApart(player, roster); !alike.empty()) {
    const auto described = [&](std::size_t i) {
      return Cp437ToUtf8(KeyOf(roster[i])) + " (" + SlotName(roster[i].entry.Slot) + ", " +
             Cp437ToUtf8(roster[i].owner_team) + ")";
    };
    throw CaptureError(Quoted(confirmation) + ": Tabulon cannot tell " + described(player) +
                       " and " + described(alike.front()) + " of " +
                       TeamName(roster[player].entry.NflTeam) + " apart; rename one in the game");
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
                        const std::vector<Confirmed>& confirmed, const LeagueFigures& figures) {
  return Matcher(roster, totals, franchises, links, confirmed, figures).Run();
}

std::vector<std::size_t> CannotTellApart(std::size_t player,
                                         const std::vector<RosterPlayer>& roster) {
  const std::string key = KeyOf(roster[player]);
  const int team = roster[player].entry.NflTeam;
  std::vector<std::size_t> alike;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    if (i != player && roster[i].entry.NflTeam == team && Alike(key, KeyOf(roster[i]))) {
      alike.push_back(i);
    }
  }
  return alike;
}

}  // namespace tabulon::capture
