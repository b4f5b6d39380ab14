// The update tests' harness.
#include "tests/update/screens/update_fixture.hpp"

#include "platform/core/errors.hpp"
#include "update/core/update_run.hpp"
#include "update/screens/screens_front_end.hpp"

namespace tabulon::testing {

void FakePrinter::Print(const std::string& cp437_text) {
  pages_.while_printing();
  if (pages_.failure != 0) throw TrappedFailure(pages_.failure);
  pages_.jobs.push_back(cp437_text);
}

UpdateHarness::UpdateHarness()
    : ctx{console, styles, answer, [this] { return std::make_unique<FakePrinter>(printed); },
          // The marker walks through its five cells in turn, so screens are the same every run.
          [this] { return progress_calls++ % 5 + 1; },
          [this](const TrappedFailure& failure) { failures_shown.push_back(failure.Number()); }} {
  WindowDefaults(styles);
  ctx.today = [] { return std::string("2026-10-04"); };
}

RunEnd UpdateHarness::RunWeek() {
  ScreensFrontEnd front(ctx, state);
  UpdateRun run{journal, owners, state};
  return UpdateWeek(front, run);
}

}  // namespace tabulon::testing
