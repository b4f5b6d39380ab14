// The section readers of the download file: one scheme for every section (passing, receiving,
// interceptions, sacks, rushing), driven by the section's format (update/core/download_format.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>

#include "update/core/download_format.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/starter_index.hpp"
#include "update/core/update_core.hpp"

namespace tabulon {

// Values 1 to 20 of a player line's statistics, by their word's place (entry 0 is not used);
// the words a line does not have are 0.
using LineValues = std::array<float, 21>;
static_assert(
    [] {
      const std::span<const SectionFormat> sections = DownloadSections();
      return std::all_of(sections.begin(), sections.end(), [](const SectionFormat& format) {
        return format.line.size() < std::tuple_size_v<LineValues>;
      });
    }(),
    "every column of a section's lines is among the values read");

// What is done with each index entry a player line names. The update writes the entry's record
// (RecordWriter); the league's history only notes what the line would store.
class EntryTaker {
 public:
  EntryTaker() = default;
  virtual ~EntryTaker() = default;
  EntryTaker(const EntryTaker&) = delete;
  EntryTaker& operator=(const EntryTaker&) = delete;

  // Entry `entry` (its place in the index) is named by a line of section `format`, with
  // `values`.
  virtual void Take(std::size_t entry, const SectionFormat& format, const LineValues& values) = 0;
};

// The update's own: each entry's record read, its section's figures computed against its
// season totals, written back (in memory: see OpenTeamFiles), the entry marked updated and the
// observer told.
class RecordWriter final : public EntryTaker {
 public:
  RecordWriter(UpdateCore& core, UpdateState& state) : core_(core), state_(state) {}
  void Take(std::size_t entry, const SectionFormat& format, const LineValues& values) override;

 private:
  UpdateCore& core_;
  UpdateState& state_;
  PlayerRecord record_;  // kept, so that its texts' room serves every record
};

// What a column's season field holds once a line's `value` is stored in it: rounded to a whole
// number for a 16-bit field. Nothing when the field cannot hold it (out of range, not finite):
// the update then writes none of the record's figures of that line.
std::optional<float> StoredSeasonValue(const SectionColumn& column, float value);

// Takes the lines after a header of `format` from `download` until the section's totals line
// (consumed), at most kSectionLines lines, and hands every indexed player of NFL team
// `current_team` that a player line names (found through `players`, a lookup of the index) to
// `taker`. A line that starts another section or names another NFL team ends the section and
// is left in the stream for the scan loop.
void ReadSection(int current_team, DownloadStream& download, const StarterLookup& players,
                 const SectionFormat& format, EntryTaker& taker);

}  // namespace tabulon
