// The real terminal backend whole, on a pseudo-terminal: what reaches the terminal, the keys
// that come back, and how the terminal is given back on every way out. What the bytes of a show
// are is the display's to test (tty_display_test), what keys bytes make the input's
// (tty_input_test).
#include "platform/terminal/tty_terminal.hpp"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <clocale>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/errors.hpp"
#include "platform/core/signals.hpp"
#include "platform/terminal/keys.hpp"
#include "platform/terminal/tune.hpp"
#include "tests/platform/terminal/pty.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/sanitizers.hpp"

namespace tabulon {
namespace {

using testing::Pty;

constexpr bool kSanitizerHandlesSegv = testing::kUnderAddressSanitizer;

constexpr std::string_view kEnterAlternate = "\033[?1049h";
constexpr std::string_view kLeaveAlternate = "\033[?1049l";
constexpr std::string_view kShowCursor = "\033[?25h";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

class TtyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(TtyTerminalTest, ShowsOnlyTheDisplayedPageInUnicodeOnTheAlternateScreen) {
  Pty pty;
  std::string output;
  {
    auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
    EXPECT_TRUE(Contains(pty.TakeOutput(), kEnterAlternate));
    TextScreen screen;
    screen.Print("base");
    screen.SetPages(0, 1);
    screen.Print("\xB0\xC9\xCD\x10\x11\x04");
    terminal->Show(screen);
    output = pty.TakeOutput();
    EXPECT_TRUE(Contains(output, "base"));
    EXPECT_FALSE(Contains(output, "░"));

    screen.SetPages(1, 1);
    terminal->Show(screen);
    output = pty.TakeOutput();
    EXPECT_TRUE(Contains(output, "░╔═►◄♦")) << output;
  }
  output = pty.TakeOutput();
  EXPECT_TRUE(Contains(output, kLeaveAlternate));
  EXPECT_TRUE(Contains(output, kShowCursor));
}

// Refused before anything reaches the terminal, where the screen's controls would print as text.
TEST_F(TtyTerminalTest, ATerminalThatCannotPlaceTheCursorIsRefusedUntouched) {
  for (const char* term : {"dumb", "nosuch-terminal"}) {
    Pty pty;
    std::string refusal;
    try {
      OpenTtyTerminal(pty.Options(term));
    } catch (const std::runtime_error& error) {
      refusal = error.what();
    }
    EXPECT_TRUE(Contains(refusal, std::string("TERM=") + term)) << refusal;
    EXPECT_EQ(pty.TakeOutput(), "") << term;
  }
}

// The display is handed the page the terminal holds, so a show sends only what changed (the
// bytes themselves are the display's tests); nothing changed, nothing is sent.
TEST_F(TtyTerminalTest, OnlyChangedCellsAreSent) {
  Pty pty;
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
  TextScreen screen;
  screen.SetColor(0, 7);
  for (int row = 1; row <= kScreenRows; ++row) {
    screen.Locate(row, 1);
    screen.Print(std::string(kScreenColumns, '\xB0'));
  }
  terminal->Show(screen);
  const std::size_t full = pty.TakeOutput().size();

  screen.Locate(12, 40);
  screen.Print("X");
  terminal->Show(screen);
  const std::string one_cell = pty.TakeOutput();
  EXPECT_TRUE(Contains(one_cell, "X"));
  EXPECT_LT(one_cell.size(), 80u) << "a full repaint was " << full << " bytes";

  terminal->Show(screen);
  EXPECT_EQ(pty.TakeOutput(), "");
}

// A terminal that could redefine its palette (xterm-256color) keeps the user's own: no entry is
// set (OSC 4) and none is reset at the end (OSC 104 resets them all, theme included).
TEST_F(TtyTerminalTest, ThePaletteIsNeverChangedAndTheCubeEntriesAreUsed) {
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    Pty pty;
    std::string output;
    {
      auto terminal = OpenTtyTerminal(pty.Options(term));
      TextScreen screen;
      screen.SetColor(14, 1);
      screen.Print("Y");
      screen.SetColor(7, 0);
      screen.Print("G");
      terminal->Show(screen);
      output = pty.TakeOutput();
    }
    output += pty.TakeOutput();
    EXPECT_TRUE(Contains(output, "\033[38;5;227m")) << term << ": yellow";
    EXPECT_TRUE(Contains(output, "\033[48;5;19m")) << term << ": blue";
    EXPECT_TRUE(Contains(output, "\033[38;5;145m")) << term << ": light grey";
    EXPECT_FALSE(Contains(output, "\033]4;")) << term << ": a palette entry was set";
    EXPECT_FALSE(Contains(output, "\033]104")) << term << ": the palette was reset";
  }
}

// In application mode the keypad's Enter and digits send Esc O sequences, which arrived as Esc
// followed by letters where the description names none (tmux-256color, screen-256color).
TEST_F(TtyTerminalTest, TheNumericKeypadIsLeftInNumericMode) {
  for (const char* term : {"tmux-256color", "screen-256color", "xterm-256color", "vt100"}) {
    Pty pty;
    auto terminal = OpenTtyTerminal(pty.Options(term));
    const std::string setup = pty.TakeOutput();
    const std::size_t application = setup.rfind("\033=");
    const std::size_t numeric = setup.rfind("\033>");
    EXPECT_TRUE(application == std::string::npos ||
                (numeric != std::string::npos && numeric > application))
        << term << ": " << setup;
  }
}

// Raw keys from the terminal's own input, a key at a time; one without a PC code (the Euro
// sign) is dropped, not returned.
TEST_F(TtyTerminalTest, KeysTypedTogetherArriveOneByOneInOrder) {
  Pty pty;
  auto terminal = OpenTtyTerminal(pty.Options("tmux-256color"));
  EXPECT_EQ(terminal->PollKey(), key::kNone);
  // Alt+x arrives as Esc then x.
  pty.Type(
      "a\033[1;5D\xe2\x82\xac"
      "\033[3~\033x\r");
  const int expected[] = {'a', key::kCtrlLeft, key::kNoCharacter, key::kDelete, key::kEsc,
                          'x', key::kEnter};
  for (int key : expected) EXPECT_EQ(terminal->WaitKey(), key);
  EXPECT_EQ(terminal->PollKey(), key::kNone);
}

TEST_F(TtyTerminalTest, WithoutASpeakerBeepAndTuneAreOneBellAndTheClickIsSilent) {
  Pty pty;
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
  pty.TakeOutput();
  terminal->Beep();
  EXPECT_EQ(pty.TakeOutput(), "\a");
  terminal->Tone(37, 55);
  EXPECT_EQ(pty.TakeOutput(), "");
  terminal->Play(ParseTune("T150L64MSO4BFC<GD<AL16E"));
  EXPECT_EQ(pty.TakeOutput(), "\a");
}

TEST_F(TtyTerminalTest, AnEndingSignalEndsTheKeyWaitInOrder) {
  struct Case {
    int signal_number;
    int status;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
    struct sigaction before {};
    sigaction(c.signal_number, nullptr, &before);
    Pty pty;
    {
      auto terminal = OpenTtyTerminal(pty.Options("xterm-256color", true));
      raise(c.signal_number);
      try {
        terminal->WaitKey();
        ADD_FAILURE() << "no end for signal " << c.signal_number;
      } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, c.status);
      }
      EXPECT_EQ(terminal->PollKey(), key::kNone) << "the end is delivered once";
    }
    struct sigaction after {};
    sigaction(c.signal_number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "handler left behind for " << c.signal_number;
  }
}

// Ctrl+C is the terminal's interrupt, so it reaches long work and waiting reads too; the quit
// and suspend characters stay keys.
TEST_F(TtyTerminalTest, CtrlCIsAnInterruptThatEndsTheProgramWhereverItIs) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The terminal becomes the child's own, as a login's terminal is, so it sends SIGINT there.
    if (setsid() < 0 || ioctl(pty.SlaveFd(), TIOCSCTTY, 0) != 0) _exit(2);
    auto terminal = OpenTtyTerminal(pty.Options("xterm-256color", true));
    termios modes{};
    tcgetattr(pty.SlaveFd(), &modes);
    const bool keys_stay = modes.c_cc[VQUIT] == _POSIX_VDISABLE &&
                           modes.c_cc[VSUSP] == _POSIX_VDISABLE && (modes.c_iflag & IXON) == 0;
    if (!keys_stay) _exit(3);
    try {
      for (;;) {
        terminal->TakeInterrupt();  // long work, between two steps
        usleep(1000);
      }
    } catch (const ProgramEnd& end) {
      terminal.reset();
      _exit(end.status);
    }
  }
  // Typed once the child has the terminal set up, as a person would.
  std::string output;
  for (int i = 0; i < 2000 && output.find(kEnterAlternate) == std::string::npos; ++i) {
    output += pty.TakeOutput();
    usleep(1000);
  }
  pty.Type("\x03");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
}

TEST_F(TtyTerminalTest, AHangupEndsTheKeyWaitInsteadOfSpinning) {
  Pty pty;
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
  pty.Hangup();
  try {
    terminal->WaitKey();
    ADD_FAILURE() << "a key from a terminal that is gone";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 128 + SIGHUP);
  }
}

// A window smaller than the screen is asked once to be 80x25 (CSI 8;25;80t), where the request
// can only reach the window itself: not inside tmux or screen, not on the Linux console.
TEST_F(TtyTerminalTest, ATooSmallWindowIsAskedOnceForTheScreensSize) {
  struct Case {
    const char* what;
    int rows;
    int cols;
    const char* term;
    std::optional<std::string> tmux;
    std::optional<std::string> sty;
    bool asked;
  };
  const Case cases[] = {
      {"80x24 in xterm", 24, 80, "xterm-256color", std::nullopt, std::nullopt, true},
      {"too narrow", 25, 79, "xterm-256color", std::nullopt, std::nullopt, true},
      {"80x25 already", 25, 80, "xterm-256color", std::nullopt, std::nullopt, false},
      {"larger", 50, 132, "xterm-256color", std::nullopt, std::nullopt, false},
      {"inside tmux", 24, 80, "xterm-256color", "/tmp/tmux-0/default,1,0", std::nullopt, false},
      {"inside screen", 24, 80, "xterm-256color", std::nullopt, "1234.pts-0.host", false},
      {"TERM of tmux", 24, 80, "tmux-256color", std::nullopt, std::nullopt, false},
      {"TERM of screen", 24, 80, "screen", std::nullopt, std::nullopt, false},
      {"the Linux console", 24, 80, "linux", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const testing::EnvironmentVariable tmux("TMUX", c.tmux);
    const testing::EnvironmentVariable sty("STY", c.sty);
    Pty pty(c.rows, c.cols);
    std::string output;
    {
      auto terminal = OpenTtyTerminal(pty.Options(c.term));
      output = pty.TakeOutput();
    }
    output += pty.TakeOutput();
    EXPECT_EQ(Contains(output, "\033[8;25;80t"), c.asked) << c.what;
    if (!c.asked) {
      EXPECT_FALSE(Contains(output, "\033[8;")) << c.what << ": nothing asked";
    }
  }
}

// The old size is asked back at the end only while the window has still the size asked for: a
// window the user has resized since keeps their size, one that never grew is left alone.
TEST_F(TtyTerminalTest, TheOldSizeIsGivenBackOnlyWhileTheWindowHasTheSizeAskedFor) {
  struct Case {
    const char* what;
    int rows_at_end;
    int cols_at_end;
    bool given_back;
  };
  const Case cases[] = {
      {"grown as asked", 25, 80, true},
      {"never grew", 24, 80, false},
      {"resized by the user since", 30, 100, false},
  };
  const testing::EnvironmentVariable tmux("TMUX", std::nullopt);
  const testing::EnvironmentVariable sty("STY", std::nullopt);
  for (const Case& c : cases) {
    Pty pty(24, 80);
    std::string output;
    {
      auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
      pty.Resize(c.rows_at_end, c.cols_at_end);
      pty.TakeOutput();
    }
    output = pty.TakeOutput();
    EXPECT_EQ(Contains(output, "\033[8;24;80t"), c.given_back) << c.what << ": " << output;
  }
}

// A terminal that honours the request shows the first screen at once, not the enlarge request.
TEST_F(TtyTerminalTest, AWindowThatGrowsAsAskedShowsTheScreen) {
  const testing::EnvironmentVariable tmux("TMUX", std::nullopt);
  const testing::EnvironmentVariable sty("STY", std::nullopt);
  Pty pty(24, 80);
  // The terminal's side: once the request arrives, the window grows and the program is told.
  std::thread window([&pty] {
    std::string seen;
    for (int i = 0; i < 200 && !Contains(seen, "\033[8;25;80t"); ++i) {
      seen += pty.TakeOutput();
      usleep(5000);
    }
    pty.Resize(25, 80);
    raise(SIGWINCH);
  });
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color", true));
  // Shown as soon as the terminal is open: the opening waited for the window to grow.
  TextScreen screen;
  screen.Print("content");
  terminal->Show(screen);
  window.join();
  const std::string output = pty.TakeOutput();
  EXPECT_TRUE(Contains(output, "content")) << output;
  EXPECT_FALSE(Contains(output, "Please enlarge this window")) << output;
}

// While the screen cannot be seen, a key would answer a question no one can read: it is dropped.
TEST_F(TtyTerminalTest, ATooSmallWindowAsksToBeEnlargedAndDropsKeysUntilItIs) {
  Pty pty(20, 60);
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color", true));
  TextScreen screen;
  screen.Print("content");
  terminal->Show(screen);
  std::string output = pty.TakeOutput();
  EXPECT_TRUE(Contains(output, "Please enlarge this window")) << output;
  EXPECT_TRUE(Contains(output, "Keys are ignored until then; Ctrl+C quits.")) << output;
  EXPECT_FALSE(Contains(output, "content"));

  pty.Type("ab\r");
  EXPECT_EQ(terminal->PollKey(), key::kNone) << "dropped while the window is too small";

  pty.Resize(25, 80);
  raise(SIGWINCH);
  EXPECT_EQ(terminal->PollKey(), key::kNone) << "nothing typed before comes back";
  output = pty.TakeOutput();
  EXPECT_TRUE(Contains(output, "content")) << "the page comes back from the model";
  pty.Type("c");
  EXPECT_EQ(terminal->WaitKey(), 'c');

  // Keys typed while too small that the program, busy, had not read are dropped as well.
  pty.Resize(20, 60);
  raise(SIGWINCH);
  terminal->Show(screen);
  pty.Type("de");
  usleep(20000);  // the keys reach the terminal's input before it is large again
  pty.Resize(25, 80);
  raise(SIGWINCH);
  terminal->Show(screen);
  EXPECT_EQ(terminal->PollKey(), key::kNone);
  pty.Type("f");
  EXPECT_EQ(terminal->WaitKey(), 'f');
}

TEST_F(TtyTerminalTest, TheSizeComesFromTheTerminalNotFromStaleVariables) {
  Pty pty;
  std::optional<testing::EnvironmentVariable> lines(std::in_place, "LINES", "24");
  std::optional<testing::EnvironmentVariable> columns(std::in_place, "COLUMNS", "70");
  auto terminal = OpenTtyTerminal(pty.Options("xterm-256color"));
  lines.reset();
  columns.reset();
  TextScreen screen;
  screen.Print("content");
  terminal->Show(screen);
  const std::string output = pty.TakeOutput();
  EXPECT_TRUE(Contains(output, "content")) << output;
}

// A crash cannot unwind: the handler itself must give the terminal back before dying.
TEST_F(TtyTerminalTest, ACrashGivesTheTerminalBackAndDiesOfItsSignal) {
  for (int signal_number : {SIGSEGV, SIGABRT}) {
    Pty pty;
    termios before{};
    tcgetattr(pty.SlaveFd(), &before);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(report[1], STDERR_FILENO);
      NameInCrashReports("tabulon 1.0.0");
      auto terminal = OpenTtyTerminal(pty.Options("xterm-256color", true));
      TextScreen screen;
      terminal->Show(screen);
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    std::string output;
    while (waitpid(child, &status, WNOHANG) == 0) output += pty.TakeOutput();
    output += pty.TakeOutput();
    // Under AddressSanitizer a segmentation fault is handed on to its handler, which reports it
    // after our line and ends the program its own way.
    const bool handed_on = kSanitizerHandlesSegv && signal_number == SIGSEGV;
    if (!handed_on) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number;
      EXPECT_EQ(WTERMSIG(status), signal_number);
    }
    const std::size_t entered = output.find(kEnterAlternate);
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(output.find(kLeaveAlternate, entered), std::string::npos) << signal_number;
    EXPECT_NE(output.find(kShowCursor, entered), std::string::npos) << signal_number;
    termios after{};
    tcgetattr(pty.SlaveFd(), &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
    close(report[1]);
    char line[256] = {};
    const ssize_t got = read(report[0], line, sizeof line - 1);
    close(report[0]);
    const std::string said(line, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::string ours = "tabulon 1.0.0: ended by signal " + std::to_string(signal_number) +
                             " (" + (signal_number == SIGSEGV ? "SIGSEGV" : "SIGABRT") +
                             "); an update it left unfinished is put back at the next start\n";
    EXPECT_TRUE(said.starts_with(ours)) << said;
    if (handed_on) {
      EXPECT_NE(said.find("AddressSanitizer"), std::string::npos) << "the report is lost";
    } else {
      EXPECT_EQ(said, ours);
    }
  }
}

}  // namespace
}  // namespace tabulon
