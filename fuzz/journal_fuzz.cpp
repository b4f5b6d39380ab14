// Fuzz target: a league journal damaged in any way. The input is a manifest, then (after a NUL)
// the bytes of one copy. Whatever they hold, the start of a run never restores a league file
// from a copy that is not whole and exactly what its manifest recorded, nor removes one its
// manifest does not name as absent; and any manifest it accepts reads back as it was written.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "league/journal.hpp"
#include "platform/core/durable_files.hpp"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::string kLeague[] = {"config.dta", "TEAM.DTA"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                        std::string("/tabulon-journal-fuzz-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  fs::current_path(pattern);
  static const std::string kScratch = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(kScratch, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulon;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view manifest = input.substr(0, split);
  const std::string_view copy =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  if (const auto entry = ParseManifest(manifest)) {
    if (ParseManifest(ManifestText(*entry)) != *entry) std::abort();
  }

  fs::remove_all(kJournalDirectory);
  Write("config.dta", "the league's own configuration");
  Write("TEAM.DTA", "the league's own team file");
  fs::create_directories(std::string(kJournalDirectory) + "/week5-20261212-193000");
  const std::string folder = std::string(kJournalDirectory) + "/week5-20261212-193000/";
  Write(folder + "manifest", manifest);
  for (const std::string& name : kLeague) Write(folder + name, copy);

  LeagueJournal journal;
  journal.RecoverUnfinished();
  const auto parsed = ParseManifest(manifest);
  for (const std::string& name : kLeague) {
    if (!fs::exists(name)) {
      // Removed: only as a file the entry brought back, by a whole manifest that says so.
      const bool absent =
          parsed && parsed->state == EntryState::kStarted &&
          std::find(parsed->absent.begin(), parsed->absent.end(), name) != parsed->absent.end();
      if (!absent) std::abort();
      continue;
    }
    const std::string now = Read(name);
    if (now == "the league's own configuration" || now == "the league's own team file") continue;
    // Changed: only from a copy whose manifest was whole and named this file with its hash.
    if (!parsed || parsed->state != EntryState::kStarted || now != copy) std::abort();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size());
    bool recorded = false;
    for (const SavedFile& file : parsed->files) {
      recorded = recorded || (file.name == name && file.digest == DigestOf(bytes));
    }
    if (!recorded) std::abort();
  }
  return 0;
}
