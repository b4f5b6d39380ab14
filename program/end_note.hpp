// The plain line Tabulon leaves on standard error when it ends with a message of its own: the
// screen's words are the PC's, so this line says where it looked, for a user who started it in
// the wrong directory or typed a name it could not find.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {

// "tabulon: WHAT: looked for NAME in DIRECTORY", with `file` split into its last part and the
// absolute directory it was looked for in. Like every line for standard error, it is made
// terminal-safe where it is written (platform/core/standard_error.hpp).
std::string LookedForNote(std::string_view what, const std::string& file);

// "tabulon: can't find Atlanta Falcons in the first LINES lines of FILE", FILE made absolute.
std::string NoFirstTeamNote(const std::string& file, int lines);

// The line left at the end of a run whose update completed, however the run ended after it:
// "tabulon: week 5 applied; 4 starters not updated, listed in problem.prn", or "every starter
// updated", or why the report was not written. For a correction: "tabulon: week 5 corrected: 3
// records, season totals only" (an older week), "... season totals and week 5's figures" (the
// league's week), or "no record changed".
std::string AppliedNote(const UpdateResult& result);

// The lines that follow a correction's: one for each record it left as it was, and why.
std::vector<std::string> UntouchedNotes(const UpdateResult& result);

// Why a file was refused, as the line left on standard error says it: "tabulon: WEEK5.CAP needs
// the correction of week 3 (1f2e9a0b) applied first; nothing was changed". `typed` is the
// download file's name as the user gave it.
std::string RefusalNote(const Refusal& refusal, const std::string& typed);

// Weeks as the lines and messages name them: "week 5", "weeks 5 and 6", "weeks 5, 6 and 8".
std::string WeeksText(const std::vector<float>& weeks);
// The weeks from `first` to `last`: "week 5", "weeks 5 and 6", "weeks 5 to 8".
std::string WeekRangeText(float first, float last);

// A section of the download file as the lines and messages name it: "rushing".
std::string_view SectionWord(DownloadSection section);

}  // namespace tabulon
