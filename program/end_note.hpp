// The plain lines Tabulon leaves on standard error: why a run ended, and what its update did. The
// screen's words are the PC's, so these lines say where it looked, for a user who started it in
// the wrong directory or typed a name it could not find. Both the screens' run and the run
// without a screen word their ends here, from the core's outcome (update/core/run_end.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {

// The line for standard error of how a run ended; "" for an end that needs none of its own (a
// completed update, and the undo's ends, which its messages say).
std::string EndNote(const RunEnd& end);

// "tabulon: WHAT: looked for NAME in DIRECTORY", with `file` split into its last part and the
// absolute directory it was looked for in. Like every line for standard error, it is made
// terminal-safe where it is written (platform/core/standard_error.hpp).
std::string LookedForNote(std::string_view what, const std::string& file);

// "tabulon: can't find Atlanta Falcons in the first LINES lines of FILE", FILE made absolute.
std::string NoFirstTeamNote(const std::string& file, int lines);

// Where the team files were looked for: owner 1's team file, `team_file`, or, when it is "" (the
// owners file names no team), the owners file.
std::string TeamFilesNote(const std::string& team_file, const std::string& team = "");

// The lines when another Tabulon (process `holder`, 0 when unknown) has the league, and when the
// league is half-written and not accepted as it stands.
std::string LeagueInUseNote(long holder);
// "tabulon: week 5 undone (applied 2026-10-06 06:00:12); the league is as it was before it", or
// "week 3's correction undone ...".
std::string UndoneNote(const JournalEntry& entry);
std::string HalfWrittenNote(const Recovery& recovery);

// The line left at the end of a run whose update completed, however the run ended after it:
// "tabulon: week 5 applied; 4 starters not updated, listed in problem.prn", or "every starter
// updated", or why the report was not written. For a correction: "tabulon: week 5 corrected: 3
// records, season totals only" (an older week), "... season totals and week 5's figures" (the
// league's week), or "no record changed".
std::string AppliedNote(const UpdateResult& result);

// The lines that follow a correction's: one for each record it left as it was, and why.
std::vector<std::string> UntouchedNotes(const UpdateResult& result);

// The warning that lines of the download file too long for any download file were passed over
// (each as an empty line, so that a team's name in one never starts a block), or nothing.
std::optional<std::string> LongLinesNote(const UpdateResult& result);

// Why a file was refused, as the line left on standard error says it: "tabulon: WEEK5.CAP needs
// the correction of week 3 (1f2e9a0b) applied first; nothing was changed". `typed` is the
// download file's name as the user gave it.
std::string RefusalNote(const Refusal& refusal, const std::string& typed);

// A concern the run without a screen was given no option to settle, as its refusal says it: what
// is the matter, that nothing changed, and the option that would have said yes.
std::string ConcernNote(const Concern& concern, const std::string& typed);

// A section of the download file as the lines name it: "rushing".
std::string_view SectionWord(DownloadSection section);

}  // namespace tabulon
