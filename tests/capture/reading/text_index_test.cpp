// The text index: a number for each text, kept as the table grows and texts share hash slots.
#include "capture/reading/text_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tabulon::capture {
namespace {

TEST(TextIndex, NumbersTextsInTheOrderFirstMetAndKeepsThemAsItGrows) {
  TextIndex index;
  EXPECT_EQ(index.NumberOf("00-0012345"), 0u);
  EXPECT_EQ(index.NumberOf(""), 1u);  // an empty text is a text like any other
  EXPECT_EQ(index.NumberOf("00-0012345"), 0u);
  // Enough texts to make the table grow several times over, most of them alike but for a digit
  // or their length, and each looked up again once all are in.
  constexpr int kTexts = 5000;
  for (int i = 0; i < kTexts; ++i) {
    EXPECT_EQ(index.NumberOf("P" + std::to_string(i)), static_cast<std::size_t>(i) + 2) << i;
  }
  for (int i = kTexts - 1; i >= 0; --i) {
    ASSERT_EQ(index.NumberOf("P" + std::to_string(i)), static_cast<std::size_t>(i) + 2) << i;
  }
  EXPECT_EQ(index.NumberOf(""), 1u);
  EXPECT_EQ(index.Size(), static_cast<std::size_t>(kTexts) + 2);
}

// Where a file has no player ids a player's text is his name and team, often longer than the
// bytes a slot holds whole: texts alike in their length and their first and last eight bytes,
// told apart only by their middle, keep numbers of their own beside short texts.
TEST(TextIndex, TellsApartLongTextsAlikeAtBothEnds) {
  TextIndex index;
  constexpr int kTexts = 300;
  const auto long_text = [](int i) {
    std::string middle = std::to_string(i);
    middle.insert(0, 4 - middle.size(), '0');
    return "Jordan L" + middle + "ong\nDALLAS";
  };
  for (int i = 0; i < kTexts; ++i) {
    EXPECT_EQ(index.NumberOf(long_text(i)), static_cast<std::size_t>(2 * i)) << long_text(i);
    EXPECT_EQ(index.NumberOf("DAL" + std::to_string(i)), static_cast<std::size_t>(2 * i + 1));
  }
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_EQ(index.NumberOf(long_text(i)), static_cast<std::size_t>(2 * i)) << long_text(i);
  }
  EXPECT_EQ(index.Size(), static_cast<std::size_t>(2 * kTexts));
}

}  // namespace
}  // namespace tabulon::capture
