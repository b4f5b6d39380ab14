// Decoding and encoding of the league records, byte by byte in little-endian order, so the
// result does not depend on the host's byte order or alignment.
#include "league/records.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace tabulon {
namespace {

constexpr std::uint8_t kBlank = 32;

std::int16_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const auto value = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return static_cast<std::int16_t>(value);
}

void PutInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

float GetSingle(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return std::bit_cast<float>(bits);
}

void PutSingle(std::span<std::uint8_t> bytes, std::size_t offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

// A text field loses its trailing blanks only; NUL and every other byte stay.
void GetText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width,
             std::string& text) {
  std::size_t length = width;
  while (length > 0 && bytes[offset + length - 1] == kBlank) --length;
  text.assign(reinterpret_cast<const char*>(bytes.data() + offset), length);
}

std::string GetText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  std::string text;
  GetText(bytes, offset, width, text);
  return text;
}

void PutText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
             const std::string& text) {
  const std::size_t length = std::min(width, text.size());
  const auto field = bytes.subspan(offset, width);
  std::copy_n(text.begin(), length, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), kBlank);
}

// Field offsets of the configuration record.
constexpr std::size_t kGameDiskFlagAt = 0;
constexpr std::size_t kWeekOfPlayAt = 20;

// Field offsets of the player record.
constexpr std::size_t kNameAt = 0;
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kAcquiredInAt = 92;
constexpr std::size_t kAcquiredInWidth = 50;

// Every int16 and single of the player record with its offset, in record order; decoding and
// encoding walk the same list, so they cannot disagree about where a field lies.
struct Int16Field {
  std::int16_t PlayerRecord::*member;
  std::size_t offset;
};
struct SingleField {
  float PlayerRecord::*member;
  std::size_t offset;
};

constexpr Int16Field kInt16Fields[] = {
    {&PlayerRecord::WeekPassAtt, 20},    {&PlayerRecord::WeekPassComp, 22},
    {&PlayerRecord::WeekPassYards, 24},  {&PlayerRecord::WeekPassTD, 26},
    {&PlayerRecord::WeekPassInt, 28},    {&PlayerRecord::WeekRushAtt, 30},
    {&PlayerRecord::WeekRushYards, 32},  {&PlayerRecord::WeekRushTD, 34},
    {&PlayerRecord::WeekRec, 36},        {&PlayerRecord::WeekRecYards, 38},
    {&PlayerRecord::WeekRecTD, 40},      {&PlayerRecord::WeekTackles, 42},
    {&PlayerRecord::WeekDefInt, 48},     {&PlayerRecord::WeekDefTD, 50},
    {&PlayerRecord::SeasonPassAtt, 52},  {&PlayerRecord::SeasonPassComp, 54},
    {&PlayerRecord::SeasonPassTD, 60},   {&PlayerRecord::SeasonPassInt, 62},
    {&PlayerRecord::SeasonRushAtt, 64},  {&PlayerRecord::SeasonRushYards, 66},
    {&PlayerRecord::SeasonRushTD, 68},   {&PlayerRecord::SeasonRec, 70},
    {&PlayerRecord::SeasonRecYards, 72}, {&PlayerRecord::SeasonRecTD, 74},
    {&PlayerRecord::SeasonTackles, 76},  {&PlayerRecord::SeasonDefInt, 82},
    {&PlayerRecord::SeasonDefTD, 84},    {&PlayerRecord::SignedThrough, 86},
    {&PlayerRecord::Slot, 88},           {&PlayerRecord::NflTeam, 90},
};

constexpr SingleField kSingleFields[] = {
    {&PlayerRecord::WeekSacks, 44},
    {&PlayerRecord::SeasonPassYards, 56},
    {&PlayerRecord::SeasonSacks, 78},
};

// Every field of both lists, one statement each: the lists are constants, so each field becomes a
// load and a store at a fixed place, where a loop over the lists would look up every member and
// offset as it went (a record is decoded and encoded for each of the scan's matched lines).
template <std::size_t... I, std::size_t... S>
void DecodeNumbers(std::span<const std::uint8_t> bytes, PlayerRecord& record,
                   std::index_sequence<I...>, std::index_sequence<S...>) {
  ((record.*kInt16Fields[I].member = GetInt16(bytes, kInt16Fields[I].offset)), ...);
  ((record.*kSingleFields[S].member = GetSingle(bytes, kSingleFields[S].offset)), ...);
}

template <std::size_t... I, std::size_t... S>
void EncodeNumbers(PlayerRecord& record, std::index_sequence<I...>, std::index_sequence<S...>) {
  (PutInt16(record.Bytes, kInt16Fields[I].offset, record.*kInt16Fields[I].member), ...);
  (PutSingle(record.Bytes, kSingleFields[S].offset, record.*kSingleFields[S].member), ...);
}

constexpr auto kEveryInt16 = std::make_index_sequence<std::size(kInt16Fields)>();
constexpr auto kEverySingle = std::make_index_sequence<std::size(kSingleFields)>();

}  // namespace

OwnerRecord DecodeOwner(std::span<const std::uint8_t, kOwnerRecordLength> bytes) {
  OwnerRecord record;
  std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
  record.OwnerTeam = GetText(bytes, 0, kOwnerTeamWidth);
  return record;
}

ConfigRecord DecodeConfig(std::span<const std::uint8_t, kConfigRecordLength> bytes) {
  ConfigRecord record;
  std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
  record.GameDiskFlag = GetInt16(bytes, kGameDiskFlagAt);
  record.WeekOfPlay = GetSingle(bytes, kWeekOfPlayAt);
  return record;
}

PlayerRecord DecodePlayer(std::span<const std::uint8_t, kPlayerRecordLength> bytes) {
  PlayerRecord record;
  DecodePlayer(bytes, record);
  return record;
}

void DecodePlayer(std::span<const std::uint8_t, kPlayerRecordLength> bytes, PlayerRecord& record) {
  std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
  GetText(bytes, kNameAt, kNameWidth, record.Name);
  DecodeNumbers(bytes, record, kEveryInt16, kEverySingle);
  GetText(bytes, kAcquiredInAt, kAcquiredInWidth, record.AcquiredIn);
}

void EncodeConfig(ConfigRecord& record) {
  PutInt16(record.Bytes, kGameDiskFlagAt, record.GameDiskFlag);
  PutSingle(record.Bytes, kWeekOfPlayAt, record.WeekOfPlay);
}

void EncodePlayer(PlayerRecord& record) {
  PutText(record.Bytes, kNameAt, kNameWidth, record.Name);
  EncodeNumbers(record, kEveryInt16, kEverySingle);
  PutText(record.Bytes, kAcquiredInAt, kAcquiredInWidth, record.AcquiredIn);
}

}  // namespace tabulon
