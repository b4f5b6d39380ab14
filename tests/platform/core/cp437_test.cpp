/*
 * Checks that ShownInCp437 turns UTF-8 names into code page 437 bytes for the screen. A character
 * the code page holds becomes its one byte, and anything it lacks, or any malformed byte, becomes
 * a question mark. The second test checks each code from 32 to 255 except 127: Cp437ToUtf8 turns
 * it into UTF-8, and ShownInCp437 must bring back the original byte.
 */
#include "platform/core/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

// Names as a user gives them on the command line, and what the screen shows of each.
TEST(Cp437, ANameIsShownWithTheCharactersTheCodePageHoldsAndAQuestionMarkForTheRest) {
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  };
  // A valid character the code page lacks gives one mark, as the four-byte character shows.
  // Malformed input gives one mark per byte: two for the overlong slash and three for the
  // surrogate. In the decomposed case, the combining accent is the unmapped character.
  const Case cases[] = {
      {"plain ASCII", "WEEK5.CAP", "WEEK5.CAP"},
      {"precomposed accents", "Semaine 5 \xC3\x89t\xC3\xA9.CAP", "Semaine 5 \x90t\x82.CAP"},
      {"decomposed accents", "E\xCC\x81t\xC3\xA9", "E?t\x82"},
      {"a character the code page lacks (euro sign)",
       "\xE2\x82\xAC"
       "5",
       "?5"},
      {"box drawing, three bytes", "\xE2\x95\x94", "\xC9"},
      {"a four-byte character", "a\xF0\x9F\x98\x80z", "a?z"},
      {"Latin-1 bytes, not UTF-8", "\xC9t\xE9", "?t?"},
      {"a sequence cut short at the end", "ab\xC3", "ab?"},
      {"a lead byte followed by ASCII",
       "\xE2"
       "ab",
       "?ab"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"control characters",
       "a\tb\x7F"
       "c",
       "a?b?c"},
      {"the empty name", "", ""},
  };
  ForEachCase(cases, [](const Case& c) { EXPECT_EQ(ShownInCp437(c.name), c.shown); });
}

TEST(Cp437, EveryCharacterTheCodePageHoldsComesBackFromItsUtf8Form) {
  // Codes below 32 and 127 are control characters, which a name shows as question marks, so they
  // cannot come back.
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;  // DEL: a control character in a name
    const std::string ch(1, static_cast<char>(code));
    EXPECT_EQ(ShownInCp437(Cp437ToUtf8(ch)), ch) << "code " << code;
  }
}

}  // namespace
}  // namespace tabulon
