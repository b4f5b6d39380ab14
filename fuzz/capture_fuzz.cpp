// Fuzz target: any download file, run through a whole update of the sample league with scripted
// keys. It must end in one of the program's own ways, and no byte of a team file that the update
// does not own (names, tackles, contract, slot, NFL team, how acquired) may change.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "league/records.hpp"
#include "platform/core/errors.hpp"
#include "platform/terminal/console.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"
#include "update/core/update_run.hpp"
#include "update/screens/screens_front_end.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// The league as shipped, kept in memory and written back before every run.
std::map<std::string, Bytes>& League() {
  static std::map<std::string, Bytes> files;
  return files;
}

// The scratch league directory, removed when the fuzzer ends.
fs::path& LeagueDir() {
  static fs::path dir;
  return dir;
}

void SetUpLeague() {
  // Each run journals the league and syncs its copies: on a memory file system that costs
  // nothing, so the fuzzer keeps its pace.
  std::string pattern =
      fs::is_directory("/dev/shm") ? "/dev/shm/tabulon-fuzz-XXXXXX" : "/tmp/tabulon-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  LeagueDir() = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(LeagueDir(), ignored);
  });
  fs::current_path(LeagueDir());
  for (const auto& entry : fs::directory_iterator(TABULON_SAMPLE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".DTA") || name.ends_with(".dta")) League()[name] = Read(entry.path());
  }
}

// Byte ranges of a player record that the update may write: the weekly and season figures
// except the tackles.
bool UpdateOwns(std::size_t offset) {
  const bool figures = offset >= 20 && offset < 86;
  const bool tackles = (offset >= 42 && offset < 44) || (offset >= 76 && offset < 78);
  return figures && !tackles;
}

void CheckTeamFile(const std::string& name, const Bytes& before) {
  const Bytes after = Read(name);
  if (after.size() != before.size()) std::abort();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i] && !UpdateOwns(i % tabulon::kPlayerRecordLength)) std::abort();
  }
}

void RunUpdate() {
  using namespace tabulon;
  using tabulon::testing::HeadlessTerminal;
  HeadlessTerminal terminal;
  for (char c : std::string("capture")) terminal.AddKey(c);
  // File name, week, its YES, no pauses, its YES, then Esc at the report menu.
  terminal.AddKeys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  Console console(terminal);
  WindowStyles styles;
  WindowDefaults(styles);
  Owners owners = ReadOwners();
  Answer answer = Answer::kNotAsked;
  LeagueJournal journal;
  UpdateContext context{console, styles,           answer,
                        nullptr, [] { return 3; }, [](const TrappedFailure&) {}};
  RunState state;
  ScreensFrontEnd front(context, state);
  UpdateRun run{journal, owners, state};
  // Every end the core returns is one of the program's own (no Atlanta Falcons near the start
  // puts the league back); anything else (a failure) escapes and ends the fuzzer with a report.
  // A file may bring a question the script does not answer (a stamp naming another week, say),
  // so the keys can run out before the end: that is a user gone mid-run, as a closed terminal
  // would be, and the bytes the update does not own must still be as they were.
  try {
    UpdateWeek(front, run);
  } catch (const testing::KeyScriptExhausted&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpLeague();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& [name, bytes] : League()) Write(name, bytes.data(), bytes.size());
  fs::remove_all(tabulon::kJournalDirectory);  // every run starts from a league never updated
  Write("capture", reinterpret_cast<const char*>(data), size);
  RunUpdate();
  for (const auto& [name, bytes] : League()) {
    if (name != "config.dta" && name != "owners.dta") CheckTeamFile(name, bytes);
  }
  return 0;
}
