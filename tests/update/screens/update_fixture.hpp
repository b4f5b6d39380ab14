// The update tests' surroundings: the fixture league of tests/support, a headless console with
// scripted keys, a printer that keeps what it was given, and the league's journal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_files.hpp"
#include "platform/printer/printer.hpp"
#include "platform/terminal/console.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"
#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"
#include "update/screens/update_context.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon::testing {

// --- a printer that keeps what it was given ----------------------------------------------------

struct PrintedPages {
  std::vector<std::string> jobs;
  int failure = 0;  // when non-zero, printing fails with this error number
  std::function<void()> while_printing = [] {};  // called while a job is being printed
};

class FakePrinter : public Printer {
 public:
  explicit FakePrinter(PrintedPages& pages) : pages_(pages) {}
  void Print(const std::string& cp437_text) override;

 private:
  PrintedPages& pages_;
};

// --- the update's surroundings -----------------------------------------------------------------

// A scratch league directory, a headless console with a key script, the window presets, the
// owners list and the run state, wired into an UpdateContext.
class UpdateHarness {
 public:
  UpdateHarness();

  // Reads owners.dta (write the league files first).
  void LoadOwners() { owners = ReadOwners(); }

  // The week's update on these screens, as a run makes it once the league is taken (read the
  // owners first): the core's UpdateWeek with the screens' front end.
  RunEnd RunWeek();

  // The core given these owners and journal, watched by `observer`.
  UpdateCore Core(UpdateObserver& observer) { return UpdateCore{owners, journal, observer}; }

  void Keys(std::initializer_list<std::vector<int>> groups) {
    for (const auto& group : groups) {
      for (int key : group) terminal.AddKey(key);
    }
  }

  ScratchWorkDir dir;
  HeadlessTerminal terminal;
  Console console{terminal};
  WindowStyles styles;
  Owners owners;
  Answer answer = Answer::kNotAsked;
  PrintedPages printed;
  int progress_calls = 0;
  LeagueJournal journal;
  std::vector<int> failures_shown;  // the error windows the update showed, by number
  RunState state;
  UpdateContext ctx;
};

}  // namespace tabulon::testing
