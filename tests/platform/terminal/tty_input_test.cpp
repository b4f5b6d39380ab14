// The input without a terminal: bytes written into a pipe, read as PC key codes with the Esc
// delay, under the key sequences real terminal descriptions give.
#include "platform/terminal/tty_input.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/terminfo_abilities.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

class Pipe {
 public:
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    read_ = fds[0];
    write_ = fds[1];
  }
  ~Pipe() {
    close(read_);
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int ReadEnd() const { return read_; }
  void Write(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t written = write(write_, bytes.data(), bytes.size());
  }
  void CloseWriteEnd() {
    if (write_ >= 0) close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

KeySequences SequencesOf(const char* term) {
  const std::optional<Terminfo> description = Terminfo::Load(term);
  if (!description) throw std::runtime_error(std::string("no description ") + term);
  return KeySequencesOf(*description);
}

InputSettings WithEscDelay(int ms) {
  InputSettings settings;
  settings.esc_delay_ms = ms;
  return settings;
}

// Every key `input` has, until none is waiting.
std::vector<int> KeysRead(TtyInput& input) {
  std::vector<int> keys;
  for (int key = input.ReadKey(); key >= 0; key = input.ReadKey()) keys.push_back(key);
  return keys;
}

class TtyInputTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(TtyInputTest, RealTerminalSequencesBecomePcKeyCodes) {
  struct Case {
    const char* term;
    const char* bytes;
    int key;
  };
  const Case cases[] = {
      // tmux: Ctrl+arrows by their extended capabilities, editing keys, DEL and ^H.
      {"tmux-256color", "\033[1;5D", key::kCtrlLeft},
      {"tmux-256color", "\033[1;5C", key::kCtrlRight},
      {"tmux-256color", "\033[2~", key::kInsert},
      {"tmux-256color", "\033[3~", key::kDelete},
      {"tmux-256color", "\033[1~", key::kHome},
      {"tmux-256color", "\033[4~", key::kEnd},
      {"tmux-256color", "\033OA", key::kUp},
      {"tmux-256color", "\033[B", key::kDown},
      {"tmux-256color", "\033[5~", key::kPageUp},
      {"tmux-256color", "\033OP", key::Extended(59)},
      {"tmux-256color", "\033[21~", key::Extended(68)},
      {"tmux-256color", "\x7f", key::kBackspace},
      {"tmux-256color", "\x08", key::kBackspace},
      {"tmux-256color", "\r", key::kEnter},
      {"tmux-256color", "\n", key::kEnter},  // the keypad's Enter, as tmux sends it
      {"tmux-256color", "\x11", key::kCtrlQ},
      {"tmux-256color", "\x13", key::kCtrlS},
      {"tmux-256color", "\x19", key::kCtrlY},
      {"tmux-256color", "\033", key::kEsc},
      {"tmux-256color", "\xc3\xa9", 130},
      // xterm: Home/End in both cursor-key modes, and the keypad's Enter in application mode.
      {"xterm-256color", "\033[1;5D", key::kCtrlLeft},
      {"xterm-256color", "\033OH", key::kHome},
      {"xterm-256color", "\033OF", key::kEnd},
      {"xterm-256color", "\033[H", key::kHome},
      {"xterm-256color", "\033[F", key::kEnd},
      {"xterm-256color", "\033[1~", key::kHome},
      {"xterm-256color", "\033[4~", key::kEnd},
      {"xterm-256color", "\033OM", key::kEnter},
      // screen's description has no Ctrl+arrows at all.
      {"screen-256color", "\033[1;5D", key::kCtrlLeft},
      {"screen-256color", "\033[1;5C", key::kCtrlRight},
      {"screen-256color", "\033OH", key::kHome},
      // rxvt.
      {"rxvt", "\033Od", key::kCtrlLeft},
      {"rxvt", "\033Oc", key::kCtrlRight},
      {"rxvt", "\033[7~", key::kHome},
      {"rxvt", "\033[8~", key::kEnd},
      // The Linux console.
      {"linux", "\033[1~", key::kHome},
      {"linux", "\033[4~", key::kEnd},
      {"linux", "\033[D", key::kLeft},
      {"linux", "\033[[A", key::Extended(59)},
      // A wrong TERM still gets the common sequences.
      {"vt100", "\033[1~", key::kHome},
      {"vt100", "\033[4~", key::kEnd},
      {"vt100", "\033[1;5D", key::kCtrlLeft},
      {"vt100", "\033[2~", key::kInsert},
  };
  ForEachCase(cases, [](const Case& c) {
    SCOPED_TRACE(c.term);
    Pipe pipe;
    TtyInput input(pipe.ReadEnd(), SequencesOf(c.term), InputSettings{});
    pipe.Write(c.bytes);
    EXPECT_EQ(KeysRead(input), std::vector<int>{c.key});
  });
}

// Bytes that came in one read are taken a key at a time: a character in several bytes is one
// key (the PC code of é, or the key for a character without one, the euro sign), and a byte
// that begins no character is a key to drop (0).
TEST_F(TtyInputTest, KeysTypedTogetherAreTakenOneByOneInOrder) {
  Pipe pipe;
  TtyInput input(pipe.ReadEnd(), SequencesOf("tmux-256color"), InputSettings{});
  EXPECT_EQ(input.ReadKey(), -1) << "nothing typed";
  pipe.Write("a\033[1;5D\xe2\x82\xac\033[3~\xc3\xa9\xff\033x\r");
  const std::vector<int> expected = {
      'a', key::kCtrlLeft, key::kNoCharacter, key::kDelete, 130, 0, key::kEsc, 'x', key::kEnter};
  EXPECT_EQ(KeysRead(input), expected);
}

// The start of a sequence waits for the rest, up to the Esc delay: what comes within it in a
// later read completes the key, what does not is Esc and loose characters.
TEST_F(TtyInputTest, TheRestOfAKeyIsAwaitedForTheEscDelay) {
  constexpr int kLong = 10000;  // the rest comes long before: the key must not wait for it all
  constexpr int kShort = 10;
  struct Case {
    const char* what;
    const char* first;
    const char* later;  // written while the input waits; "" for nothing more
    int esc_delay_ms;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a lone Esc", "\033", "", kShort, {key::kEsc}},
      {"a lone Esc with no delay", "\033", "", 0, {key::kEsc}},
      {"an arrow in two reads", "\033[", "A", kLong, {key::kUp}},
      {"Ctrl+Left in two reads", "\033[1;5", "D", kLong, {key::kCtrlLeft}},
      {"a character's second byte in a later read", "\xc3", "\xa9", kLong, {130}},
      {"a sequence cut short", "\033[1;5", "", kShort, {key::kEsc, '[', '1', ';', '5'}},
      {"a character cut short is dropped", "\xc3", "", kShort, {0}},
      {"Alt+x, which no sequence begins with, waits for nothing",
       "\033x",
       "",
       kLong,
       {key::kEsc, 'x'}},
  };
  ForEachCase(cases, [](const Case& c) {
    Pipe pipe;
    TtyInput input(pipe.ReadEnd(), SequencesOf("xterm-256color"), WithEscDelay(c.esc_delay_ms));
    pipe.Write(c.first);
    std::thread typist([&] {
      if (*c.later == '\0') return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pipe.Write(c.later);
    });
    std::vector<int> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(input.ReadKey());
    typist.join();
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(input.ReadKey(), -1);
  });
}

TEST_F(TtyInputTest, TheEscDelayIsReadFromEscdelayInMilliseconds) {
  struct Case {
    const char* setting;
    int ms;
  };
  const Case cases[] = {
      {nullptr, kDefaultEscDelayMs},
      {"0", 0},
      {"100", 100},
      {"", kDefaultEscDelayMs},
      {"abc", kDefaultEscDelayMs},
      {"-5", kDefaultEscDelayMs},
      {"10x", kDefaultEscDelayMs},
      {"99999999999", kDefaultEscDelayMs},
  };
  ForEachCase(cases, [](const Case& c) {
    EXPECT_EQ(EscDelayMs(c.setting), c.ms) << (c.setting != nullptr ? c.setting : "unset");
  });
}

// The Linux console sends plain arrows for Ctrl+arrows: a sequence's key takes the Ctrl the
// keyboard's shift state holds, a typed character never does.
TEST_F(TtyInputTest, OnTheLinuxConsoleASequenceTakesTheKeyboardsCtrl) {
  struct Case {
    const char* what;
    int (*shift_state)(int fd);
    const char* bytes;
    int key;
  };
  const auto ctrl_held = [](int) { return kConsoleCtrlBit; };
  const Case cases[] = {
      {"Ctrl+Left", ctrl_held, "\033[D", key::kCtrlLeft},
      {"Ctrl+Right", ctrl_held, "\033[C", key::kCtrlRight},
      {"a character", ctrl_held, "a", 'a'},
      {"Left, Ctrl not held", [](int) { return 0; }, "\033[D", key::kLeft},
      {"Left elsewhere", nullptr, "\033[D", key::kLeft},
  };
  ForEachCase(cases, [](const Case& c) {
    Pipe pipe;
    InputSettings settings;
    settings.shift_state = c.shift_state;
    TtyInput input(pipe.ReadEnd(), SequencesOf("linux"), settings);
    pipe.Write(c.bytes);
    EXPECT_EQ(KeysRead(input), std::vector<int>{c.key});
  });
}

// The wait sleeps in poll until a key or a wake-up comes; a side that has gone away ends it
// for good, where waiting again would spin.
TEST_F(TtyInputTest, TheWaitEndsForAKeyAWakeUpOrAHangup) {
  struct Case {
    const char* what;
    void (*happen)(Pipe& keys, Pipe& wake);
    InputWait wait;
  };
  const Case cases[] = {
      {"a key", [](Pipe& keys, Pipe&) { keys.Write("a"); }, InputWait::kWoken},
      {"a wake-up", [](Pipe&, Pipe& wake) { wake.Write("!"); }, InputWait::kWoken},
      {"a hangup", [](Pipe& keys, Pipe&) { keys.CloseWriteEnd(); }, InputWait::kHungUp},
  };
  ForEachCase(cases, [](const Case& c) {
    Pipe keys;
    Pipe wake;
    const TtyInput input(keys.ReadEnd(), SequencesOf("xterm-256color"), InputSettings{});
    c.happen(keys, wake);
    EXPECT_EQ(input.Wait(wake.ReadEnd()), c.wait);
  });
}

}  // namespace
}  // namespace tabulon
