// Building the starter index from the team files.
#include "update/core/starter_index.hpp"

#include <algorithm>
#include <set>

#include "platform/core/text.hpp"

namespace tabulon {
namespace {

constexpr char kLightShade = static_cast<char>(176);
constexpr char kOpenPlace[] = "open";

bool IsEmptyPlace(const std::string& name) {
  return name == kOpenPlace || name.find(kLightShade) != std::string::npos;
}

// The first eight bytes of `name`, zero-padded, as one number in their order: where two heads
// differ, so do the names, in the same order.
std::uint64_t OrderedHead(std::string_view name) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < sizeof head; ++i) {
    head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return head;
}

std::string FixedWidth(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

StarterEntry EntryOf(const PlayerRecord& record, int owner, int record_number) {
  StarterEntry entry;
  entry.PlayerName = FixedWidth(UpperCase(LastFirstName(record.Name)), kPlayerNameWidth);
  entry.NflTeam = record.NflTeam;
  entry.OwnerNumber = static_cast<std::int16_t>(owner);
  entry.Slot = record.Slot;
  entry.RecordNumber = static_cast<std::int16_t>(record_number);
  entry.Updated = 0;
  return entry;
}

}  // namespace

std::string LastFirstName(const std::string& name) {
  // The name's blank-separated words, as a split into a list of twenty takes them: any after
  // the twentieth are lost.
  constexpr int kMostWords = 20;
  std::string_view first;
  std::string_view last;
  std::string_view rest = name;
  for (int count = 0; count < kMostWords; ++count) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    last = rest.substr(0, rest.find(' '));
    rest.remove_prefix(last.size());
    if (count == 0) first = last;
  }
  if (last.empty()) return "";
  std::string last_first;
  last_first.reserve(last.size() + 1 + first.size());
  return last_first.append(last).append(1, ',').append(first);
}

StarterIndex ReadStarterIndex(const Owners& owners, OpenTeamFiles& files,
                              const std::function<void()>& before_each_place) {
  StarterIndex index;
  // Two owners whose team names give one file name share one file: it is indexed once, under
  // the first, or every player on it would be updated twice from the same line.
  std::set<std::string> indexed;
  for (int owner = 1; owner <= owners.OwnerCount(); ++owner) {
    const bool again = !indexed.insert(files.Name(owners, owner)).second;
    for (int r = 1; r <= kRosterPlaces; ++r) {
      before_each_place();
      if (again) continue;
      bool complete = false;
      const PlayerRecord record = files.Read(owners, owner, r, &complete);
      if (!complete || IsEmptyPlace(record.Name)) continue;
      index.push_back(EntryOf(record, owner, r));
    }
  }
  return index;
}

StarterIndex ReadStarterIndex(const Owners& owners, IndexAccess access,
                              const std::function<void()>& before_each_place) {
  OpenTeamFiles files(access == IndexAccess::kReadOnly ? RecordFile::Access::kReadOnly
                                                       : RecordFile::Access::kReadWrite);
  return ReadStarterIndex(owners, files, before_each_place);
}

StarterLookup::StarterLookup(const StarterIndex& index) {
  by_team_and_name_.reserve(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    const std::string_view name = index[i].PlayerName;
    by_team_and_name_.push_back(Key{index[i].NflTeam, OrderedHead(name), name, i});
  }
  std::sort(by_team_and_name_.begin(), by_team_and_name_.end(), [](const Key& a, const Key& b) {
    return a.team != b.team ? a.team < b.team : a.name < b.name;
  });
  if (by_team_and_name_.empty()) return;
  lowest_team_ = by_team_and_name_.front().team;
  team_keys_.resize(static_cast<std::size_t>(by_team_and_name_.back().team - lowest_team_) + 1);
  for (std::uint32_t at = 0; at < by_team_and_name_.size(); ++at) {
    auto& [first, last] =
        team_keys_[static_cast<std::size_t>(by_team_and_name_[at].team - lowest_team_)];
    if (first == last) first = at;
    last = at + 1;
  }
}

void StarterLookup::Find(int team, std::string_view prefix, std::vector<std::size_t>& found) const {
  found.clear();
  const long slot = static_cast<long>(team) - lowest_team_;
  if (slot < 0 || slot >= static_cast<long>(team_keys_.size())) return;
  const auto [first, last] = team_keys_[static_cast<std::size_t>(slot)];
  if (first == last) return;
  // Among the team's entries, the names that begin with `prefix` lie together, from the first
  // one not below it. It is found by the names' first bytes alone (heads keep the names'
  // order), without a branch to mispredict at each step: names come in no order the processor
  // could learn. Names alike in those bytes are then passed one by one.
  const std::uint64_t head = OrderedHead(prefix);
  const Key* at = by_team_and_name_.data() + first;
  for (std::size_t count = last - first; count > 1; count -= count / 2) {
    at = at[count / 2].head < head ? at + count / 2 : at;
  }
  if (at->head < head) ++at;
  const Key* const end = by_team_and_name_.data() + last;
  while (at != end && at->head == head && at->name < prefix) ++at;
  for (; at != end && at->name.starts_with(prefix); ++at) found.push_back(at->position);
  std::sort(found.begin(), found.end());
}

}  // namespace tabulon
