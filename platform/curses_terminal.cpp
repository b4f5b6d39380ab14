// The real terminal backend on ncursesw: the displayed page in the PC's colours and glyphs,
// raw keys as PC key codes, the console speaker, and the terminal given back on every way out.
#include "platform/curses_terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_speaker.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/key_decoding.hpp"
#include "platform/keys.hpp"
#include "platform/terminal_look.hpp"
#include "platform/terminal_signals.hpp"
#include "platform/terminfo_abilities.hpp"

// Last, and without its function-like macros (move, erase, timeout...), which clash with C++.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace tabulon {
namespace {

// Escape-key delay: long enough for a sequence sent in one piece over a slow link, short
// enough that Esc feels immediate (the library's default is a full second).
constexpr int kEscDelayMs = 25;
// Codes for the sequences taught to the library, well above any code it assigns itself.
constexpr int kFirstOwnKeyCode = 0x4000;
// DECKPAM and DECKPNM: the numeric keypad's application and numeric modes.
constexpr std::string_view kKeypadApplication = "\033=";
constexpr std::string_view kKeypadNumeric = "\033>";
// The Linux console's TIOCLINUX subcode that reads the keyboard's shift state.
constexpr char kLinuxShiftState = 6;
// Ctrl+C, the terminal's interrupt character.
constexpr cc_t kCtrlCCharacter = 3;

// A terminfo string capability of the current terminal, or "" when it has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 is terminfo's own answer for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool IsLinuxConsoleName(std::string_view name) { return name.rfind("linux", 0) == 0; }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

class CursesTerminal final : public Terminal {
 public:
  explicit CursesTerminal(const CursesOptions& options);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Show(const TextScreen& screen) override;
  int PollKey() override;
  int WaitKey() override;
  int TakeInterrupt() override;
  bool ShowsUnicode() const override { return utf8_; }
  void Beep() override;
  void Tone(double frequency_hz, double length_ms) override;
  void Play(const std::vector<Note>& notes) override;

 private:
  void SetUpModes();
  void LetCtrlCInterrupt();
  void KeepKeypadNumeric();
  void SendUpdatesWhole();
  void SetUpColors();
  void SetUpGlyphs();
  void SetUpKeys();
  void SetUpCursorControl();
  std::string CrashResetBytes() const;

  bool Fits() const { return LINES >= kScreenRows && COLS >= kScreenColumns; }
  void Render();
  void ShowEnlargeRequest();
  void DrawRow(int row);
  void DrawRun(int row, int col, int end);
  int PairFor(const CellStyle& style);
  void UpdateWithCursor();
  void SetCursorVisible(bool visible);
  void SendCursorShape(CursorShape shape);

  void CheckEndSignal();
  void CheckResize();
  // One key from the terminal: its PC code, 0 for a key to drop, -1 when none is waiting.
  int ReadKey();
  int ConsoleShiftState() const;
  void WaitForInput();

  int in_fd_;
  int out_fd_;
  std::optional<TerminalSignals> signals_;
  SCREEN* screen_ = nullptr;
  std::string term_name_;

  ColorMode color_mode_ = ColorMode::kMonochrome;
  // The colour pairs by number, each defined with the library when a cell first uses it: a
  // screen uses a handful of them, and each definition costs the library about as much as a row.
  std::vector<PairDefinition> pairs_;
  std::vector<bool> pair_defined_;
  bool utf8_ = false;
  std::array<wchar_t, 256> wide_glyphs_{};
  std::array<chtype, 256> plain_glyphs_{};
  KeyMap keys_;
  bool linux_console_ = false;
  CursorControl cursor_control_ = CursorControl::kNone;
  std::string cursor_style_;  // Ss, with the style as its parameter
  std::string cursor_reset_;
  std::optional<ConsoleSpeaker> speaker_;

  // The page and cursor the program last showed, and what stdscr holds of them.
  Page page_{};
  Cursor cursor_{};
  bool have_page_ = false;
  Page drawn_{};
  bool drawn_valid_ = false;
  int cursor_visible_ = -1;  // as last set: -1 unknown, 0 hidden, 1 shown
  std::optional<CursorShape> shape_sent_;
  bool shape_ever_sent_ = false;
};

CursesTerminal::CursesTerminal(const CursesOptions& options)
    : in_fd_(fileno(options.input)), out_fd_(fileno(options.output)) {
  const char* env_term = std::getenv("TERM");
  term_name_ = !options.term.empty() ? options.term : (env_term != nullptr ? env_term : "");
  // Refused before a byte is sent: on a terminal that cannot place the cursor (dumb, a printer)
  // the library would stream the screen's controls as one line of text.
  const std::string unfit = UnfitTerminalReason(term_name_, ReadTerminalAbilities(term_name_));
  if (!unfit.empty()) throw std::runtime_error(unfit);
  // Our handlers go in before the library's start, so it leaves SIGINT and SIGTERM to us.
  if (options.handle_signals) signals_.emplace(in_fd_);
  // The window's size comes from the terminal itself: LINES and COLUMNS left exported by a
  // shell go stale as soon as the window is resized.
  use_env(FALSE);
  use_tioctl(TRUE);
  screen_ =
      newterm(term_name_.empty() ? nullptr : term_name_.c_str(), options.output, options.input);
  if (screen_ == nullptr) {
    throw std::runtime_error(UnfitTerminalReason(term_name_, TerminalAbilities{}));
  }
  set_term(screen_);
  try {
    SetUpModes();
    // Before the colours: the library's endwin would otherwise send the terminal's "reset the
    // palette" string, and the user's colour theme would be gone.
    SendUpdatesWhole();
    SetUpColors();
    SetUpGlyphs();
    SetUpKeys();
    SetUpCursorControl();
    KeepKeypadNumeric();
  } catch (...) {
    // No destructor runs for a half-built object: give the terminal back here.
    endwin();
    delscreen(screen_);
    throw;
  }
  speaker_ = ConsoleSpeaker::Open(out_fd_);
  if (signals_) {
    signals_->SetCrashReset(out_fd_, CrashResetBytes());
    signals_->WatchWindowSize();
  }
  SetCursorVisible(false);
}

CursesTerminal::~CursesTerminal() {
  set_term(screen_);
  if (shape_ever_sent_) WriteAll(out_fd_, cursor_reset_);
  SetCursorVisible(true);
  endwin();  // leaves the alternate screen and restores the terminal's modes
  delscreen(screen_);
}

void CursesTerminal::SetUpModes() {
  raw();  // Ctrl+Q, Ctrl+S, Ctrl+Z and Ctrl+\ arrive as keys
  LetCtrlCInterrupt();
  noecho();
  nonl();  // Enter arrives as 13
  meta(stdscr, TRUE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // reads never block; the key wait sleeps in poll(2) instead
  typeahead(-1);          // a flip is never cut short by a key typed meanwhile
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
}

void CursesTerminal::LetCtrlCInterrupt() {
  // Ctrl+C must end the program wherever it is, also in the middle of long work or of a read
  // that waits, as Ctrl+Break did on the PC. As a signal it does: the terminal sends SIGINT,
  // which interrupts a waiting read and is looked for between two records. Only Ctrl+C: the
  // quit and suspend characters stay keys, as every other control key is.
  termios modes{};
  if (tcgetattr(in_fd_, &modes) != 0) return;
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = kCtrlCCharacter;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  if (tcsetattr(in_fd_, TCSANOW, &modes) == 0) def_prog_mode();
}

void CursesTerminal::SendUpdatesWhole() {
  // Until the program has once given the terminal back and taken it again, the library takes
  // itself for a low-level terminfo user and writes out every cursor move at once: some hundred
  // writes for one screen. Once back from endwin it keeps each update in its buffer and sends
  // it in one write. Done before anything is drawn, and taken back at once, so the return to
  // the normal screen lasts no longer than the two writes. The keypad, which endwin gave back,
  // is taken again now rather than at the first key read, so KeepKeypadNumeric comes after it.
  endwin();
  keypad(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::KeepKeypadNumeric() {
  // Most descriptions switch the numeric keypad into application mode along with the cursor
  // keys. There its digits and Enter send Esc O sequences that few descriptions name, so keypad
  // Enter would arrive as Esc, O and M. Back in numeric mode the keypad types as on the PC; the
  // cursor keys stay as the description expects them. The library sends its switch with its
  // first update, so that update is made here, and ours follows it.
  if (Capability("smkx").find(kKeypadApplication) == std::string::npos) return;
  wnoutrefresh(stdscr);
  doupdate();
  WriteAll(out_fd_, kKeypadNumeric);
}

void CursesTerminal::SetUpColors() {
  if (has_colors()) start_color();
  // A direct-colour terminal numbers colours by their RGB value beyond the first eight.
  const int colors = tigetflag("RGB") > 0 || COLORS > 256 ? 8 : COLORS;
  color_mode_ = ChooseColorMode(has_colors(), colors, COLOR_PAIRS);
  for (const PairDefinition& pair : PairDefinitions(color_mode_)) {
    const auto number = static_cast<std::size_t>(pair.pair);
    if (number >= pairs_.size()) pairs_.resize(number + 1, PairDefinition{0, -1, -1});
    pairs_[number] = pair;
  }
  pair_defined_.assign(pairs_.size(), false);
}

int CursesTerminal::PairFor(const CellStyle& style) {
  const auto number = static_cast<std::size_t>(style.pair);
  if (number < pairs_.size() && !pair_defined_[number]) {
    const PairDefinition& pair = pairs_[number];
    init_pair(static_cast<short>(pair.pair), static_cast<short>(pair.fg),
              static_cast<short>(pair.bg));
    pair_defined_[number] = true;
  }
  return style.pair;
}

void CursesTerminal::SetUpGlyphs() {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (utf8_) {
    // Each glyph must take one column, as the screen's cells do; one the character set would
    // show wider or not at all has its plain stand-in.
    for (int code = 0; code < 256; ++code) {
      const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
      wide_glyphs_[code] =
          wcwidth(glyph) == 1 ? glyph : PlainGlyphOf(static_cast<std::uint8_t>(code)).ascii;
    }
    return;
  }
  // Without UTF-8 the library would draw Unicode as blanks: use line drawing where the
  // terminal has it, plain ASCII elsewhere.
  const std::string acsc = Capability("acsc");
  for (int code = 0; code < 256; ++code) {
    const PlainGlyph glyph = PlainGlyphOf(static_cast<std::uint8_t>(code));
    plain_glyphs_[code] = glyph.line_drawing != 0 && HasLineDrawing(acsc, glyph.line_drawing)
                              ? NCURSES_ACS(glyph.line_drawing)
                              : static_cast<chtype>(static_cast<unsigned char>(glyph.ascii));
  }
}

void CursesTerminal::SetUpKeys() {
  for (const KeyCapability& capability : KeyCapabilities()) {
    const std::string sequence = Capability(std::string(capability.name).c_str());
    if (sequence.empty()) continue;
    const int code = key_defined(sequence.c_str());
    if (code > 0) keys_.Bind(code, capability.key);
  }
  int own_code = kFirstOwnKeyCode;
  for (const KeySequence& extra : ExtraKeySequences()) {
    const std::string sequence(extra.bytes);
    // Left alone when bound already, or when it would shadow a longer key's sequence.
    if (key_defined(sequence.c_str()) != 0) continue;
    if (define_key(sequence.c_str(), own_code) == OK) keys_.Bind(own_code, extra.key);
    ++own_code;
  }
  keys_.Bind(KEY_BACKSPACE, key::kBackspace);
  keys_.Bind(KEY_ENTER, key::kEnter);
  if (IsLinuxConsoleName(term_name_)) {
    char request = kLinuxShiftState;
    linux_console_ = ioctl(in_fd_, TIOCLINUX, &request) == 0;
  }
}

void CursesTerminal::SetUpCursorControl() {
  const std::string style = Capability("Ss");
  if (!style.empty()) {
    cursor_control_ = CursorControl::kDecscusr;
    cursor_style_ = style;
    // Style 0 gives the terminal back its user's own cursor (tmux, VTE, kitty...); the Se of
    // the common descriptions is a steady block, which would stay after the program ended.
    cursor_reset_ = tiparm(style.c_str(), 0);
  } else if (IsLinuxConsoleName(term_name_)) {
    cursor_control_ = CursorControl::kLinuxConsole;
    cursor_reset_ = std::string(kLinuxCursorDefault);
  }
}

std::string CursesTerminal::CrashResetBytes() const {
  return Capability("sgr0") + Capability("cnorm") + cursor_reset_ + Capability("rmkx") +
         Capability("rmcup");
}

void CursesTerminal::Show(const TextScreen& screen) {
  set_term(screen_);
  page_ = screen.PageCells(screen.DisplayedPage());
  cursor_ = screen.CursorState();
  have_page_ = true;
  if (signals_ && signals_->TakeResize()) {
    CheckResize();  // renders the new page at the new size
    return;
  }
  Render();
}

void CursesTerminal::Render() {
  if (!Fits()) {
    ShowEnlargeRequest();
    return;
  }
  if (!drawn_valid_) werase(stdscr);  // also blanks whatever lies beyond the 80x25 screen
  for (int row = 0; row < kScreenRows; ++row) DrawRow(row);
  drawn_ = page_;
  drawn_valid_ = true;
  UpdateWithCursor();
}

void CursesTerminal::ShowEnlargeRequest() {
  SetCursorVisible(false);
  werase(stdscr);
  const std::vector<std::string> request = EnlargeRequestLines(LINES, COLS);
  for (std::size_t row = 0; row < request.size(); ++row) {
    mvwaddnstr(stdscr, static_cast<int>(row), 0, request[row].c_str(), COLS);
  }
  wnoutrefresh(stdscr);
  doupdate();
  drawn_valid_ = false;
}

// The cells of a row that changed since the last look, a run of them at a time.
void CursesTerminal::DrawRow(int row) {
  const std::size_t first = static_cast<std::size_t>(row) * kScreenColumns;
  const auto changed = [&](int col) {
    const std::size_t at = first + static_cast<std::size_t>(col);
    return !drawn_valid_ || drawn_[at] != page_[at];
  };
  for (int col = 0; col < kScreenColumns;) {
    if (!changed(col)) {
      ++col;
      continue;
    }
    int end = col + 1;
    while (end < kScreenColumns && changed(end)) ++end;
    DrawRun(row, col, end);
    col = end;
  }
}

// Columns col to end - 1 of a row, handed to the library in one call that copies them into its
// window as they are: drawing them one by one costs it several times as much, and they need
// none of what it does for text added at the cursor (every glyph takes one column; no window
// colours to merge; no wrapping, which the bottom right cell would refuse). A cell the same as
// the one before it is converted once.
void CursesTerminal::DrawRun(int row, int col, int end) {
  const Cell* cells = &page_[static_cast<std::size_t>(row) * kScreenColumns];
  const auto length = static_cast<std::size_t>(end - col);
  std::array<cchar_t, kScreenColumns> wide;
  std::array<chtype, kScreenColumns + 1> plain;
  for (std::size_t i = 0; i < length; ++i) {
    const Cell& cell = cells[static_cast<std::size_t>(col) + i];
    if (i > 0 && cell == cells[static_cast<std::size_t>(col) + i - 1]) {
      wide[i] = wide[i - 1];
      plain[i] = plain[i - 1];
      continue;
    }
    const CellStyle style = StyleOf(color_mode_, cell.fg, cell.bg);
    const int pair = PairFor(style);
    const std::uint8_t code = style.blank ? ' ' : cell.ch;
    const attr_t attrs = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
    if (utf8_) {
      const wchar_t text[2] = {wide_glyphs_[code], L'\0'};
      setcchar(&wide[i], text, attrs, static_cast<short>(pair), nullptr);
    } else {
      plain[i] = plain_glyphs_[code] | attrs | COLOR_PAIR(pair);
    }
  }
  if (utf8_) {
    mvwadd_wchnstr(stdscr, row, col, wide.data(), static_cast<int>(length));
  } else {
    plain[length] = 0;
    mvwaddchnstr(stdscr, row, col, plain.data(), static_cast<int>(length));
  }
}

void CursesTerminal::UpdateWithCursor() {
  if (!cursor_.visible) {
    SetCursorVisible(false);  // hidden before the update, so it never flickers across
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  wmove(stdscr, cursor_.row - 1, std::min(cursor_.col, kScreenColumns) - 1);
  wnoutrefresh(stdscr);
  doupdate();
  SetCursorVisible(true);
  if (shape_sent_ != cursor_.shape) SendCursorShape(cursor_.shape);
}

void CursesTerminal::SetCursorVisible(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursor_visible_ == wanted) return;
  curs_set(wanted);
  cursor_visible_ = wanted;
  // Showing the cursor may reset its shape (the Linux console's cnorm does).
  shape_sent_.reset();
}

void CursesTerminal::SendCursorShape(CursorShape shape) {
  std::string sequence;
  if (cursor_control_ == CursorControl::kDecscusr) {
    sequence = tiparm(cursor_style_.c_str(), DecscusrStyle(shape));
  } else if (cursor_control_ == CursorControl::kLinuxConsole) {
    sequence = LinuxCursorSequence(shape);
  }
  WriteAll(out_fd_, sequence);  // after doupdate, which has flushed the library's output
  shape_sent_ = shape;
  shape_ever_sent_ = shape_ever_sent_ || !sequence.empty();
}

void CursesTerminal::CheckEndSignal() {
  if (!signals_) return;
  const int signal_number = signals_->TakeEndSignal();
  if (signal_number != 0) throw ProgramEnd{128 + signal_number};
}

void CursesTerminal::CheckResize() {
  const bool was_too_small = !Fits();
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  // Keys typed while the screen could not be seen and not read yet (the program was busy) are
  // dropped like those read meanwhile, before the screen comes back.
  if (was_too_small && Fits()) flushinp();
  clearok(curscr, TRUE);  // the terminal may have reflowed its contents: paint everything
  drawn_valid_ = false;
  if (have_page_) Render();
}

int CursesTerminal::ReadKey() {
  wint_t ch = 0;
  const int kind = wget_wch(stdscr, &ch);
  if (kind == ERR) return -1;
  if (kind != KEY_CODE_YES) return PcKeyOfCharacter(static_cast<char32_t>(ch));
  const int key = keys_.Find(static_cast<int>(ch));
  return linux_console_ ? WithConsoleShift(key, ConsoleShiftState()) : key;
}

int CursesTerminal::ConsoleShiftState() const {
  char request = kLinuxShiftState;
  return ioctl(in_fd_, TIOCLINUX, &request) == 0 ? static_cast<unsigned char>(request) : 0;
}

int CursesTerminal::PollKey() {
  set_term(screen_);
  CheckEndSignal();
  if (signals_ && signals_->TakeResize()) CheckResize();
  for (int key = ReadKey(); key >= 0; key = ReadKey()) {
    if (key == 0) continue;
    if (Fits()) return key;
    // While the screen cannot be seen, a key would answer a question the user cannot read (a
    // yes/no box moved to NO, a title skipped): it is dropped, as the request says. Ctrl+C
    // still ends the program.
    if (key == key::kCtrlC) return key;
  }
  return key::kNone;
}

int CursesTerminal::TakeInterrupt() {
  // Ctrl+C comes as SIGINT (see LetCtrlCInterrupt), so a look at the signals is enough.
  CheckEndSignal();
  return key::kNone;
}

int CursesTerminal::WaitKey() {
  for (;;) {
    const int key = PollKey();
    if (key != key::kNone) return key;
    WaitForInput();
  }
}

void CursesTerminal::WaitForInput() {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {signals_ ? signals_->WakeFd() : -1, POLLIN, 0}};
  if (poll(fds, 2, -1) < 0) {
    if (errno == EINTR) return;
    throw TrappedFailure(kDeviceIoError, "cannot wait for a key");
  }
  if (signals_) signals_->DrainWake();
  // A terminal that has gone away never sends another key: end as on a hangup.
  int waiting = 0;
  const bool at_end =
      (fds[0].revents & POLLIN) != 0 && ioctl(in_fd_, FIONREAD, &waiting) == 0 && waiting == 0;
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || at_end) {
    CheckEndSignal();
    throw ProgramEnd{128 + SIGHUP};
  }
}

void CursesTerminal::Beep() {
  set_term(screen_);
  if (speaker_) {
    speaker_->Beep();
  } else {
    beep();
  }
}

void CursesTerminal::Tone(double frequency_hz, double length_ms) {
  // Without a speaker the menu click stays silent: a bell on every bar move would be noise.
  if (speaker_) speaker_->Tone(frequency_hz, length_ms);
}

void CursesTerminal::Play(const std::vector<Note>& notes) {
  set_term(screen_);
  if (speaker_) {
    speaker_->Play(notes);
  } else if (!notes.empty()) {
    beep();
  }
}

}  // namespace

std::unique_ptr<Terminal> OpenCursesTerminal(const CursesOptions& options) {
  return std::make_unique<CursesTerminal>(options);
}

}  // namespace tabulon
