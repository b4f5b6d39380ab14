// The text routines: centring, character removal, word splitting, trimming, upper-casing and
// numbers read and shown the PC's way.
#include "platform/core/text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulon {
namespace {

// CenterText trims its argument in place and returns the trimmed text padded with blanks to the
// width, and the spare blanks are split with the odd one on the right: "ERROR" in 40 leaves 35, so
// 17 go left and 18 go right.
TEST(CenterText, TrimsTheCallersTextAndPutsTheOddBlankOnTheRight) {
  struct Case {
    std::string text;
    int width;
    std::string centred;
    std::string trimmed;
  };
  // Text as long as the width or longer, and any width of zero or less, comes back trimmed with no
  // padding; text of nothing but blanks trims to empty and then pads to the full width.
  const Case cases[] = {
      {"ERROR", 40, std::string(17, ' ') + "ERROR" + std::string(18, ' '), "ERROR"},
      {"  Run Benchboss?  ", 21, "   Run Benchboss?    ", "Run Benchboss?"},
      {"AB", 4, " AB ", "AB"},
      {"    ", 4, "    ", ""},
      {"", 3, "   ", ""},
      {"  LONGER THAN  ", 5, "LONGER THAN", "LONGER THAN"},
      {"EXACT", 5, "EXACT", "EXACT"},
      {"X", 0, "X", "X"},
      {"X", -3, "X", "X"},
      {"\tTAB ", 6, " \tTAB ", "\tTAB"},  // only character 32 is a blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "' in " + std::to_string(c.width));
    // The cases are const, so each one is copied to let CenterText trim the copy, which is then
    // compared with the trimmed column.
    std::string text = c.text;
    EXPECT_EQ(CenterText(text, c.width), c.centred);
    EXPECT_EQ(text, c.trimmed);
  }
}

TEST(StripChars, KeepsEveryCharacterNotInTheSet) {
  struct Case {
    std::string text, set, kept;
  };
  // An empty set keeps every character, and the match is byte for byte, so "AB" removes upper case
  // only.
  const Case cases[] = {
      {"NEW YORK GIANTS", " ", "NEWYORKGIANTS"},
      {"  A  B  ", " ", "AB"},
      {"A-B,C", ",-", "ABC"},
      {"ABC", "", "ABC"},
      {"", "x", ""},
      {"aAbB", "AB", "ab"},  // exact, case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "' without '" + c.set + "'");
    const std::string text = c.text;
    EXPECT_EQ(StripChars(text, c.set), c.kept);
    // StripChars returns a new string and leaves its argument as it was.
    EXPECT_EQ(text, c.text);
  }
}

TEST(NextWord, TakesTheFirstWordAndLeavesTheRestFromTheNextWord) {
  struct Case {
    std::string rest, delimiters;
    std::string word, left;
  };
  // NextWord skips the delimiters in front, takes the word up to the next delimiter, and drops the
  // delimiters after it, so `rest` starts at the following word: "  AB,,CD " gives "AB" and leaves
  // "CD ", whose trailing blank waits for the next call. With no delimiters the whole text is one
  // word, and a tab is an ordinary character unless it is listed.
  const Case cases[] = {
      {"  AB,,CD ", " ,", "AB", "CD "},
      {"AB", " ", "AB", ""},
      {"AB   ", " ", "AB", ""},
      {"   ", " ", "", ""},
      {"", " ", "", ""},
      {"A B", "", "A B", ""},
      {"x\ty z", " ", "x\ty", "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.rest + "'");
    std::string rest = c.rest;
    // The word starts as "stale", so an empty result shows that NextWord cleared it rather than
    // leaving the old value.
    std::string word = "stale";
    NextWord(rest, c.delimiters, word);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(rest, c.left);
  }
}

TEST(SplitWords, FillsUpToTwentyOneWordsAndEmptiesTheRest) {
  struct Case {
    std::string line;
    std::vector<std::string> words;  // the rest of the 21 must be empty
  };
  // The line holds 25 words, so only the first 21 are expected and the last four are dropped.
  std::string many;
  std::vector<std::string> first21;
  for (int i = 1; i <= 25; ++i) {
    many += " w" + std::to_string(i);
    if (i <= 21) first21.push_back("w" + std::to_string(i));
  }
  const Case cases[] = {
      {"x 12 34", {"x", "12", "34"}},
      {"", {}},
      {"   lead  and trail   ", {"lead", "and", "trail"}},
      {many, first21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.line + "'");
    WordList words;
    // Every slot starts as "stale", so the loop below shows that the slots past the last word are
    // emptied and not just left alone.
    words.fill("stale");
    const std::string line = c.line;
    SplitWords(line, " ", words);
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i], i < c.words.size() ? c.words[i] : "") << "word " << i;
    }
    EXPECT_EQ(line, c.line);
  }
}

// Only a to z change case, bytes above 127 pass through unchanged, and trimming removes character
// 32 only, so tabs stay.
TEST(TextHelpers, UpperCaseChangesOnlyAToZAndTrimmingOnlyBlanks) {
  EXPECT_EQ(UpperCase("abc xyz-09 \x82\x84"), "ABC XYZ-09 \x82\x84");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
}

TEST(TextHelpers, TrimAndUpperCaseIsUpperCaseOfTheTrimmedText) {
  // For each text, TrimAndUpperCase in place must equal the upper case of the text trimmed on both
  // sides, including the blank, the tab and the high-byte cases.
  for (const std::string text : {"", " ", "   ", "a", " a ", "  Smith,Joe  12  ", "x\ty ",
                                 "\xB0open\xE4 ", " MIXED case 1.5 "}) {
    std::string in_place = text;
    TrimAndUpperCase(in_place);
    EXPECT_EQ(in_place, UpperCase(TrimLeft(TrimRight(text)))) << '"' << text << '"';
  }
}

TEST(NumericValue, ReadsTheNumberATextBeginsWith) {
  struct Case {
    std::string text;
    float value;
    bool begins_with_number;
  };
  // Reading skips leading blanks, takes one optional sign, then digits with at most one point, and
  // stops at the first character that cannot continue the number: "1.2.3" reads 1.2 and "3-4"
  // reads 3. A sign or point with no digit next to it is no number at all, so "- 5", "-" and "."
  // all read 0. 16777217 becomes 16777216 because a single holds only 24 bits of mantissa.
  const Case cases[] = {
      {"123", 123.0f, true}, {"  -45 yards", -45.0f, true},
      {"+7", 7.0f, true},    {"12.5", 12.5f, true},
      {".5", 0.5f, true},    {"-.25", -0.25f, true},
      {"1.2.3", 1.2f, true}, {"5.", 5.0f, true},
      {"3-4", 3.0f, true},   {"", 0.0f, false},
      {"abc", 0.0f, false},  {".", 0.0f, false},
      {"-", 0.0f, false},    {"- 5", 0.0f, false},
      {"0.1", 0.1f, true},   {"16777217", 16777216.0f, true},  // single precision
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // The comparison is exact; the expected values are float literals, so 0.1f matches only when
    // the same single is produced.
    EXPECT_EQ(NumericValue(c.text), c.value);
    EXPECT_EQ(BeginsWithNumber(c.text), c.begins_with_number);
  }
}

// Short numbers are read by a quicker way than the full conversion; it must give the same single
// for every one of them, wherever the point is (checked over all 88,888,890 texts of up to seven
// digits when it was written; here over those of up to five, and every seven-digit one that a
// step through them meets).
TEST(NumericValue, ShortNumbersReadAsTheFullConversionReadsThem) {
  // Each number is tried with the point before every digit, after the last digit, and with no
  // point (the last value of `point`): 42 gives ".42", "4.2", "42." and "42". from_chars in fixed
  // format is the reference, and comparing bit patterns catches any difference in rounding or in
  // the sign of zero.
  const auto check = [](long number) {
    const std::string digits = std::to_string(number);
    for (std::size_t point = 0; point <= digits.size() + 1; ++point) {
      std::string text = digits;
      if (point <= digits.size()) text.insert(point, ".");
      float expected = 0.0f;
      std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
      const float value = NumericValue(text);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
          << text;
    }
  };
  for (long number = 0; number < 100000; ++number) check(number);
  // The seven-digit range is walked in steps of 997, which meets about 9,000 numbers instead of
  // all nine million.
  for (long number = 1000000; number < 10000000; number += 997) check(number);
}

TEST(FormatNumbers, IntegersShowABlankOrAMinusSign) {
  // Non-negative integers get a leading blank where the minus sign would go, so every result
  // starts with a sign column, down to -32768.
  EXPECT_EQ(FormatInteger(2), " 2");
  EXPECT_EQ(FormatInteger(0), " 0");
  EXPECT_EQ(FormatInteger(-1), "-1");
  EXPECT_EQ(FormatInteger(32767), " 32767");
  EXPECT_EQ(FormatInteger(-32768), "-32768");
}

TEST(FormatNumbers, SinglesShowAtMostSevenSignificantDigits) {
  struct Case {
    float value;
    std::string shown;
  };
  // The zero before a point is dropped (" .5") and negative zero shows as " 0". Fixed form is kept
  // while the digits fit in seven places, so 1e-7 gives " .0000001", but 1.5e-7 would need eight
  // places and goes to the exponent form. From 1e7 up, the exponent form is used, and rounding to
  // seven digits can carry into the next power, as 99999999 does.
  const Case cases[] = {
      {2.0f, " 2"},
      {-1.0f, "-1"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {1.5f, " 1.5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},
      {1.1f, " 1.1"},
      {100.0f, " 100"},
      {2.0f / 3.0f, " .6666667"},
      {123.456f, " 123.456"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {-3e20f, "-3E+20"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {1e-8f, " 1E-08"},
      {0.001f, " .001"},
      {1234567.5f, " 1234568"},  // rounded to seven digits
      {99999999.0f, " 1E+08"},   // rounded up into the next power
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatSingle(c.value), c.shown);
  }
}

}  // namespace
}  // namespace tabulon
