// Tabulon's entry point: arguments, the terminal, one run, and what the run asked for at its end.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

#include "platform/cups_printer.hpp"
#include "platform/errors.hpp"
#include "platform/program_start.hpp"
#include "platform/terminal_factory.hpp"
#include "program/context.hpp"
#include "program/startup.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tabulon [--help | --version]\n"
    "\n"
    "Tabulon brings the player statistics of a Benchboss Fantasy Football league up to date\n"
    "from this week's captured NFL statistics file. Start it in the directory that holds the\n"
    "league's files (owners.dta, config.dta and the team files). See tabulon(1).\n";

constexpr const char* kVersion = "tabulon 1.0.0\n";

int RunInTerminal() {
  using namespace tabulon;
  RunOutcome outcome;
  {
    std::unique_ptr<Terminal> terminal;
    try {
      terminal = OpenTerminal();
    } catch (const std::exception& error) {
      std::cerr << "tabulon: " << error.what() << "\n";
      return 1;
    }
    Console console(*terminal);
    ProgramContext context(console);
    context.open_printer = OpenSystemPrinter;
    outcome = RunTabulon(context);
  }  // the terminal is given back here, before anything is printed or started

  if (!outcome.message.empty()) std::cerr << outcome.message << "\n";
  if (!outcome.replace_with.empty()) {
    try {
      ReplaceProcess(outcome.replace_with);
    } catch (const TrappedFailure& failure) {
      std::cerr << "tabulon: cannot start " << outcome.replace_with << " (error "
                << failure.Number() << ")\n";
      return 1;
    }
  }
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::cout << kVersion;
      return 0;
    }
    std::cerr << kUsage;
    return 2;
  }
  try {
    return RunInTerminal();
  } catch (const std::exception& error) {
    std::cerr << "tabulon: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "tabulon: unexpected failure\n";
  }
  return 1;
}
