// The real terminal backend, written straight to the terminal from its terminfo description.
// Only the factory and the platform's own tests and benchmarks reach it; everything else sees
// the Terminal interface.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/terminal/terminal.hpp"

namespace tabulon {

struct TtyOptions {
  std::FILE* input = stdin;
  std::FILE* output = stdout;
  // The terminal description to use; empty means $TERM.
  std::string term;
  // Handle ending signals, crashes and window-size changes. One terminal in a process may.
  bool handle_signals = true;
};

// Takes over the terminal: alternate screen, raw keys, the PC's colours. The terminal is given
// back as it was when the object is destroyed (or the process dies of a signal, when
// handle_signals is set). Glyphs are drawn as Unicode when the character-type locale is UTF-8,
// so call setlocale(LC_CTYPE, ...) first. Throws std::runtime_error when the terminal
// description is unknown or cannot show the screen.
std::unique_ptr<Terminal> OpenTtyTerminal(const TtyOptions& options);

}  // namespace tabulon
