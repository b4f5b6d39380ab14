// The companion game's league records, byte for byte.
//
// Each record keeps the bytes it was read from; decoding fills the named fields, encoding writes
// them back into those bytes, so every byte Tabulon does not interpret goes back unchanged.
// Integers are 16-bit little-endian, reals IEEE singles little-endian, texts blank-padded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tabulon {

inline constexpr std::size_t kOwnerRecordLength = 84;
inline constexpr std::size_t kConfigRecordLength = 31;
inline constexpr std::size_t kPlayerRecordLength = 142;
inline constexpr std::size_t kOwnerTeamWidth = 30;

// owners.dta: one league team per record.
struct OwnerRecord {
  std::array<std::uint8_t, kOwnerRecordLength> Bytes{};
  std::string OwnerTeam;  // 0-29, text
};

// The weeks of play a season has, its playoffs included: the week stored in config.dta is one
// of them.
inline constexpr int kFirstWeekOfPlay = 1;
inline constexpr int kLastWeekOfPlay = 22;

// config.dta, record 1.
struct ConfigRecord {
  std::array<std::uint8_t, kConfigRecordLength> Bytes{};
  std::int16_t GameDiskFlag = 0;  // 0-1
  float WeekOfPlay = 0;           // 20-23
};

// A team file's roster place.
struct PlayerRecord {
  std::array<std::uint8_t, kPlayerRecordLength> Bytes{};
  std::string Name;  // 0-19, text
  std::int16_t WeekPassAtt = 0;
  std::int16_t WeekPassComp = 0;
  std::int16_t WeekPassYards = 0;
  std::int16_t WeekPassTD = 0;
  std::int16_t WeekPassInt = 0;
  std::int16_t WeekRushAtt = 0;
  std::int16_t WeekRushYards = 0;
  std::int16_t WeekRushTD = 0;
  std::int16_t WeekRec = 0;
  std::int16_t WeekRecYards = 0;
  std::int16_t WeekRecTD = 0;
  std::int16_t WeekTackles = 0;
  float WeekSacks = 0;
  std::int16_t WeekDefInt = 0;
  std::int16_t WeekDefTD = 0;
  std::int16_t SeasonPassAtt = 0;
  std::int16_t SeasonPassComp = 0;
  float SeasonPassYards = 0;
  std::int16_t SeasonPassTD = 0;
  std::int16_t SeasonPassInt = 0;
  std::int16_t SeasonRushAtt = 0;
  std::int16_t SeasonRushYards = 0;
  std::int16_t SeasonRushTD = 0;
  std::int16_t SeasonRec = 0;
  std::int16_t SeasonRecYards = 0;
  std::int16_t SeasonRecTD = 0;
  std::int16_t SeasonTackles = 0;
  float SeasonSacks = 0;
  std::int16_t SeasonDefInt = 0;
  std::int16_t SeasonDefTD = 0;
  std::int16_t SignedThrough = 0;
  std::int16_t Slot = 0;
  std::int16_t NflTeam = 0;
  std::string AcquiredIn;  // 92-141, text
};

// Decoding takes the record's bytes and fills its fields; text fields lose trailing blanks only.
OwnerRecord DecodeOwner(std::span<const std::uint8_t, kOwnerRecordLength> bytes);
ConfigRecord DecodeConfig(std::span<const std::uint8_t, kConfigRecordLength> bytes);
PlayerRecord DecodePlayer(std::span<const std::uint8_t, kPlayerRecordLength> bytes);
// The same into a record already there, whose texts keep their room: the update reads tens of
// thousands of records, and a name and a 50-byte text made anew for each cost more than the
// rest of the decoding.
void DecodePlayer(std::span<const std::uint8_t, kPlayerRecordLength> bytes, PlayerRecord& record);

// Encoding writes the fields into record.Bytes (texts blank-filled or cut to their width) and
// leaves every other byte as it was.
void EncodeConfig(ConfigRecord& record);
void EncodePlayer(PlayerRecord& record);

}  // namespace tabulon
