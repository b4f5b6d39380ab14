// Files made in a folder for a test, as the journal makes its copies: created where nothing is
// yet (not even a link) and synced together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/durable_files.hpp"

namespace tabulon::testing {

// A file to create: its name in a folder and its bytes.
struct NewFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Creates every file of `files` in `folder` (none may be there yet) and syncs them together.
inline void CreateFilesSynced(const Folder& folder, const std::vector<NewFile>& files) {
  NewFiles created(folder);
  for (const NewFile& file : files) created.Add(file.name, file.bytes);
  created.SyncAll();
}

}  // namespace tabulon::testing
