// Tests of the league record codecs: fixed little-endian byte images, texts as the PC stored
// them, and records whose uninterpreted bytes must come back exactly as they were read.
#include "league/records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tabulon {
namespace {

using PlayerBytes = std::array<std::uint8_t, kPlayerRecordLength>;
using ConfigBytes = std::array<std::uint8_t, kConfigRecordLength>;

// Fills an N-byte record image with bytes drawn from the caller's generator. A fixed seed
// therefore gives the same images on every run, and a failing round can be reproduced.
template <std::size_t N>
std::array<std::uint8_t, N> RandomBytes(std::mt19937& random) {
  // The distribution draws ints from 0 to 255 because the standard does not allow
  // uniform_int_distribution over a one-byte type. Each draw is then narrowed to one byte.
  std::uniform_int_distribution<int> byte(0, 255);
  std::array<std::uint8_t, N> bytes{};
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

// Copies the image into the record starting at offset. std::copy checks no bounds, so offset plus
// the image's size must stay within N.
template <std::size_t N>
void Put(std::array<std::uint8_t, N>& bytes, std::size_t offset,
         const std::vector<std::uint8_t>& image) {
  std::copy(image.begin(), image.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Builds a field's byte image: the text's bytes followed by blanks up to width, or the text cut to
// width when it is longer. For example, "Zed" at width 20 gives Z, e, d and then 17 blanks.
std::vector<std::uint8_t> TextImage(const std::string& text, std::size_t width) {
  std::vector<std::uint8_t> image(text.begin(), text.end());
  image.resize(width, ' ');
  return image;
}

// Byte offsets where two records differ.
template <std::size_t N>
std::vector<std::size_t> Differences(const std::array<std::uint8_t, N>& a,
                                     const std::array<std::uint8_t, N>& b) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < N; ++i) {
    // Offsets are pushed in ascending order, so an empty result means identical images, and a list
    // of expected offsets must also be ascending to compare equal.
    if (a[i] != b[i]) offsets.push_back(i);
  }
  return offsets;
}

// Offset 20 of a player record holds WeekPassAtt as a 16-bit two's-complement value, low byte
// first. Offset 20 of a config record holds WeekOfPlay as a 4-byte single, low byte first. Each
// value must decode from its image and encode back to the same bytes.
TEST(RecordCodec, Int16AndSinglesAreLittleEndian) {
  struct Int16Case {
    std::vector<std::uint8_t> image;
    std::int16_t value;
  };
  // The cases cover zero, both extremes and -1, whose high byte has every bit set, so sign
  // handling in the high byte is exercised. For example, bytes 0x00 0x80 read as 0x8000, which is
  // -32768.
  const Int16Case int16_cases[] = {
      {{0x34, 0x12}, 0x1234}, {{0x01, 0x00}, 1},     {{0xFF, 0xFF}, -1},
      {{0x00, 0x80}, -32768}, {{0xFF, 0x7F}, 32767}, {{0x00, 0x00}, 0},
  };
  for (const Int16Case& c : int16_cases) {
    PlayerBytes bytes{};
    Put(bytes, 20, c.image);  // WeekPassAtt
    PlayerRecord record = DecodePlayer(bytes);
    EXPECT_EQ(record.WeekPassAtt, c.value);
    // Clearing Bytes before encoding means the two checked bytes can only have come from the
    // field's value, not from the image left over from decoding.
    record.Bytes = {};
    EncodePlayer(record);
    EXPECT_EQ(std::vector<std::uint8_t>(record.Bytes.begin() + 20, record.Bytes.begin() + 22),
              c.image)
        << c.value;
  }

  struct SingleCase {
    std::vector<std::uint8_t> image;
    float value;
  };
  // These are IEEE 754 single images stored low byte first. For example, 0x3FC00000 has exponent
  // 127 and fraction .5, giving 1.5, and 0xC0000000 is -2.0.
  const SingleCase single_cases[] = {
      {{0x00, 0x00, 0xC0, 0x3F}, 1.5F}, {{0x00, 0x00, 0x00, 0xC0}, -2.0F},
      {{0x00, 0x00, 0x00, 0x3F}, 0.5F}, {{0x00, 0x00, 0x80, 0x40}, 4.0F},
      {{0x00, 0x00, 0x00, 0x00}, 0.0F},
  };
  for (const SingleCase& c : single_cases) {
    ConfigBytes bytes{};
    Put(bytes, 20, c.image);  // WeekOfPlay
    ConfigRecord record = DecodeConfig(bytes);
    // The comparison is exact, which holds only because every value here is exactly representable
    // in a single.
    EXPECT_EQ(record.WeekOfPlay, c.value);
    record.Bytes = {};
    EncodeConfig(record);
    EXPECT_EQ(std::vector<std::uint8_t>(record.Bytes.begin() + 20, record.Bytes.begin() + 24),
              c.image)
        << c.value;
  }
}

// Decoding the 20-byte Name field drops only trailing blanks. Leading and inner blanks, NULs, tabs
// and high bytes all stay. For example, "Joe \0" padded with 15 blanks decodes to "Joe \0",
// because the NUL, not a blank, ends the text.
TEST(RecordCodec, TextsLoseTrailingBlanksOnly) {
  struct Case {
    std::string field;  // the field's bytes, blank-filled to 20
    std::string text;
  };
  // Twenty blanks decode to the empty string, and a full 20-letter field has nothing to drop.
  const Case cases[] = {
      {"Joe Montana", "Joe Montana"},
      {"  Joe  Montana", "  Joe  Montana"},
      {"", ""},
      {"open", "open"},
      {std::string("Jo\0e", 4), std::string("Jo\0e", 4)},
      {std::string("Joe \0", 5), std::string("Joe \0", 5)},  // a NUL is not a blank
      {std::string("Joe\0\0\0", 6), std::string("Joe\0\0\0", 6)},
      {"Joe\t", "Joe\t"},
      {"\xB0\xB0\xB0", "\xB0\xB0\xB0"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const Case& c : cases) {
    PlayerBytes bytes{};
    Put(bytes, 0, TextImage(c.field, 20));
    // PrintToString prints the field with its NULs and high bytes escaped, so a failure message
    // stays readable.
    EXPECT_EQ(DecodePlayer(bytes).Name, c.text) << ::testing::PrintToString(c.field);
  }

  // The owner record applies the same rule to a 30-byte text at offset 0. Its Bytes must also hold
  // the whole image as read, including the byte set at 83, outside the text.
  std::array<std::uint8_t, kOwnerRecordLength> owner{};
  Put(owner, 0, TextImage(" Green  Machine", 30));
  // The blank just past the 30-byte field must not change the decoded text, which keeps its
  // leading blank and its two inner blanks.
  owner[30] = ' ';
  owner[83] = 0xAB;
  const OwnerRecord record = DecodeOwner(owner);
  EXPECT_EQ(record.OwnerTeam, " Green  Machine");
  EXPECT_EQ(record.Bytes, owner);
}

// Encoding writes Name as 20 bytes at offset 0 and AcquiredIn as 50 bytes at offset 92, running to
// the record's end, so the record must be 142 bytes. A shorter text is blank-filled and a longer
// one is cut. For example, "Bo" becomes "Bo" plus 18 blanks in Name, and a 60-byte text becomes 20
// and 50 x's.
TEST(RecordCodec, TextsAreBlankFilledOrCutToTheirWidth) {
  struct Case {
    std::string text;
    std::string name_image;         // 20 bytes
    std::string acquired_in_image;  // 50 bytes
  };
  const Case cases[] = {
      {"Bo", "Bo" + std::string(18, ' '), "Bo" + std::string(48, ' ')},
      {"", std::string(20, ' '), std::string(50, ' ')},
      {std::string(60, 'x'), std::string(20, 'x'), std::string(50, 'x')},
      {std::string("a\0b", 3), std::string("a\0b", 3) + std::string(17, ' '),
       std::string("a\0b", 3) + std::string(47, ' ')},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    // Starting from random bytes means any field byte the encoder failed to write would still hold
    // a random value and fail the comparison.
    PlayerRecord record = DecodePlayer(RandomBytes<kPlayerRecordLength>(random));
    record.Name = c.text;
    record.AcquiredIn = c.text;
    EncodePlayer(record);
    EXPECT_EQ(std::string(record.Bytes.begin(), record.Bytes.begin() + 20), c.name_image);
    EXPECT_EQ(std::string(record.Bytes.begin() + 92, record.Bytes.end()), c.acquired_in_image);
  }
}

// Five hundred random images of each kind must survive a decode and an encode byte for byte.
// Random single fields can hold NaN or denormal images, and those bytes too must come back
// exactly.
TEST(RecordCodec, RandomRecordsComeBackUnchanged) {
  std::mt19937 random(1991);
  for (int round = 0; round < 500; ++round) {
    const PlayerBytes player = RandomBytes<kPlayerRecordLength>(random);
    PlayerRecord decoded = DecodePlayer(player);
    EncodePlayer(decoded);
    // ASSERT stops at the first bad round. Comparing Differences lists only the differing offsets,
    // instead of printing two whole arrays.
    ASSERT_EQ(Differences(decoded.Bytes, player), std::vector<std::size_t>{}) << round;

    const ConfigBytes config = RandomBytes<kConfigRecordLength>(random);
    ConfigRecord config_record = DecodeConfig(config);
    EncodeConfig(config_record);
    ASSERT_EQ(Differences(config_record.Bytes, config), std::vector<std::size_t>{}) << round;
  }
}

// One field of a record: how to change it and the bytes it then occupies.
template <typename Record>
struct FieldChange {
  // Printed in failure messages to tell the fields apart.
  const char* name;
  // The field's first byte in the record.
  std::size_t offset;
  // Sets the field on a decoded record to a value whose image is known.
  std::function<void(Record&)> change;
  // The bytes the field must occupy after encoding; its size is the field's width.
  std::vector<std::uint8_t> image;
};

// Returns a setter that stores -2 through a pointer to member, so one helper serves every 16-bit
// field. -2 encodes as FE FF, which differs from zero in both bytes.
std::function<void(PlayerRecord&)> SetInt16(std::int16_t PlayerRecord::*member) {
  return [member](PlayerRecord& r) { r.*member = -2; };
}
// Stores 1.5, whose image 00 00 C0 3F is kOneAndAHalf.
std::function<void(PlayerRecord&)> SetSingle(float PlayerRecord::*member) {
  return [member](PlayerRecord& r) { r.*member = 1.5F; };
}
const std::vector<std::uint8_t> kMinusTwo = {0xFE, 0xFF};
const std::vector<std::uint8_t> kOneAndAHalf = {0x00, 0x00, 0xC0, 0x3F};

// Checks that each byte of the field holds its image. It then checks that the set of changed
// offsets is exactly those field bytes whose random old value differed from the image. For
// example, if before[20] already held 0xFE for WeekPassAtt, only offset 21 is expected to change,
// and the check still compares exactly.
template <typename Record, std::size_t N>
void ExpectOnlyTheFieldChanges(const FieldChange<Record>& field,
                               const std::array<std::uint8_t, N>& before, const Record& after) {
  std::vector<std::size_t> expected_changes;
  for (std::size_t i = 0; i < field.image.size(); ++i) {
    const std::size_t at = field.offset + i;
    EXPECT_EQ(after.Bytes[at], field.image[i]) << field.name << " byte " << at;
    if (before[at] != field.image[i]) expected_changes.push_back(at);
  }
  EXPECT_EQ(Differences(before, after.Bytes), expected_changes) << field.name;
}

// Each field is changed on its own random image. The offsets run without gaps from 0 to 142: 2
// bytes per int16, 4 per single (44 to 47, 56 to 59, 78 to 81), and 20 and 50 for the texts. The
// table therefore also pins down the record's layout.
TEST(RecordCodec, ChangingAPlayerFieldChangesOnlyItsBytes) {
  const std::vector<FieldChange<PlayerRecord>> fields = {
      {"Name", 0, [](PlayerRecord& r) { r.Name = "Zed"; }, TextImage("Zed", 20)},
      {"WeekPassAtt", 20, SetInt16(&PlayerRecord::WeekPassAtt), kMinusTwo},
      {"WeekPassComp", 22, SetInt16(&PlayerRecord::WeekPassComp), kMinusTwo},
      {"WeekPassYards", 24, SetInt16(&PlayerRecord::WeekPassYards), kMinusTwo},
      {"WeekPassTD", 26, SetInt16(&PlayerRecord::WeekPassTD), kMinusTwo},
      {"WeekPassInt", 28, SetInt16(&PlayerRecord::WeekPassInt), kMinusTwo},
      {"WeekRushAtt", 30, SetInt16(&PlayerRecord::WeekRushAtt), kMinusTwo},
      {"WeekRushYards", 32, SetInt16(&PlayerRecord::WeekRushYards), kMinusTwo},
      {"WeekRushTD", 34, SetInt16(&PlayerRecord::WeekRushTD), kMinusTwo},
      {"WeekRec", 36, SetInt16(&PlayerRecord::WeekRec), kMinusTwo},
      {"WeekRecYards", 38, SetInt16(&PlayerRecord::WeekRecYards), kMinusTwo},
      {"WeekRecTD", 40, SetInt16(&PlayerRecord::WeekRecTD), kMinusTwo},
      {"WeekTackles", 42, SetInt16(&PlayerRecord::WeekTackles), kMinusTwo},
      {"WeekSacks", 44, SetSingle(&PlayerRecord::WeekSacks), kOneAndAHalf},
      {"WeekDefInt", 48, SetInt16(&PlayerRecord::WeekDefInt), kMinusTwo},
      {"WeekDefTD", 50, SetInt16(&PlayerRecord::WeekDefTD), kMinusTwo},
      {"SeasonPassAtt", 52, SetInt16(&PlayerRecord::SeasonPassAtt), kMinusTwo},
      {"SeasonPassComp", 54, SetInt16(&PlayerRecord::SeasonPassComp), kMinusTwo},
      {"SeasonPassYards", 56, SetSingle(&PlayerRecord::SeasonPassYards), kOneAndAHalf},
      {"SeasonPassTD", 60, SetInt16(&PlayerRecord::SeasonPassTD), kMinusTwo},
      {"SeasonPassInt", 62, SetInt16(&PlayerRecord::SeasonPassInt), kMinusTwo},
      {"SeasonRushAtt", 64, SetInt16(&PlayerRecord::SeasonRushAtt), kMinusTwo},
      {"SeasonRushYards", 66, SetInt16(&PlayerRecord::SeasonRushYards), kMinusTwo},
      {"SeasonRushTD", 68, SetInt16(&PlayerRecord::SeasonRushTD), kMinusTwo},
      {"SeasonRec", 70, SetInt16(&PlayerRecord::SeasonRec), kMinusTwo},
      {"SeasonRecYards", 72, SetInt16(&PlayerRecord::SeasonRecYards), kMinusTwo},
      {"SeasonRecTD", 74, SetInt16(&PlayerRecord::SeasonRecTD), kMinusTwo},
      {"SeasonTackles", 76, SetInt16(&PlayerRecord::SeasonTackles), kMinusTwo},
      {"SeasonSacks", 78, SetSingle(&PlayerRecord::SeasonSacks), kOneAndAHalf},
      {"SeasonDefInt", 82, SetInt16(&PlayerRecord::SeasonDefInt), kMinusTwo},
      {"SeasonDefTD", 84, SetInt16(&PlayerRecord::SeasonDefTD), kMinusTwo},
      {"SignedThrough", 86, SetInt16(&PlayerRecord::SignedThrough), kMinusTwo},
      {"Slot", 88, SetInt16(&PlayerRecord::Slot), kMinusTwo},
      {"NflTeam", 90, SetInt16(&PlayerRecord::NflTeam), kMinusTwo},
      {"AcquiredIn", 92, [](PlayerRecord& r) { r.AcquiredIn = "Draft"; }, TextImage("Draft", 50)},
  };
  // A fixed seed, so each field meets the same random image on every run.
  std::mt19937 random(42);
  for (const auto& field : fields) {
    const PlayerBytes before = RandomBytes<kPlayerRecordLength>(random);
    PlayerRecord record = DecodePlayer(before);
    field.change(record);
    EncodePlayer(record);
    ExpectOnlyTheFieldChanges(field, before, record);
  }
}

// The config record has GameDiskFlag, an int16 at 0, and WeekOfPlay, a single at 20. Every other
// byte, including 2 through 19, must stay as it was read.
TEST(RecordCodec, ChangingAConfigFieldChangesOnlyItsBytes) {
  const std::vector<FieldChange<ConfigRecord>> fields = {
      {"GameDiskFlag", 0, [](ConfigRecord& r) { r.GameDiskFlag = -2; }, kMinusTwo},
      {"WeekOfPlay", 20, [](ConfigRecord& r) { r.WeekOfPlay = 1.5F; }, kOneAndAHalf},
  };
  std::mt19937 random(43);
  for (const auto& field : fields) {
    const ConfigBytes before = RandomBytes<kConfigRecordLength>(random);
    ConfigRecord record = DecodeConfig(before);
    field.change(record);
    EncodeConfig(record);
    ExpectOnlyTheFieldChanges(field, before, record);
  }
}

}  // namespace
}  // namespace tabulon
