// League file names and their policy: which names may be opened at all, the letter-case lookup
// for names a PC program wrote, whether a file is there to read, and whether writing a name
// would leave the league directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// True only for a regular file that can be opened for reading and closed again. Never blocks
// (a FIFO is not waited on), never creates anything; a directory or device is not a file.
bool FileExists(const std::string& name);

// The entries of `directory` named `name` but for letter case (ASCII letters only), in byte
// order; none when the directory cannot be read.
std::vector<std::string> CaseVariants(const std::string& directory, std::string_view name);

// The name to open for a league file written by a PC program, whose names ignore letter case:
// `name` itself if it exists; otherwise the first entry of the current directory (in byte order)
// whose name differs from it only in letter case; otherwise `name` unchanged.
std::string LeagueFileName(const std::string& name);

// False when writing `name`, a file of the current directory, would write elsewhere: it is a
// symbolic link whose target lies outside the current directory (or nowhere yet). A file that
// is not there, or a link that stays inside, is fine.
bool StaysInWorkingDirectory(const std::string& name);

// True when a file name could leave the current directory or be cut short by the system: it
// holds '/' or a control character (codes 0 to 31), or it is empty.
bool IsUnsafeFileName(std::string_view name);

// The last name of `path`: what follows its last '/', or all of it.
std::string_view NameOf(std::string_view path);

// The folder that holds `path`: what comes before its last '/' ("/" for a name at the root),
// or "." for a path without a folder.
std::string FolderOf(std::string_view path);

// `name` made absolute against the current directory, as it was written otherwise ("../"
// kept); `name` itself when the current directory cannot be known (it was removed, or is out of
// reach). Never throws: it names a file in a message about a failure.
std::string AbsoluteName(const std::string& name);

}  // namespace tabulon
