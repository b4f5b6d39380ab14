// The one place that chooses the terminal backend: the real terminal on standard input and
// output.
#include "platform/terminal/terminal_factory.hpp"

#include <unistd.h>

#include <clocale>
#include <stdexcept>

#include "platform/terminal/tty_terminal.hpp"

namespace tabulon {

std::unique_ptr<Terminal> OpenTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  // The user's character set decides between Unicode glyphs and plain stand-ins. Only the
  // character type is taken from the environment: numbers keep their decimal point whatever
  // the user's locale.
  std::setlocale(LC_CTYPE, "");
  return OpenTtyTerminal(TtyOptions{});
}

}  // namespace tabulon
