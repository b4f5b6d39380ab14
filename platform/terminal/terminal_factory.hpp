// The one place that chooses the terminal backend.
#pragma once

#include <memory>

#include "platform/terminal/terminal.hpp"

namespace tabulon {

// The real terminal on standard input and output. Throws std::runtime_error when there is none
// (not a terminal, or no usable terminal description).
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace tabulon
