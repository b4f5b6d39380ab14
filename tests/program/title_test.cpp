// The title picture's decoder: blocks of 4x4 pixels taken from the two interleaved banks, the
// colour that covers most of each block, an image at an offset, and the headers that are refused.
#include "program/title.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

// A memory image of the four-colour mode's screen buffer: header, then the bytes.
std::vector<std::uint8_t> Image(unsigned segment, unsigned offset,
                                const std::vector<std::uint8_t>& body, unsigned length) {
  std::vector<std::uint8_t> file(7 + body.size());
  file[0] = 0xFD;
  for (const auto& [at, word] : {std::pair{1, segment}, {3, offset}, {5, length}}) {
    file[at] = static_cast<std::uint8_t>(word & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  std::copy(body.begin(), body.end(), file.begin() + 7);
  return file;
}

int Block(const TitleBlocks& blocks, int x, int y) { return blocks[y * kBlockColumns + x]; }

TEST(TitlePicture, EachBlockTakesTheColourThatCoversMostOfItsSixteenPixels) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // screen buffer offset, byte
    int x, y, color;
  };
  // Block (0, 0) is pixel rows 0 and 2 (offsets 0 and 80, the even bank) and rows 1 and 3
  // (offsets 8192 and 8272, the odd bank); a byte holds four pixels, the leftmost in its high bits.
  const Case cases[] = {
      {"both banks: 8 magenta, 4 white, 4 black", {{0, 0xAA}, {80, 0xAA}, {8192, 0xFF}}, 0, 0, 2},
      {"the odd bank alone: 8 white", {{8192, 0xFF}, {8272, 0xFF}, {80, 0x40}}, 0, 0, 3},
      {"a tie goes to the higher colour",
       {{0, 0b11'10'01'00}, {80, 0b11'10'01'00}, {8192, 0b11'10'01'00}, {8272, 0b11'10'01'00}},
       0,
       0,
       3},
      {"one bright pixel is not enough", {{0, 0b11'00'00'00}}, 0, 0, 0},
      {"the next block's bytes are its own", {{1, 0xFF}, {81, 0xFF}, {8193, 0xFF}}, 0, 0, 0},
      {"the next block", {{1, 0xFF}, {81, 0xFF}, {8193, 0xFF}}, 1, 0, 3},
      {"the second block row starts at pixel row 4",
       {{160, 0x55}, {8352, 0x55}, {240, 0x55}},
       0,
       1,
       1},
      {"the last block: pixel rows 196 to 199, bytes 79",
       {{7919, 0x55}, {16111, 0x55}, {7999, 0x55}, {16191, 0x55}},
       79,
       49,
       1},
  };
  ForEachCase(cases, [](const Case& c) {
    std::vector<std::uint8_t> buffer(16384, 0);
    for (const auto& [at, byte] : c.bytes) buffer[at] = byte;
    const auto blocks = DecodeTitlePicture(Image(0xB800, 0, buffer, 16384));
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ(Block(*blocks, c.x, c.y), c.color);
  });
}

TEST(TitlePicture, AnImageAtAnOffsetFillsOnlyItsPart) {
  // Pixel row 1 all white and the first byte of row 3: block (0, 0) is half white.
  const auto blocks =
      DecodeTitlePicture(Image(0xB800, 8192, std::vector<std::uint8_t>(81, 0xFF), 81));
  ASSERT_TRUE(blocks.has_value());
  EXPECT_EQ(Block(*blocks, 0, 0), 3);
  EXPECT_EQ(Block(*blocks, 1, 0), 0);
  EXPECT_EQ(Block(*blocks, 0, 1), 0);
}

TEST(TitlePicture, ImagesOutsideTheScreenBufferOrCutShortAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const std::vector<std::uint8_t> full(16384, 0x55);
  const Case cases[] = {
      {"empty file", {}},
      {"header cut short", {0xFD, 0x00, 0xB8, 0x00}},
      {"another segment", Image(0xA000, 0, full, 16384)},
      {"runs past the buffer", Image(0xB800, 1, full, 16384)},
      {"longer than the buffer", Image(0xB800, 0, std::vector<std::uint8_t>(16385, 0), 16385)},
      {"body shorter than its length", Image(0xB800, 0, std::vector<std::uint8_t>(100, 0), 16384)},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_FALSE(DecodeTitlePicture(c.file).has_value()); });
}

}  // namespace
}  // namespace tabulon
