// The real terminal backend: the displayed page in the PC's colours and glyphs, raw keys as PC
// key codes, the console speaker, and the terminal given back on every way out.
//
// The screen is written straight from the terminal's terminfo description: the program keeps
// the page it last showed, so a show sends the cells that changed since, in one write. A
// screen library would keep three more copies of the screen (some 170 KB) to find the same
// cells.
#include "platform/terminal/tty_terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cp437.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/signals.hpp"
#include "platform/terminal/console_speaker.hpp"
#include "platform/terminal/key_decoding.hpp"
#include "platform/terminal/keys.hpp"
#include "platform/terminal/terminal_look.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/terminfo_abilities.hpp"

namespace tabulon {
namespace {

// How long the rest of a key's sequence may take after its Esc: long enough for a sequence sent
// in one piece over a slow link, short enough that Esc itself feels immediate. ESCDELAY (in
// milliseconds) sets it, as it does for curses programs.
constexpr int kEscDelayMs = 25;
// DECKPAM and DECKPNM: the numeric keypad's application and numeric modes.
constexpr std::string_view kKeypadApplication = "\033=";
constexpr std::string_view kKeypadNumeric = "\033>";
// The Linux console's TIOCLINUX subcode that reads the keyboard's shift state.
constexpr char kLinuxShiftState = 6;
// Ctrl+C, the terminal's interrupt character.
constexpr cc_t kCtrlCCharacter = 3;
// The fewest bytes a cursor move takes (Esc [ r ; c H).
constexpr int kShortestMove = 6;
// A colour or attribute the terminal is not known to have: sent before it is relied on.
constexpr int kUnknownColor = -2;

bool IsLinuxConsoleName(std::string_view name) { return name.rfind("linux", 0) == 0; }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

int EscDelayMs() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr) return kEscDelayMs;
  int value = 0;
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value
                                                                                    : kEscDelayMs;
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

// The controls the screen is written with, looked up once.
struct Controls {
  explicit Controls(const Terminfo& info)
      : cup(info.String("cup")),
        clear(info.String("clear")),
        sgr0(info.String("sgr0")),
        bold(info.String("bold")),
        rev(info.String("rev")),
        setaf(info.String("setaf")),
        setab(info.String("setab")),
        setf(info.String("setf")),
        setb(info.String("setb")),
        smacs(info.String("smacs")),
        rmacs(info.String("rmacs")),
        civis(info.String("civis")),
        cnorm(info.String("cnorm")),
        smam(info.String("smam")),
        rmam(info.String("rmam")),
        bel(info.String("bel")),
        auto_margins(info.Flag("am")),
        margin_glitch(info.Flag("xenl")),
        moves_in_color(info.Flag("msgr")) {}

  std::string cup, clear, sgr0, bold, rev;
  std::string setaf, setab, setf, setb;
  std::string smacs, rmacs, civis, cnorm, smam, rmam, bel;
  bool auto_margins;    // writing the last column wraps to the next line...
  bool margin_glitch;   // ...only when the next character comes (no scroll at the last cell)
  bool moves_in_color;  // the cursor may move with colours and attributes on
};

// What the terminal draws characters in, as far as we know.
struct Pen {
  bool bold = false;
  bool reverse = false;
  int fg = kUnknownColor;
  int bg = kUnknownColor;
  bool line_drawing = false;  // the alternate character set is on
};

// How a code page 437 glyph is sent where the terminal has no Unicode.
struct PlainOutput {
  char line_drawing = 0;  // the terminal's character in its alternate set, or 0
  char ascii = ' ';
};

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
  bool ShowsUnicode() const override { return utf8_; }
  void Beep() override;
  void Tone(double frequency_hz, double length_ms) override;
  void Play(const std::vector<Note>& notes) override;

 private:
  void SetUpModes();
  void SetUpColors();
  void SetUpGlyphs();
  void SetUpKeys();
  void SetUpCursorControl();
  std::string StartBytes() const;
  std::string EndBytes();
  std::string CrashResetBytes() const;

  bool Fits() const { return rows_ >= kScreenRows && cols_ >= kScreenColumns; }
  void ReadSize();
  void Render();
  void ShowEnlargeRequest();
  void DrawRow(std::string& out, int row);
  void DrawRun(std::string& out, int row, int col, int end);
  void DrawCell(std::string& out, const Cell& cell);
  void MoveTo(std::string& out, int row, int col);
  void UsePen(std::string& out, const CellStyle& style);
  void ResetPen(std::string& out);
  void UseLineDrawing(std::string& out, bool on);
  void AppendColor(std::string& out, bool foreground, int color) const;
  void AppendCursor(std::string& out);
  void SetCursorVisible(std::string& out, bool visible);

  void CheckEndSignal();
  void CheckResize();
  // One key from the terminal: its PC code, 0 for a key to drop, -1 when none is waiting.
  int ReadKey();
  bool ReadWaiting(int timeout_ms);
  bool AwaitRestOfKey();
  void DropTypedKeys();
  int ConsoleShiftState() const;
  void WaitForInput();

  int in_fd_;
  int out_fd_;
  std::string term_name_;
  Terminfo info_;
  Controls controls_;
  std::optional<SignalHandlers> signals_;
  termios saved_modes_{};
  bool modes_saved_ = false;
  int rows_ = kScreenRows;
  int cols_ = kScreenColumns;

  ColorMode color_mode_ = ColorMode::kMonochrome;
  std::vector<PairDefinition> pairs_;  // by pair number
  bool utf8_ = false;
  std::array<char32_t, 256> wide_glyphs_{};
  std::array<PlainOutput, 256> plain_glyphs_{};
  KeySequences sequences_;
  std::string pending_;  // bytes read from the terminal and not yet taken as keys
  int esc_delay_ms_ = kEscDelayMs;
  bool linux_console_ = false;
  CursorControl cursor_control_ = CursorControl::kNone;
  std::string cursor_style_;  // Ss, with the style as its parameter
  std::string cursor_reset_;
  std::optional<ConsoleSpeaker> speaker_;

  // The page and cursor the program last showed, and what the terminal holds of them.
  Page page_{};
  Cursor cursor_{};
  bool have_page_ = false;
  Page drawn_{};
  bool drawn_valid_ = false;
  Pen pen_;
  int cursor_visible_ = -1;  // as last set: -1 unknown, 0 hidden, 1 shown
  std::optional<CursorShape> shape_sent_;
  bool shape_ever_sent_ = false;
};

std::string TermName(const TtyOptions& options) {
  if (!options.term.empty()) return options.term;
  const char* env_term = std::getenv("TERM");
  return env_term != nullptr ? env_term : "";
}

TtyTerminal::TtyTerminal(const TtyOptions& options)
    : in_fd_(fileno(options.input)),
      out_fd_(fileno(options.output)),
      term_name_(TermName(options)),
      info_(FitDescription(term_name_)),
      controls_(info_) {
  if (options.handle_signals) signals_.emplace(in_fd_);
  SetUpColors();
  SetUpGlyphs();
  SetUpKeys();
  SetUpCursorControl();
  ReadSize();
  SetUpModes();
  speaker_ = ConsoleSpeaker::Open(out_fd_);
  if (signals_) {
    signals_->SetCrashReset(out_fd_, CrashResetBytes());
    signals_->WatchWindowSize();
  }
  std::string start = StartBytes();
  SetCursorVisible(start, false);
  WriteAll(out_fd_, start);
}

TtyTerminal::~TtyTerminal() {
  WriteAll(out_fd_, EndBytes());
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

void TtyTerminal::SetUpColors() {
  const bool has_colors = info_.Number("colors") >= 0 && info_.Number("pairs") >= 0 &&
                          ((!controls_.setaf.empty() && !controls_.setab.empty()) ||
                           (!controls_.setf.empty() && !controls_.setb.empty()));
  // A direct-colour terminal numbers colours by their RGB value beyond the first eight.
  const int colors = info_.Flag("RGB") || info_.Number("colors") > 256 ? 8 : info_.Number("colors");
  color_mode_ = ChooseColorMode(has_colors, colors, info_.Number("pairs"));
  for (const PairDefinition& pair : PairDefinitions(color_mode_)) {
    const auto number = static_cast<std::size_t>(pair.pair);
    if (number >= pairs_.size()) pairs_.resize(number + 1, PairDefinition{0, -1, -1});
    pairs_[number] = pair;
  }
}

void TtyTerminal::SetUpGlyphs() {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (utf8_) {
    // Each glyph must take one column, as the screen's cells do; one the character set would
    // show wider or not at all has its plain stand-in.
    for (int code = 0; code < 256; ++code) {
      const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
      wide_glyphs_[code] =
          wcwidth(static_cast<wchar_t>(glyph)) == 1
              ? glyph
              : static_cast<char32_t>(PlainGlyphOf(static_cast<std::uint8_t>(code)).ascii);
    }
    return;
  }
  // Without UTF-8 the terminal would show Unicode as stray characters: use line drawing where
  // the terminal has it, plain ASCII elsewhere.
  const std::string acsc = controls_.smacs.empty() ? std::string() : info_.String("acsc");
  for (int code = 0; code < 256; ++code) {
    const PlainGlyph glyph = PlainGlyphOf(static_cast<std::uint8_t>(code));
    plain_glyphs_[code].ascii = glyph.ascii;
    if (glyph.line_drawing != 0) {
      plain_glyphs_[code].line_drawing = LineDrawingCharacter(acsc, glyph.line_drawing);
    }
  }
}

void TtyTerminal::SetUpKeys() {
  // The description's own keys first: where a common sequence means another key there, the
  // description is right.
  for (const KeyCapability& capability : KeyCapabilities()) {
    sequences_.Add(info_.String(std::string(capability.name).c_str()), capability.key);
  }
  for (const KeySequence& extra : ExtraKeySequences()) sequences_.Add(extra.bytes, extra.key);
  esc_delay_ms_ = EscDelayMs();
  if (IsLinuxConsoleName(term_name_)) {
    char request = kLinuxShiftState;
    linux_console_ = ioctl(in_fd_, TIOCLINUX, &request) == 0;
  }
}

void TtyTerminal::SetUpCursorControl() {
  const std::string style = info_.String("Ss");
  if (!style.empty()) {
    cursor_control_ = CursorControl::kDecscusr;
    cursor_style_ = style;
    // Style 0 gives the terminal back its user's own cursor (tmux, VTE, kitty...); the Se of
    // the common descriptions is a steady block, which would stay after the program ended.
    cursor_reset_ = info_.Param("Ss", 0);
  } else if (IsLinuxConsoleName(term_name_)) {
    cursor_control_ = CursorControl::kLinuxConsole;
    cursor_reset_ = std::string(kLinuxCursorDefault);
  }
}

// The alternate screen, the line-drawing set made available, the cursor keys in the mode the
// description's key sequences are for. Most descriptions switch the numeric keypad into
// application mode along with the cursor keys; there its digits and Enter send Esc O sequences
// that few descriptions name, so keypad Enter would arrive as Esc, O and M. Back in numeric
// mode the keypad types as on the PC; the cursor keys stay as the description expects them.
std::string TtyTerminal::StartBytes() const {
  const std::string keypad = info_.String("smkx");
  std::string bytes = info_.String("smcup") + info_.String("enacs") + keypad;
  if (keypad.find(kKeypadApplication) != std::string::npos) bytes += kKeypadNumeric;
  return bytes;
}

// The terminal as the program found it: plain characters, its own cursor, the normal screen,
// the cursor at the bottom line where the screen stays (a terminal without an alternate one).
// The palette was never changed, so it is never reset (which would take the user's theme too).
std::string TtyTerminal::EndBytes() {
  std::string bytes;
  UseLineDrawing(bytes, false);
  bytes += controls_.sgr0;
  if (shape_ever_sent_) bytes += cursor_reset_;
  SetCursorVisible(bytes, true);
  bytes += Terminfo::Fill(controls_.cup, std::max(rows_, 1) - 1, 0);
  bytes += info_.String("rmkx") + info_.String("rmcup");
  return bytes;
}

std::string TtyTerminal::CrashResetBytes() const {
  return controls_.sgr0 + controls_.cnorm + cursor_reset_ + info_.String("rmkx") +
         info_.String("rmcup");
}

void TtyTerminal::ReadSize() {
  // The window's size comes from the terminal itself: LINES and COLUMNS left exported by a
  // shell go stale as soon as the window is resized.
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
    return;
  }
  rows_ = info_.Number("lines") > 0 ? info_.Number("lines") : kScreenRows;
  cols_ = info_.Number("cols") > 0 ? info_.Number("cols") : kScreenColumns;
}

void TtyTerminal::Show(const TextScreen& screen) {
  page_ = screen.PageCells(screen.DisplayedPage());
  cursor_ = screen.CursorState();
  have_page_ = true;
  if (signals_ && signals_->TakeResize()) {
    CheckResize();  // renders the new page at the new size
    return;
  }
  Render();
}

void TtyTerminal::Render() {
  if (!Fits()) {
    ShowEnlargeRequest();
    return;
  }
  std::string out;
  // Hidden before the cells are drawn, so it never flickers across them.
  if (!cursor_.visible) SetCursorVisible(out, false);
  if (!drawn_valid_) {
    // Also blanks whatever lies beyond the 80x25 screen, in the terminal's own colours.
    ResetPen(out);
    out += controls_.clear;
  }
  for (int row = 0; row < kScreenRows; ++row) DrawRow(out, row);
  UseLineDrawing(out, false);
  drawn_ = page_;
  drawn_valid_ = true;
  if (cursor_.visible) AppendCursor(out);
  WriteAll(out_fd_, out);
}

void TtyTerminal::ShowEnlargeRequest() {
  std::string out;
  SetCursorVisible(out, false);
  ResetPen(out);
  out += controls_.clear;
  const std::vector<std::string> request = EnlargeRequestLines(rows_, cols_);
  for (std::size_t row = 0; row < request.size(); ++row) {
    out += Terminfo::Fill(controls_.cup, static_cast<int>(row), 0);
    out += request[row].substr(0, static_cast<std::size_t>(cols_));
  }
  WriteAll(out_fd_, out);
  drawn_valid_ = false;
}

// The cells of a row that changed since the last show, a run of them at a time.
void TtyTerminal::DrawRow(std::string& out, int row) {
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
    for (;;) {
      while (end < kScreenColumns && changed(end)) ++end;
      // A few unchanged cells cost fewer bytes written again than a cursor move over them.
      int next = end;
      while (next < kScreenColumns && next - end < kShortestMove && !changed(next)) ++next;
      if (next == kScreenColumns || !changed(next)) break;
      end = next;
    }
    DrawRun(out, row, col, end);
    col = end;
  }
}

void TtyTerminal::DrawRun(std::string& out, int row, int col, int end) {
  MoveTo(out, row, col);
  const Cell* cells = &page_[static_cast<std::size_t>(row) * kScreenColumns];
  // The terminal's last cell: written with wrapping on, it would scroll the whole screen up a
  // line on a terminal that wraps at once.
  const bool ends_at_corner =
      end == cols_ && row == rows_ - 1 && controls_.auto_margins && !controls_.margin_glitch;
  const int last = ends_at_corner && controls_.rmam.empty() ? end - 1 : end;
  for (int c = col; c < last; ++c) {
    const bool corner = ends_at_corner && c == end - 1;
    if (corner) out += controls_.rmam;
    DrawCell(out, cells[c]);
    if (corner) out += controls_.smam;
  }
}

void TtyTerminal::DrawCell(std::string& out, const Cell& cell) {
  const CellStyle style = StyleOf(color_mode_, cell.fg, cell.bg);
  UsePen(out, style);
  const std::uint8_t code = style.blank ? ' ' : cell.ch;
  if (utf8_) {
    AppendUtf8(out, wide_glyphs_[code]);
    return;
  }
  const PlainOutput& glyph = plain_glyphs_[code];
  UseLineDrawing(out, glyph.line_drawing != 0);
  out += glyph.line_drawing != 0 ? glyph.line_drawing : glyph.ascii;
}

void TtyTerminal::MoveTo(std::string& out, int row, int col) {
  // Some terminals draw the cursor's path in the current colours, or lose them on a move.
  if (!controls_.moves_in_color) ResetPen(out);
  out += Terminfo::Fill(controls_.cup, row, col);
}

// Attributes can only be switched off all together, colours with them; anything else changes
// only what differs from the cell before.
void TtyTerminal::UsePen(std::string& out, const CellStyle& style) {
  if ((pen_.bold && !style.bold) || (pen_.reverse && !style.reverse)) ResetPen(out);
  if (style.bold && !pen_.bold) out += controls_.bold;
  if (style.reverse && !pen_.reverse) out += controls_.rev;
  pen_.bold = style.bold;
  pen_.reverse = style.reverse;
  if (color_mode_ == ColorMode::kMonochrome) return;
  const auto number = static_cast<std::size_t>(style.pair);
  const PairDefinition pair = number < pairs_.size() ? pairs_[number] : PairDefinition{0, -1, -1};
  if (pair.fg >= 0 && pair.fg != pen_.fg) AppendColor(out, true, pair.fg);
  if (pair.bg >= 0 && pair.bg != pen_.bg) AppendColor(out, false, pair.bg);
  pen_.fg = pair.fg;
  pen_.bg = pair.bg;
}

void TtyTerminal::ResetPen(std::string& out) {
  out += controls_.sgr0;
  // Some sgr0 strings leave the alternate character set too (xterm's does), some do not.
  const bool line_drawing = pen_.line_drawing;
  pen_ = Pen{};
  pen_.line_drawing = line_drawing;
  UseLineDrawing(out, false);
}

void TtyTerminal::UseLineDrawing(std::string& out, bool on) {
  if (pen_.line_drawing == on) return;
  out += on ? controls_.smacs : controls_.rmacs;
  pen_.line_drawing = on;
}

// setaf and setab number the first eight colours as curses does; the older setf and setb as
// the PC did, red and blue the other way round.
void TtyTerminal::AppendColor(std::string& out, bool foreground, int color) const {
  const std::string& ansi = foreground ? controls_.setaf : controls_.setab;
  if (!ansi.empty()) {
    out += Terminfo::Fill(ansi, color);
    return;
  }
  const int pc = color < 8 ? ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2) : color;
  out += Terminfo::Fill(foreground ? controls_.setf : controls_.setb, pc);
}

void TtyTerminal::AppendCursor(std::string& out) {
  MoveTo(out, cursor_.row - 1, std::min(cursor_.col, kScreenColumns) - 1);
  SetCursorVisible(out, true);
  if (shape_sent_ == cursor_.shape) return;
  if (cursor_control_ == CursorControl::kDecscusr) {
    out += Terminfo::Fill(cursor_style_, DecscusrStyle(cursor_.shape));
  } else if (cursor_control_ == CursorControl::kLinuxConsole) {
    out += LinuxCursorSequence(cursor_.shape);
  }
  shape_sent_ = cursor_.shape;
  shape_ever_sent_ = shape_ever_sent_ || cursor_control_ != CursorControl::kNone;
}

void TtyTerminal::SetCursorVisible(std::string& out, bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursor_visible_ == wanted) return;
  out += visible ? controls_.cnorm : controls_.civis;
  cursor_visible_ = wanted;
  // Showing the cursor may reset its shape (the Linux console's cnorm does).
  shape_sent_.reset();
}

void TtyTerminal::CheckEndSignal() {
  if (!signals_) return;
  const int signal_number = signals_->TakeEndSignal();
  if (signal_number != 0) throw ProgramEnd{128 + signal_number};
}

void TtyTerminal::CheckResize() {
  const bool was_too_small = !Fits();
  ReadSize();
  // Keys typed while the screen could not be seen and not read yet (the program was busy) are
  // dropped like those read meanwhile, before the screen comes back.
  if (was_too_small && Fits()) DropTypedKeys();
  drawn_valid_ = false;  // the terminal may have reflowed its contents: paint everything
  if (have_page_) Render();
}

void TtyTerminal::DropTypedKeys() {
  tcflush(in_fd_, TCIFLUSH);
  pending_.clear();
}

// Reads what the terminal has sent, waiting up to `timeout_ms` for it; whether anything came.
bool TtyTerminal::ReadWaiting(int timeout_ms) {
  pollfd input{in_fd_, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0 || (input.revents & POLLIN) == 0) return false;
  char bytes[256];
  const ssize_t got = read(in_fd_, bytes, sizeof bytes);
  if (got <= 0) return false;
  pending_.append(bytes, static_cast<std::size_t>(got));
  return true;
}

// The rest of a key whose first bytes have come: whether more came within the Esc delay.
bool TtyTerminal::AwaitRestOfKey() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(esc_delay_ms_);
  // A signal cuts a wait short; the rest of the delay is waited for then.
  for (auto left = std::chrono::milliseconds(esc_delay_ms_); left.count() >= 0;
       left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now())) {
    if (ReadWaiting(static_cast<int>(left.count()))) return true;
    if (left.count() == 0) break;
  }
  return false;
}

int TtyTerminal::ReadKey() {
  if (pending_.empty() && !ReadWaiting(0)) return -1;
  std::optional<DecodedKey> decoded = DecodeKey(sequences_, pending_, true);
  while (!decoded) {
    const bool more = AwaitRestOfKey();
    decoded = DecodeKey(sequences_, pending_, more);
  }
  pending_.erase(0, decoded->length);
  if (!decoded->from_sequence || !linux_console_) return decoded->key;
  return WithConsoleShift(decoded->key, ConsoleShiftState());
}

int TtyTerminal::ConsoleShiftState() const {
  char request = kLinuxShiftState;
  return ioctl(in_fd_, TIOCLINUX, &request) == 0 ? static_cast<unsigned char>(request) : 0;
}

int TtyTerminal::PollKey() {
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

void TtyTerminal::Beep() {
  if (speaker_) {
    speaker_->Beep();
  } else {
    WriteAll(out_fd_, controls_.bel);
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
    WriteAll(out_fd_, controls_.bel);
  }
}

}  // namespace

std::unique_ptr<Terminal> OpenTtyTerminal(const TtyOptions& options) {
  return std::make_unique<TtyTerminal>(options);
}

}  // namespace tabulon
