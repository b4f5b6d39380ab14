// The real terminal backend: the owner of a terminal taken over for the program. It sets the
// terminal's modes and gives them back on every way out, follows the window's size, answers the
// signals, and sounds the speaker; what is drawn comes from its display (tty_display), the keys
// from its input (tty_input), and what the terminal can do from its terminfo description
// (terminfo_abilities).
#include "platform/terminal/tty_terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/signals.hpp"
#include "platform/terminal/console_speaker.hpp"
#include "platform/terminal/keys.hpp"
#include "platform/terminal/terminal_look.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/terminfo_abilities.hpp"
#include "platform/terminal/tty_display.hpp"
#include "platform/terminal/tty_input.hpp"

namespace tabulon {
namespace {

// DECKPAM and DECKPNM: the numeric keypad's application and numeric modes.
constexpr std::string_view kKeypadApplication = "\033=";
constexpr std::string_view kKeypadNumeric = "\033>";
// Ctrl+C, the terminal's interrupt character.
constexpr cc_t kCtrlCCharacter = 3;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string TermName(const TtyOptions& options) {
  if (!options.term.empty()) return options.term;
  const char* env_term = std::getenv("TERM");
  return env_term != nullptr ? env_term : "";
}

// The description named `term`, when it can show the screen. Refused before a byte is sent: on
// a terminal that cannot place the cursor (dumb, a printer) the screen's controls would stream
// out as one line of text.
Terminfo FitDescription(const std::string& term) {
  std::optional<Terminfo> description = Terminfo::Load(term);
  const std::string unfit =
      UnfitTerminalReason(term, description ? AbilitiesOf(*description) : TerminalAbilities{});
  if (!unfit.empty()) throw std::runtime_error(unfit);
  return std::move(*description);
}

bool CharacterSetIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

InputSettings InputSettingsFor(std::string_view term, int in_fd) {
  InputSettings settings;
  settings.esc_delay_ms = EscDelayMs(std::getenv("ESCDELAY"));
  if (IsLinuxConsoleName(term) && TellsConsoleShiftState(in_fd)) {
    settings.shift_state = ConsoleShiftState;
  }
  return settings;
}

class TtyTerminal final : public Terminal {
 public:
  explicit TtyTerminal(const TtyOptions& options);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void Show(const TextScreen& screen) override;
  int PollKey() override;
  int WaitKey() override;
  int TakeInterrupt() override;
  bool ShowsUnicode() const override { return display_.ShowsUnicode(); }
  void Beep() override;
  void Tone(double frequency_hz, double length_ms) override;
  void Play(const std::vector<Note>& notes) override;

 private:
  void SetUpModes();
  std::string StartBytes();
  std::string EndBytes();
  std::string CrashResetBytes() const;

  void ReadSize();
  void AskForScreenSize();
  void WaitForWindowToFit();
  std::string SizeGivenBack() const;
  void Render(const Page& page);
  void CheckEndSignal();
  void CheckResize();
  void WaitForInput();

  int in_fd_;
  int out_fd_;
  std::string term_name_;
  Terminfo info_;
  std::string bell_;
  TtyDisplay display_;
  TtyInput input_;
  std::optional<SignalHandlers> signals_;
  termios saved_modes_{};
  bool modes_saved_ = false;
  WindowSize window_;
  bool size_from_terminal_ = false;  // rather than from the description
  // The window's size before it was asked to grow to the screen's, to give it back.
  std::optional<WindowSize> size_before_request_;
  std::optional<ConsoleSpeaker> speaker_;

  // The page and cursor the program last showed, and whether the terminal holds that page.
  Page page_{};
  Cursor cursor_{};
  bool have_page_ = false;
  bool page_drawn_ = false;
};

TtyTerminal::TtyTerminal(const TtyOptions& options)
    : in_fd_(fileno(options.input)),
      out_fd_(fileno(options.output)),
      term_name_(TermName(options)),
      info_(FitDescription(term_name_)),
      bell_(info_.String("bel")),
      display_(DisplayAbilitiesOf(info_, term_name_, CharacterSetIsUtf8())),
      input_(in_fd_, KeySequencesOf(info_), InputSettingsFor(term_name_, in_fd_)) {
  if (options.handle_signals) signals_.emplace(in_fd_);
  ReadSize();
  SetUpModes();
  speaker_ = ConsoleSpeaker::Open(out_fd_);
  if (signals_) {
    signals_->SetCrashReset(out_fd_, CrashResetBytes());
    signals_->WatchWindowSize();
  }
  WriteAll(out_fd_, StartBytes());
  AskForScreenSize();
}

TtyTerminal::~TtyTerminal() {
  WriteAll(out_fd_, EndBytes() + SizeGivenBack());
  if (modes_saved_) tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
}

void TtyTerminal::SetUpModes() {
  if (tcgetattr(in_fd_, &saved_modes_) != 0) return;
  modes_saved_ = true;
  termios modes = saved_modes_;
  // Raw keys: Ctrl+Q, Ctrl+S, Ctrl+Z and Ctrl+\ arrive as keys, Enter as 13, every byte whole.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // Ctrl+C must end the program wherever it is, also in the middle of long work or of a read
  // that waits, as Ctrl+Break did on the PC. As a signal it does: the terminal sends SIGINT,
  // which interrupts a waiting read and is looked for between two records. Only Ctrl+C: the
  // quit and suspend characters stay keys, as every other control key is.
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = kCtrlCCharacter;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(in_fd_, TCSADRAIN, &modes);
}

// The alternate screen, the line-drawing set made available, the cursor keys in the mode the
// description's key sequences are for, the cursor hidden. Most descriptions switch the numeric
// keypad into application mode along with the cursor keys; there its digits and Enter send Esc
// O sequences that few descriptions name, so keypad Enter would arrive as Esc, O and M. Back in
// numeric mode the keypad types as on the PC; the cursor keys stay as the description expects
// them.
std::string TtyTerminal::StartBytes() {
  const std::string keypad = info_.String("smkx");
  std::string bytes = info_.String("smcup") + info_.String("enacs") + keypad;
  if (keypad.find(kKeypadApplication) != std::string::npos) bytes += kKeypadNumeric;
  display_.HideCursor(bytes);
  return bytes;
}

// The terminal as the program found it: the display's pen and cursor given back, the normal
// screen, the keys as they were.
std::string TtyTerminal::EndBytes() {
  std::string bytes;
  display_.GiveBack(bytes, window_);
  bytes += info_.String("rmkx") + info_.String("rmcup");
  return bytes;
}

std::string TtyTerminal::CrashResetBytes() const {
  return display_.ResetBytes() + info_.String("rmkx") + info_.String("rmcup");
}

void TtyTerminal::ReadSize() {
  // The window's size comes from the terminal itself: LINES and COLUMNS left exported by a
  // shell go stale as soon as the window is resized.
  winsize size{};
  size_from_terminal_ =
      ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  if (size_from_terminal_) {
    window_ = {size.ws_row, size.ws_col};
    return;
  }
  window_.rows = info_.Number("lines") > 0 ? info_.Number("lines") : kScreenRows;
  window_.cols = info_.Number("cols") > 0 ? info_.Number("cols") : kScreenColumns;
}

// A window smaller than the screen is asked once to grow to it, and given a moment to, before
// the first screen would ask the user to enlarge it. Only where the size is the terminal's own
// to tell and to change: a size read from the description would never show the change.
void TtyTerminal::AskForScreenSize() {
  if (window_.Fits() || !size_from_terminal_) return;
  if (!MayAskForWindowSize(term_name_, std::getenv("TMUX"), std::getenv("STY"))) return;
  size_before_request_ = window_;
  WriteAll(out_fd_, WindowSizeRequest(kScreenRows, kScreenColumns));
  WaitForWindowToFit();
}

// Sleeps until the window-size signal says the window fits, another signal comes (it is taken
// later, where the program waits for keys), or kWindowSizeWaitMs have passed.
void TtyTerminal::WaitForWindowToFit() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWindowSizeWaitMs);
  const int wake_fd = signals_ ? signals_->WakeFd() : -1;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd wake{wake_fd, POLLIN, 0};
    const int woken = poll(&wake, wake_fd >= 0 ? 1 : 0, static_cast<int>(left.count()));
    if (woken < 0 && errno == EINTR) continue;
    if (woken <= 0 || !signals_) break;
    signals_->DrainWake();
    if (!signals_->TakeResize()) break;
    ReadSize();
    if (window_.Fits()) return;
  }
  ReadSize();
}

// The request that gives the window back its size, when it has still the size it was asked
// for: one the user has resized since is theirs.
std::string TtyTerminal::SizeGivenBack() const {
  if (!size_before_request_) return "";
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return "";
  if (size.ws_row != kScreenRows || size.ws_col != kScreenColumns) return "";
  return WindowSizeRequest(size_before_request_->rows, size_before_request_->cols);
}

void TtyTerminal::Show(const TextScreen& screen) {
  const Page& page = screen.PageCells(screen.DisplayedPage());
  cursor_ = screen.CursorState();
  if (signals_ && signals_->TakeResize()) {
    page_ = page;
    have_page_ = true;
    CheckResize();  // renders the new page at the new size
    return;
  }
  Render(page);
}

// Brings the terminal to `page` (which may be page_ itself) in one write.
void TtyTerminal::Render(const Page& page) {
  std::string out;
  if (window_.Fits()) {
    display_.Draw(out, page_drawn_ ? &page_ : nullptr, page, cursor_, window_);
  } else {
    display_.DrawEnlargeRequest(out, window_);
  }
  page_drawn_ = window_.Fits();
  if (&page != &page_) page_ = page;
  have_page_ = true;
  WriteAll(out_fd_, out);
}

void TtyTerminal::CheckEndSignal() {
  if (!signals_) return;
  const int signal_number = signals_->TakeEndSignal();
  if (signal_number != 0) throw ProgramEnd{128 + signal_number};
}

void TtyTerminal::CheckResize() {
  const bool was_too_small = !window_.Fits();
  ReadSize();
  // Keys typed while the screen could not be seen and not read yet (the program was busy) are
  // dropped like those read meanwhile, before the screen comes back.
  if (was_too_small && window_.Fits()) input_.DropTyped();
  page_drawn_ = false;  // the terminal may have reflowed its contents: paint everything
  if (have_page_) Render(page_);
}

int TtyTerminal::PollKey() {
  CheckEndSignal();
  if (signals_ && signals_->TakeResize()) CheckResize();
  for (int key = input_.ReadKey(); key >= 0; key = input_.ReadKey()) {
    if (key == 0) continue;
    if (window_.Fits()) return key;
    // While the screen cannot be seen, a key would answer a question the user cannot read (a
    // yes/no box moved to NO, a title skipped): it is dropped, as the request says. Ctrl+C
    // still ends the program.
    if (key == key::kCtrlC) return key;
  }
  return key::kNone;
}

int TtyTerminal::TakeInterrupt() {
  // Ctrl+C comes as SIGINT (see SetUpModes), so a look at the signals is enough.
  CheckEndSignal();
  return key::kNone;
}

int TtyTerminal::WaitKey() {
  for (;;) {
    const int key = PollKey();
    if (key != key::kNone) return key;
    WaitForInput();
  }
}

void TtyTerminal::WaitForInput() {
  const InputWait waited = input_.Wait(signals_ ? signals_->WakeFd() : -1);
  if (waited == InputWait::kInterrupted) return;
  if (signals_) signals_->DrainWake();
  // A terminal that has gone away never sends another key: end as on a hangup.
  if (waited == InputWait::kHungUp) {
    CheckEndSignal();
    throw ProgramEnd{128 + SIGHUP};
  }
}

void TtyTerminal::Beep() {
  if (speaker_) {
    speaker_->Beep();
  } else {
    WriteAll(out_fd_, bell_);
  }
}

void TtyTerminal::Tone(double frequency_hz, double length_ms) {
  // Without a speaker the menu click stays silent: a bell on every bar move would be noise.
  if (speaker_) speaker_->Tone(frequency_hz, length_ms);
}

void TtyTerminal::Play(const std::vector<Note>& notes) {
  if (speaker_) {
    speaker_->Play(notes);
  } else if (!notes.empty()) {
    WriteAll(out_fd_, bell_);
  }
}

}  // namespace

std::unique_ptr<Terminal> OpenTtyTerminal(const TtyOptions& options) {
  return std::make_unique<TtyTerminal>(options);
}

}  // namespace tabulon
