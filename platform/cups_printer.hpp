// The printer through the system's print service (CUPS).
#pragma once

#include <memory>

#include "platform/printer.hpp"

namespace tabulon {

// The default destination of the print service.
std::unique_ptr<Printer> OpenSystemPrinter();

}  // namespace tabulon
