// Figures for the platform layer: how fast a full page copy and flip reaches a terminal, and how
// many bytes a shadowed window costs to open and close compared with repainting the screen.
//
// The real backend writes to a pseudo-terminal whose other side this program reads and counts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/terminal/console.hpp"
#include "platform/terminal/tty_terminal.hpp"
#include "tests/support/headless_terminal.hpp"

namespace tabulon {
namespace {

using testing::HeadlessTerminal;

// The backend on a pseudo-terminal of 80x25 whose output is read back and counted.
class PtyTerminal {
 public:
  explicit PtyTerminal(const char* term) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    input_ = fdopen(slave_, "r");
    output_ = fdopen(dup(slave_), "w");
    terminal_ = OpenTtyTerminal(TtyOptions{input_, output_, term, false});
    TakeBytes();
  }
  ~PtyTerminal() {
    terminal_.reset();
    std::fclose(input_);
    std::fclose(output_);
    close(master_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  Terminal& Term() { return *terminal_; }

  // Bytes written to the terminal since the last call.
  std::size_t TakeBytes() {
    std::size_t total = 0;
    char buffer[8192];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
      total += static_cast<std::size_t>(n);
    }
    return total;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::unique_ptr<Terminal> terminal_;
};

// The shaded backdrop every screen of the program is drawn on: character 176, black on grey.
void PaintBackdrop(Console& console) {
  console.SetPages(0, 0);
  console.SetColor(0, 7);
  for (int row = 1; row <= kScreenRows; ++row) {
    console.Locate(row, 1);
    console.Print(std::string(kScreenColumns, '\xB0'));
  }
}

// A page of other text in other colours, so every cell differs from the backdrop.
void PaintOtherPage(Console& console, int page) {
  console.SetPages(console.DisplayedPage(), page);
  console.SetColor(14, 1);
  for (int row = 1; row <= kScreenRows; ++row) {
    console.Locate(row, 1);
    console.Print(std::string(kScreenColumns, static_cast<char>('A' + row)));
  }
}

// A 44x11 double-line window with six text lines and a shadow (two columns right, one row
// below, dark grey on black over what lies there), drawn on `page` over a copy of page 0.
void DrawShadowedWindow(Console& console, int page) {
  constexpr int kTop = 7;
  constexpr int kLeft = 18;
  constexpr int kWidth = 44;
  constexpr int kHeight = 11;
  console.CopyPage(0, page);
  console.SetPages(console.DisplayedPage(), page);
  console.SetColor(15, 1);
  for (int row = 0; row < kHeight; ++row) {
    std::string line(kWidth, ' ');
    const bool edge = row == 0 || row == kHeight - 1;
    std::fill(line.begin() + 1, line.end() - 1, edge ? '\xCD' : ' ');
    line.front() = row == 0 ? '\xC9' : edge ? '\xC8' : '\xBA';
    line.back() = row == 0 ? '\xBB' : edge ? '\xBC' : '\xBA';
    if (row >= 2 && row <= 7) line.replace(3, 20, "Menu line of text   ");
    console.Locate(kTop + row, kLeft);
    console.Print(line);
  }
  console.SetColor(8, 0);
  for (int row = kTop + 1; row <= kTop + kHeight; ++row) {
    const int first = row == kTop + kHeight ? kLeft + 2 : kLeft + kWidth;
    for (int col = first; col < kLeft + kWidth + 2; ++col) {
      console.Locate(row, col);
      console.Print(std::string(1, static_cast<char>(console.ReadCell(row, col).ch)));
    }
  }
}

// A full screen copied to another page and flipped onto the terminal: every cell changes.
void BM_PageCopyAndFlip_Tty(benchmark::State& state) {
  PtyTerminal pty("xterm-256color");
  Console console(pty.Term());
  PaintBackdrop(console);
  PaintOtherPage(console, 1);
  console.Flush();
  pty.TakeBytes();
  std::size_t bytes = 0;
  int from = 1;
  for (auto _ : state) {
    console.CopyPage(from, 2);
    console.SetPages(2, 2);
    console.Flush();
    bytes += pty.TakeBytes();
    from = 1 - from;
  }
  state.counters["bytes_per_flip"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageCopyAndFlip_Tty);

void BM_PageCopyAndFlip_Headless(benchmark::State& state) {
  HeadlessTerminal terminal;
  Console console(terminal);
  PaintBackdrop(console);
  PaintOtherPage(console, 1);
  int from = 1;
  for (auto _ : state) {
    console.CopyPage(from, 2);
    console.SetPages(2, 2);
    console.Flush();
    from = 1 - from;
  }
}
BENCHMARK(BM_PageCopyAndFlip_Headless);

// Opening a shadowed window over the backdrop and closing it again, against painting the
// whole backdrop on a blank terminal.
void BM_WindowOpenClose_Tty(benchmark::State& state) {
  PtyTerminal pty("xterm-256color");
  Console console(pty.Term());
  PaintBackdrop(console);
  console.Flush();
  const std::size_t repaint = pty.TakeBytes();
  DrawShadowedWindow(console, 1);
  std::size_t open_bytes = 0;
  std::size_t close_bytes = 0;
  for (auto _ : state) {
    console.SetPages(1, 1);
    console.Flush();
    open_bytes += pty.TakeBytes();
    console.SetPages(0, 0);
    console.Flush();
    close_bytes += pty.TakeBytes();
  }
  const auto per_iteration = benchmark::Counter::kAvgIterations;
  state.counters["full_repaint_bytes"] = static_cast<double>(repaint);
  state.counters["open_bytes"] = benchmark::Counter(static_cast<double>(open_bytes), per_iteration);
  state.counters["close_bytes"] =
      benchmark::Counter(static_cast<double>(close_bytes), per_iteration);
}
BENCHMARK(BM_WindowOpenClose_Tty);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
