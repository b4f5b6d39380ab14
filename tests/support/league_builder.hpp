// A fixture league for tests: team-file records built byte by byte from named fields
// (independently of the league layer's codec), the league files written into the working
// directory, download files, the keys that type a text, and comparisons that name the fields
// that differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_files.hpp"
#include "league/records.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {

// --- team-file records by field name ----------------------------------------------------------

enum class FieldType { kText, kWhole, kSingle };

struct FieldInfo {
  const char* name;
  std::size_t offset;
  FieldType type;
  std::size_t width;  // text fields only
};

inline constexpr FieldInfo kPlayerFields[] = {
    {"Name", 0, FieldType::kText, 20},
    {"WeekPassAtt", 20, FieldType::kWhole, 2},
    {"WeekPassComp", 22, FieldType::kWhole, 2},
    {"WeekPassYards", 24, FieldType::kWhole, 2},
    {"WeekPassTD", 26, FieldType::kWhole, 2},
    {"WeekPassInt", 28, FieldType::kWhole, 2},
    {"WeekRushAtt", 30, FieldType::kWhole, 2},
    {"WeekRushYards", 32, FieldType::kWhole, 2},
    {"WeekRushTD", 34, FieldType::kWhole, 2},
    {"WeekRec", 36, FieldType::kWhole, 2},
    {"WeekRecYards", 38, FieldType::kWhole, 2},
    {"WeekRecTD", 40, FieldType::kWhole, 2},
    {"WeekTackles", 42, FieldType::kWhole, 2},
    {"WeekSacks", 44, FieldType::kSingle, 4},
    {"WeekDefInt", 48, FieldType::kWhole, 2},
    {"WeekDefTD", 50, FieldType::kWhole, 2},
    {"SeasonPassAtt", 52, FieldType::kWhole, 2},
    {"SeasonPassComp", 54, FieldType::kWhole, 2},
    {"SeasonPassYards", 56, FieldType::kSingle, 4},
    {"SeasonPassTD", 60, FieldType::kWhole, 2},
    {"SeasonPassInt", 62, FieldType::kWhole, 2},
    {"SeasonRushAtt", 64, FieldType::kWhole, 2},
    {"SeasonRushYards", 66, FieldType::kWhole, 2},
    {"SeasonRushTD", 68, FieldType::kWhole, 2},
    {"SeasonRec", 70, FieldType::kWhole, 2},
    {"SeasonRecYards", 72, FieldType::kWhole, 2},
    {"SeasonRecTD", 74, FieldType::kWhole, 2},
    {"SeasonTackles", 76, FieldType::kWhole, 2},
    {"SeasonSacks", 78, FieldType::kSingle, 4},
    {"SeasonDefInt", 82, FieldType::kWhole, 2},
    {"SeasonDefTD", 84, FieldType::kWhole, 2},
    {"SignedThrough", 86, FieldType::kWhole, 2},
    {"Slot", 88, FieldType::kWhole, 2},
    {"NflTeam", 90, FieldType::kWhole, 2},
    {"AcquiredIn", 92, FieldType::kText, 50},
};

inline const FieldInfo& PlayerField(std::string_view name) {
  for (const FieldInfo& field : kPlayerFields) {
    if (name == field.name) return field;
  }
  throw std::logic_error("no player field " + std::string(name));
}

// A team-file record as 142 bytes, built from named fields.
class TestRecord {
 public:
  TestRecord() { bytes_.assign(kPlayerRecordLength, 0); }

  TestRecord& Set(std::string_view field_name, double value) {
    const FieldInfo& field = PlayerField(field_name);
    if (field.type == FieldType::kWhole) {
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
      bytes_[field.offset] = static_cast<std::uint8_t>(v & 0xFF);
      bytes_[field.offset + 1] = static_cast<std::uint8_t>(v >> 8);
    } else if (field.type == FieldType::kSingle) {
      const auto v = std::bit_cast<std::uint32_t>(static_cast<float>(value));
      for (int i = 0; i < 4; ++i)
        bytes_[field.offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    } else {
      throw std::logic_error(std::string(field_name) + " is a text field");
    }
    return *this;
  }

  TestRecord& SetText(std::string_view field_name, std::string_view text) {
    const FieldInfo& field = PlayerField(field_name);
    for (std::size_t i = 0; i < field.width; ++i) {
      bytes_[field.offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
    return *this;
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // A field's value as text, for failure messages.
  std::string Show(const FieldInfo& field) const {
    std::ostringstream out;
    const std::uint8_t* p = bytes_.data() + field.offset;
    if (field.type == FieldType::kWhole) {
      out << static_cast<std::int16_t>(p[0] | (p[1] << 8));
    } else if (field.type == FieldType::kSingle) {
      const std::uint32_t v =
          p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      out << std::bit_cast<float>(v);
    } else {
      out << '"' << std::string(reinterpret_cast<const char*>(p), field.width) << '"';
    }
    return out.str();
  }

  static TestRecord FromBytes(const std::vector<std::uint8_t>& bytes, std::size_t start) {
    TestRecord record;
    for (std::size_t i = 0; i < kPlayerRecordLength && start + i < bytes.size(); ++i) {
      record.bytes_[i] = bytes[start + i];
    }
    return record;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A rostered player with the bytes the update must leave alone filled in, so that a change to
// any of them shows.
inline TestRecord Player(std::string_view name, int slot, int nfl_team) {
  TestRecord record;
  record.SetText("Name", name)
      .Set("Slot", slot)
      .Set("NflTeam", nfl_team)
      .Set("SignedThrough", 1993)
      .Set("WeekTackles", 3)
      .Set("SeasonTackles", 21)
      .SetText("AcquiredIn", "Drafted in round 2");
  return record;
}

inline TestRecord OpenPlace() {
  TestRecord record;
  record.SetText("Name", "open").SetText("AcquiredIn", "");
  return record;
}

// A roster of 20 places: the given records first, "open" places after them.
inline std::vector<TestRecord> Roster(std::vector<TestRecord> records) {
  while (records.size() < static_cast<std::size_t>(kRosterPlaces)) records.push_back(OpenPlace());
  return records;
}

inline std::vector<std::uint8_t> TeamFileBytes(const std::vector<TestRecord>& records) {
  std::vector<std::uint8_t> bytes;
  for (const TestRecord& record : records) {
    bytes.insert(bytes.end(), record.Bytes().begin(), record.Bytes().end());
  }
  return bytes;
}

// Compares a team file on disk with the records expected, naming every field that differs.
inline ::testing::AssertionResult TeamFileHolds(const std::string& file_name,
                                                const std::vector<TestRecord>& expected) {
  const std::vector<std::uint8_t> actual = ReadFile(file_name);
  const std::vector<std::uint8_t> want = TeamFileBytes(expected);
  if (actual == want) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << file_name << " differs";
  if (actual.size() != want.size()) {
    out << " in size: expected " << want.size() << " bytes, got " << actual.size();
  }
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const TestRecord got = TestRecord::FromBytes(actual, r * kPlayerRecordLength);
    for (const FieldInfo& field : kPlayerFields) {
      if (expected[r].Show(field) != got.Show(field) ||
          std::memcmp(expected[r].Bytes().data() + field.offset, got.Bytes().data() + field.offset,
                      field.width) != 0) {
        out << "\n  record " << r + 1 << " " << field.name << ": expected "
            << expected[r].Show(field) << ", got " << got.Show(field);
      }
    }
  }
  return ::testing::AssertionFailure() << out.str();
}

// --- a section's figures ------------------------------------------------------------------------

// Sets the season totals and this week's figures of the statistics named, "PassAtt" standing for
// SeasonPassAtt and WeekPassAtt.
template <std::size_t N>
TestRecord WithFigures(TestRecord record, const char* const (&stats)[N],
                       const std::array<double, N>& season, const std::array<double, N>& week) {
  for (std::size_t i = 0; i < N; ++i) {
    record.Set(std::string("Season") + stats[i], season[i]);
    record.Set(std::string("Week") + stats[i], week[i]);
  }
  return record;
}

// A record as each section leaves it: season totals and this week's figures in the order of the
// section's columns.
using PassingFigures = std::array<double, 5>;       // attempts, completions, yards, TD, INT
using ThreeFigures = std::array<double, 3>;         // receptions or attempts, yards, TD
using InterceptionFigures = std::array<double, 2>;  // interceptions, TD

inline TestRecord WithPassing(TestRecord record, const PassingFigures& season,
                              const PassingFigures& week) {
  static constexpr const char* kStats[] = {"PassAtt", "PassComp", "PassYards", "PassTD", "PassInt"};
  return WithFigures(std::move(record), kStats, season, week);
}
inline TestRecord WithReceiving(TestRecord record, const ThreeFigures& season,
                                const ThreeFigures& week) {
  static constexpr const char* kStats[] = {"Rec", "RecYards", "RecTD"};
  return WithFigures(std::move(record), kStats, season, week);
}
inline TestRecord WithRushing(TestRecord record, const ThreeFigures& season,
                              const ThreeFigures& week) {
  static constexpr const char* kStats[] = {"RushAtt", "RushYards", "RushTD"};
  return WithFigures(std::move(record), kStats, season, week);
}
inline TestRecord WithInterceptions(TestRecord record, const InterceptionFigures& season,
                                    const InterceptionFigures& week) {
  static constexpr const char* kStats[] = {"DefInt", "DefTD"};
  return WithFigures(std::move(record), kStats, season, week);
}
inline TestRecord WithSacks(TestRecord record, double season, double week) {
  return record.Set("SeasonSacks", season).Set("WeekSacks", week);
}

// --- the other league files --------------------------------------------------------------------

// owners.dta: the team names, then "open" records up to the twelfth. Bytes 30-83 carry a pattern
// of the game's own.
inline void WriteOwners(const std::vector<std::string>& teams) {
  std::vector<std::uint8_t> bytes;
  for (int n = 1; n <= kMaxOwners; ++n) {
    const std::string name =
        n <= static_cast<int>(teams.size()) ? teams[static_cast<std::size_t>(n - 1)] : "open";
    for (std::size_t i = 0; i < 30; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(i < name.size() ? name[i] : ' '));
    }
    for (std::size_t i = 30; i < kOwnerRecordLength; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::size_t>(n) * 7 + i));
    }
  }
  WriteFile("owners.dta", bytes);
}

// config.dta's one record; the bytes the game owns hold a pattern.
inline std::vector<std::uint8_t> ConfigBytes(float week_of_play, int game_disk_flag = 0) {
  std::vector<std::uint8_t> bytes(kConfigRecordLength);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  bytes[0] = static_cast<std::uint8_t>(game_disk_flag & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((game_disk_flag >> 8) & 0xFF);
  const auto week = std::bit_cast<std::uint32_t>(week_of_play);
  for (int i = 0; i < 4; ++i) bytes[20 + i] = static_cast<std::uint8_t>(week >> (8 * i));
  return bytes;
}

inline void WriteConfig(float week_of_play, int game_disk_flag = 0) {
  WriteFile("config.dta", ConfigBytes(week_of_play, game_disk_flag));
}

inline void WriteTeamFile(const std::string& name, const std::vector<TestRecord>& records) {
  WriteFile(name, TeamFileBytes(records));
}

// A download file made of `lines`, each ended by CR LF.
inline void WriteDownload(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(name, text);
}

// A player line: the name in columns 1-15 (cut or padded), the statistics from column 16 on.
inline std::string PlayerLine(std::string_view name, std::string_view stats) {
  std::string line(name.substr(0, std::min<std::size_t>(name.size(), 15)));
  line.resize(15, ' ');
  return line + " " + std::string(stats);
}

// --- keys --------------------------------------------------------------------------------------

// The keys that type `text` into a field.
inline std::vector<int> Typed(std::string_view text) {
  std::vector<int> keys;
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

}  // namespace tabulon::testing
