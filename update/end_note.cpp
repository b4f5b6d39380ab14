// The plain line left on standard error when the program ends with a message of its own.
#include "update/end_note.hpp"

#include <filesystem>

#include "platform/file_names.hpp"
#include "platform/text.hpp"

namespace tabulon {
namespace {

// Made absolute, then normalized by text alone, so "." and ".." parts drop out without the disk
// being asked; a name ending in a separator keeps an empty last part.
std::filesystem::path AbsolutePath(const std::string& file) {
  return std::filesystem::path(AbsoluteName(file)).lexically_normal();
}

}  // namespace

std::string LookedForNote(std::string_view what, const std::string& file) {
  const std::filesystem::path path = AbsolutePath(file);
  // A name that ends in a separator, as "data/", has no file name, so the whole absolute path is
  // shown instead of a split.
  if (!path.has_filename()) {
    return "tabulon: " + std::string(what) + ": no file name was given (in " + path.string() + ")";
  }
  // For example, "/home/pat/league/week5.txt" gives "looked for week5.txt in /home/pat/league".
  return "tabulon: " + std::string(what) + ": looked for " + path.filename().string() + " in " +
         path.parent_path().string();
}

std::string NoFirstTeamNote(const std::string& file, int lines) {
  return "tabulon: can't find Atlanta Falcons in the first " + std::to_string(lines) +
         " lines of " + AbsolutePath(file).string();
}

// With 4 starters left and the report in problem.prn, this returns early with ", listed in
// problem.prn". With a count of 0, a report failure is still added when one was recorded. A count
// above 0 with neither a listing nor a failure ends in "(no report written)".
std::string AppliedNote(const UpdateResult& result) {
  std::string line = "tabulon: week " + ShownWeek(result.week) + " applied; ";
  const int count = result.starters_not_updated;
  if (count == 0) {
    line += "every starter updated";
  } else {
    line += std::to_string(count) + (count == 1 ? " starter" : " starters") + " not updated";
    if (!result.listed_in.empty()) return line + ", listed in " + result.listed_in;
  }
  if (result.listed_in.empty() && !result.report_failure.empty()) {
    return line + "; the report was not written: " + result.report_failure;
  }
  if (count > 0 && result.listed_in.empty()) line += " (no report written)";
  return line;
}

}  // namespace tabulon
