// The filter every line for standard error goes through: what passes, what is escaped, whatever
// the user's character set.
#include "platform/core/standard_error.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

// The character-type locale for one test, given back after it.
class CharacterSet {
 public:
  // The current LC_CTYPE is asked for with nullptr and copied into a string before the new locale
  // is set, because setlocale's returned text may be overwritten by the next call. set_ records
  // whether the requested locale exists on this system.
  explicit CharacterSet(const char* locale) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    set_ = std::setlocale(LC_CTYPE, locale) != nullptr;
  }
  // The saved locale is put back even when an assertion ends the test early, so later tests see
  // the locale they started with.
  ~CharacterSet() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  // A copy would restore the saved locale a second time, possibly undoing another CharacterSet's
  // setting.
  CharacterSet(const CharacterSet&) = delete;
  CharacterSet& operator=(const CharacterSet&) = delete;
  // The tests ASSERT on this, so a locale the system lacks fails loudly instead of quietly testing
  // the previous one.
  bool Set() const { return set_; }

 private:
  std::string saved_;
  bool set_ = false;
};

struct Case {
  const char* what;
  std::string text;
  std::string shown;
};

// Control bytes, DEL and NUL become \x and two lowercase hex digits: ESC 0x1B gives \x1b, the bell
// \x07, CR \x0d. A backslash passes unchanged.
TEST(TerminalSafe, ControlCharactersAreEscapedInEveryCharacterSet) {
  const Case cases[] = {
      {"plain text passes", "tabulon: error 53 (FILE NOT FOUND): /l/BEARS.DTA",
       "tabulon: error 53 (FILE NOT FOUND): /l/BEARS.DTA"},
      {"an escape, a bell and a carriage return in a team name", "BAD\x1b[2J\a\rTEAM",
       "BAD\\x1b[2J\\x07\\x0dTEAM"},
      {"a tab and a line end", "a\tb\nc", "a\\x09b\\x0ac"},
      {"DEL", std::string("x\x7fy"), "x\\x7fy"},
      {"a NUL", std::string("x\0y", 3), "x\\x00y"},
      {"a backslash stays as it is", "C:\\USA\\WEEK1.CAP", "C:\\USA\\WEEK1.CAP"},
  };
  // Each pass makes its own CharacterSet, which restores the locale before the next locale is
  // tried, so each result holds in both the C and UTF-8 character sets.
  for (const char* locale : {"C", "C.UTF-8"}) {
    const CharacterSet set(locale);
    ASSERT_TRUE(set.Set()) << locale;
    SCOPED_TRACE(locale);
    ForEachCase(cases, [](const Case& c) { EXPECT_EQ(TerminalSafe(c.text), c.shown); });
  }
}

// Valid UTF-8 passes in every character set, the C locale of a cron job included, so that an
// accented name stays readable; what is not UTF-8, or is a control in UTF-8 (C1), does not.
TEST(TerminalSafe, Utf8PassesWhateverTheLocaleAndAnythingElseIsEscaped) {
  // These cases fix what counts as passable UTF-8. Each byte of anything invalid is escaped: a
  // lone high byte, a cut-off sequence, an overlong form, a surrogate, or a value past U+10FFFF.
  // Valid characters are also escaped when they are C1 controls (U+0085, U+009B) or the line
  // separator and right-to-left override.
  const Case cases[] = {
      {"an accented name", "M\xC3\xBCLLER, Jos\xC3\xA9", "M\xC3\xBCLLER, Jos\xC3\xA9"},
      {"three and four bytes", "\xE2\x82\xAC 5 \xF0\x9F\x8F\x88",
       "\xE2\x82\xAC 5 \xF0\x9F\x8F\x88"},
      {"ISO 8859-1, not UTF-8 at all", "M\xFCLLER", "M\\xfcLLER"},
      {"code page 437, not UTF-8 at all", "CAF\x90", "CAF\\x90"},
      {"U+009B, the one-character CSI",
       "x\xC2\x9B"
       "2J",
       "x\\xc2\\x9b2J"},
      {"U+0085, the C1 next line",
       "a\xC2\x85"
       "b",
       "a\\xc2\\x85b"},
      {"a C1 byte alone",
       "x\x9B"
       "2J",
       "x\\x9b2J"},
      {"a character cut off", "\xE2\x82", "\\xe2\\x82"},
      {"a character cut off before an escape", "\xE2\x82\x1B[2J", "\\xe2\\x82\\x1b[2J"},
      {"an overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
      {"an overlong C1", "\xC1\x9B", "\\xc1\\x9b"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a right-to-left override",
       "abc\xE2\x80\xAE"
       "fed",
       "abc\\xe2\\x80\\xaefed"},
      {"a line separator",
       "a\xE2\x80\xA8"
       "b",
       "a\\xe2\\x80\\xa8b"},
  };
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    const CharacterSet set(locale);
    ASSERT_TRUE(set.Set()) << locale;
    SCOPED_TRACE(locale);
    ForEachCase(cases, [](const Case& c) { EXPECT_EQ(TerminalSafe(c.text), c.shown); });
  }
}

// A line feed is kept, but a CR is still escaped, so CR LF becomes \x0d followed by a real line
// end. A trailing line feed stays, and empty input gives empty output.
TEST(TerminalSafe, AReportKeepsItsLineFeedsAndEscapesEverythingElse) {
  EXPECT_EQ(TerminalSafeLines("one\nt\x1B]0;X\x07wo\r\n\nend"),
            "one\nt\\x1b]0;X\\x07wo\\x0d\n\nend");
  EXPECT_EQ(TerminalSafeLines("last line ended\n"), "last line ended\n");
  EXPECT_EQ(TerminalSafeLines(""), "");
}

}  // namespace
}  // namespace tabulon
