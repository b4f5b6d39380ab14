// The console: the screen reaches the terminal before every key wait, and Ctrl+C ends the
// program in order whichever terminal delivers it.
#include "platform/terminal/console.hpp"

#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/terminal/keys.hpp"
#include "tests/support/headless_terminal.hpp"

namespace tabulon {
namespace {

using testing::HeadlessTerminal;

TEST(Console, EveryKeyWaitShowsTheScreenFirst) {
  HeadlessTerminal terminal{'a', 'b'};
  Console console(terminal);
  console.Print("x");
  EXPECT_EQ(console.WaitKey(), 'a');
  EXPECT_EQ(terminal.Shows(), 1);
  console.Print("y");
  EXPECT_EQ(console.PollKey(), 'b');
  EXPECT_EQ(terminal.Shows(), 2);
  EXPECT_EQ(console.PollKey(), key::kNone);
  EXPECT_EQ(terminal.Shows(), 2) << "nothing changed, nothing shown";
}

TEST(Console, CtrlCEndsTheProgramInOrderFromEitherKeyRead) {
  for (bool wait : {true, false}) {
    HeadlessTerminal terminal{key::kCtrlQ, key::kCtrlC, 'z'};
    Console console(terminal);
    EXPECT_EQ(wait ? console.WaitKey() : console.PollKey(), key::kCtrlQ);
    try {
      wait ? console.WaitKey() : console.PollKey();
      ADD_FAILURE() << "Ctrl+C came back as a key (wait: " << wait << ")";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 130);
    }
  }
}

}  // namespace
}  // namespace tabulon
