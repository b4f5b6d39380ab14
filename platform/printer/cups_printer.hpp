// The printer through the system's print service (CUPS): the report goes to the default
// destination as one plain-text job in UTF-8 through the service's destination API (which sets
// up driverless printers on demand and answers authentication). The decisions are print_job's;
// this is the one place that talks to the service.
#pragma once

#include <memory>

#include "platform/printer/print_job.hpp"
#include "platform/printer/printer.hpp"

namespace tabulon {

// The print service named by the usual CUPS settings (CUPS_SERVER, client.conf, the local
// socket).
std::unique_ptr<PrintService> OpenCupsService();

// The default destination of the print service.
std::unique_ptr<Printer> OpenSystemPrinter();

}  // namespace tabulon
