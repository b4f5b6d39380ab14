// The title picture's decoder: the two interleaved banks, an image at an offset, and the
// headers that are refused.
#include "program/title.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tabulon {
namespace {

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

int Pixel(const TitlePicture& picture, int x, int y) { return picture[y * kPictureWidth + x]; }

TEST(TitlePicture, EvenRowsComeFromTheFirstBankAndOddRowsFromTheSecond) {
  std::vector<std::uint8_t> buffer(16384, 0);
  buffer[0] = 0b11'10'01'00;        // row 0, pixels 0-3: colours 3, 2, 1, 0
  buffer[8192] = 0b01'00'00'00;     // row 1, pixel 0: colour 1
  buffer[80 + 79] = 0b00'00'00'10;  // row 2, pixel 319: colour 2
  buffer[8192 + 99 * 80] = 0xFF;    // row 199, pixels 0-3: colour 3
  const auto picture = DecodeTitlePicture(Image(0xB800, 0, buffer, 16384));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(Pixel(*picture, 0, 0), 3);
  EXPECT_EQ(Pixel(*picture, 1, 0), 2);
  EXPECT_EQ(Pixel(*picture, 2, 0), 1);
  EXPECT_EQ(Pixel(*picture, 3, 0), 0);
  EXPECT_EQ(Pixel(*picture, 0, 1), 1);
  EXPECT_EQ(Pixel(*picture, 319, 2), 2);
  EXPECT_EQ(Pixel(*picture, 3, 199), 3);
  EXPECT_EQ(Pixel(*picture, 4, 199), 0);
}

TEST(TitlePicture, AnImageAtAnOffsetFillsOnlyItsPart) {
  const auto picture = DecodeTitlePicture(Image(0xB800, 8192, {0xFF}, 1));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(Pixel(*picture, 0, 1), 3);
  EXPECT_EQ(Pixel(*picture, 0, 0), 0);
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
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeTitlePicture(c.file).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace tabulon
