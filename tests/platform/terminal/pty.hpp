// A pseudo-terminal for tests of the real terminal backend: the backend runs on the slave side,
// the test types keys into the master side and reads back every byte the backend wrote.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal/tty_terminal.hpp"
#include "tests/support/environment.hpp"

namespace tabulon::testing {

class Pty {
 public:
  explicit Pty(int rows = 25, int cols = 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
    input_ = fdopen(slave_, "r");
    output_ = fdopen(dup(slave_), "w");
  }
  ~Pty() {
    std::fclose(input_);
    std::fclose(output_);
    if (master_ >= 0) close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  TtyOptions Options(std::string term, bool handle_signals = false) const {
    return TtyOptions{input_, output_, std::move(term), handle_signals};
  }

  // Bytes as a terminal sends them when keys are pressed.
  void Type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t written = write(master_, bytes.data(), bytes.size());
  }

  // Everything written to the terminal since the last call.
  std::string TakeOutput() {
    std::string out;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  void Resize(int rows, int cols) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // The terminal side hangs up, as when its window is closed.
  void Hangup() {
    close(master_);
    master_ = -1;
  }

  int SlaveFd() const { return slave_; }

 private:
  // The size must come from the terminal itself, not from a test runner's environment.
  EnvironmentVariable lines_{"LINES", std::nullopt};
  EnvironmentVariable columns_{"COLUMNS", std::nullopt};
  int master_ = -1;
  int slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
};

}  // namespace tabulon::testing
