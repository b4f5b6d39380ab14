// Starting another program in this one's place.
#pragma once

#include <string>

namespace tabulon {

// Finds the program: a name with a '/' as it stands, otherwise searched on the PATH. Returns the
// path to run, or throws TrappedFailure (53 when it does not exist, 70 when it cannot be run).
std::string FindProgram(const std::string& name, bool search_path);

// Replaces this process with the program at `path`, passing no arguments. Returns only by
// throwing TrappedFailure when the system refuses.
void ReplaceProcess(const std::string& path);

}  // namespace tabulon
