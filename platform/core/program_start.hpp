// Starting another program in this one's place.
#pragma once

#include <string>

#include "platform/core/file_calls.hpp"

namespace tabulon {

// Finds the program: a name with a '/' as it stands; otherwise "./name" in the current directory,
// or with `search_path` the first runnable match on the PATH (an empty entry meaning the current
// directory). Returns the path to run, or throws TrappedFailure (53 when it does not exist, 70
// when it is not a regular file we may run) naming the file looked for, or for a search of the
// PATH, the name and the directories searched.
std::string FindProgram(const std::string& name, bool search_path);

// A program opened to run in this one's place: the very file checked is the file run.
struct ProgramFile {
  std::string path;
  UniqueFd fd;
};

// Opens the program at `path` to run it, only when it is safe to: a league folder received from
// someone else may hold a program of theirs under the game's name. So it must be a regular file,
// not a link, owned by the user running us or by root, that no one else may write, in a folder
// no one else may write; the checks are made on the file opened, not on its name. Throws
// TrappedFailure naming the file otherwise: 53 when it is not there, 75 with the reason
// (Because()) when it may not be run.
ProgramFile OpenProgramToRun(const std::string& path);

// Replaces this process with `program`, passing no arguments. Returns only by throwing
// TrappedFailure when the system refuses.
void ReplaceProcess(const ProgramFile& program);

}  // namespace tabulon
