// The lines left on standard error at the end of a run: what a completed update did.
#include "program/end_note.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.hpp"
#include "update/core/update_core.hpp"

namespace tabulon::testing {
namespace {

TEST(AppliedNote, TheLineLeftAtTheEndSaysWhatTheUpdateDid) {
  const struct {
    const char* what;
    UpdateResult result;
    std::string line;
  } cases[] = {
      {"every starter updated",
       {true, 5, 0, "problem.prn", ""},
       "tabulon: week 5 applied; every starter updated"},
      {"one starter, in problem.prn",
       {true, 12, 1, "problem.prn", ""},
       "tabulon: week 12 applied; 1 starter not updated, listed in problem.prn"},
      {"printed",
       {true, 5, 4, "the printed report", ""},
       "tabulon: week 5 applied; 4 starters not updated, listed in the printed report"},
      {"no report chosen",
       {true, 5, 4, "", ""},
       "tabulon: week 5 applied; 4 starters not updated (no report written)"},
      {"the report failed",
       {true, 5, 4, "", "error 61 (DISK FULL): problem.prn"},
       "tabulon: week 5 applied; 4 starters not updated; the report was not written: error 61 "
       "(DISK FULL): problem.prn"},
      {"the report failed, then went to the printer",
       {true, 5, 4, "the printed report", "error 61 (DISK FULL): problem.prn"},
       "tabulon: week 5 applied; 4 starters not updated, listed in the printed report"},
  };
  ForEachCase(cases, [](const auto& c) { EXPECT_EQ(AppliedNote(c.result), c.line); });
}

}  // namespace
}  // namespace tabulon::testing
