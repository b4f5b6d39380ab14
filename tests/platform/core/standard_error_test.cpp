// The filter every line for standard error goes through: what passes, what is escaped, in the
// user's character set.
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
  explicit CharacterSet(const char* locale) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    set_ = std::setlocale(LC_CTYPE, locale) != nullptr;
  }
  ~CharacterSet() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  CharacterSet(const CharacterSet&) = delete;
  CharacterSet& operator=(const CharacterSet&) = delete;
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
  for (const char* locale : {"C", "C.UTF-8"}) {
    const CharacterSet set(locale);
    ASSERT_TRUE(set.Set()) << locale;
    SCOPED_TRACE(locale);
    ForEachCase(cases, [](const Case& c) { EXPECT_EQ(TerminalSafe(c.text), c.shown); });
  }
}

TEST(TerminalSafe, BytesBeyondAsciiPassOnlyAsCharactersOfAUtf8CharacterSet) {
  const std::string bytes_8bit =
      "M\xFC"
      "LLER";  // ü in ISO 8859-1: no UTF-8 at all
  const std::string utf8 =
      "M\xC3\xBC"
      "LLER";  // ü in UTF-8
  const std::string c1 =
      "x\xC2\x9B"
      "2J";  // U+009B, the one-character CSI
  {
    const CharacterSet set("C");
    ASSERT_TRUE(set.Set());
    EXPECT_EQ(TerminalSafe(utf8), "M\\xc3\\xbcLLER");
    EXPECT_EQ(TerminalSafe(bytes_8bit), "M\\xfcLLER");
  }
  {
    const CharacterSet set("C.UTF-8");
    ASSERT_TRUE(set.Set());
    EXPECT_EQ(TerminalSafe(utf8), utf8);
    EXPECT_EQ(TerminalSafe(bytes_8bit), "M\\xfcLLER");
    EXPECT_EQ(TerminalSafe(c1), "x\\xc2\\x9b2J");
    EXPECT_EQ(TerminalSafe("\xE2\x82"), "\\xe2\\x82") << "a character cut off";
  }
}

}  // namespace
}  // namespace tabulon
