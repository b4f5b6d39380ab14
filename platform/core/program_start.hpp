// Starting another program in this one's place.
#pragma once

#include <string>

namespace tabulon {

// Finds the program: a name with a '/' as it stands; otherwise "./name" in the current directory,
// or with `search_path` the first runnable match on the PATH (an empty entry meaning the current
// directory). Returns the path to run, or throws TrappedFailure (53 when it does not exist, 70
// when it is not a regular file we may run) naming the file looked for, or for a search of the
// PATH, the name and the directories searched.
std::string FindProgram(const std::string& name, bool search_path);

// Replaces this process with the program at `path`, passing no arguments. Returns only by
// throwing TrappedFailure when the system refuses.
void ReplaceProcess(const std::string& path);

}  // namespace tabulon
