// The text index: a number for each text, kept as the table grows and texts share hash slots.
#include "capture/text_index.hpp"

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

}  // namespace
}  // namespace tabulon::capture
