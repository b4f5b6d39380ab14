// Terminal descriptions as the backend reads them.
#include "platform/terminal/terminfo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tabulon {
namespace {

// Each delay of the $<...> form is dropped wherever it sits; text that only looks like one, with
// no number inside or no closing >, is kept as it is.
TEST(Terminfo, PaddingIsTakenOutAndEverythingElseKept) {
  struct Case {
    const char* capability;
    const char* expected;
  };
  const Case cases[] = {
      {"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"},  // vt100's cup
      {"\033[H\033[J$<50>", "\033[H\033[J"},
      {"$<2*/>\033[m", "\033[m"},
      {"$<1.5>x", "x"},
      {"\033[m", "\033[m"},
      {"$<x>", "$<x>"},  // not a delay
      {"$<5", "$<5"},    // never closed
      {"$<>", "$<>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutPadding(c.capability), c.expected) << c.capability;
}

TEST(Terminfo, CapabilitiesAreReadFromTheNamedDescription) {
  EXPECT_FALSE(Terminfo::Load("nosuch-terminal"));
  EXPECT_FALSE(Terminfo::Load(""));
  const std::optional<Terminfo> xterm = Terminfo::Load("xterm-256color");
  const std::optional<Terminfo> vt100 = Terminfo::Load("vt100");
  ASSERT_TRUE(xterm && vt100);
  EXPECT_EQ(xterm->Number("colors"), 256);
  // A number the description lacks reads as -1, as vt100 gives no colours.
  EXPECT_EQ(vt100->Number("colors"), -1);
  EXPECT_TRUE(xterm->Flag("xenl"));
  EXPECT_FALSE(xterm->Flag("hc"));
  EXPECT_EQ(xterm->String("nosuch"), "");
  // Parameters count from 0 and the capability's %i adds one to each, so row 2, column 9 comes out
  // as 3;10.
  EXPECT_EQ(xterm->Param("cup", 2, 9), "\033[3;10H");
  EXPECT_EQ(vt100->Param("cup", 0, 0), "\033[1;1H") << "padding taken out";
  // Fill expands a string that takes one parameter, here 227 into the 256-colour form.
  EXPECT_EQ(Terminfo::Fill(xterm->String("setaf"), 227), "\033[38;5;227m");
}

}  // namespace
}  // namespace tabulon
