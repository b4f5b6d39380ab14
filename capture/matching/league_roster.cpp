// Reading the league through the update's own starter index, in the league's directory.
#include "capture/matching/league_roster.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capture/reading/capture_error.hpp"
#include "capture/reading/input_file.hpp"
#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "update/core/download_format.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon::capture {
namespace {

constexpr char kOwnersFile[] = "owners.dta";

// League files are opened by bare name, as the game's programs do, so reading a league means
// standing in its directory; this goes there and comes back, whatever happens meanwhile.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir)
      : saved_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (saved_ < 0) Fail("the current directory", errno);
    if (::chdir(dir.c_str()) != 0) {
      const int error = errno;
      ::close(saved_);
      Fail(dir, error);
    }
  }
  ~InDirectory() {
    // Nothing sensible can be done if the way back is gone; the run's other paths are absolute.
    [[maybe_unused]] const int ignored = ::fchdir(saved_);
    ::close(saved_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  [[noreturn]] static void Fail(const std::string& dir, int error) {
    throw CaptureError("cannot enter " + dir + ": " + std::strerror(error));
  }
  int saved_;
};

// A team name that makes no file name ('/' in it, a control character): its team file cannot
// be, whatever the folder holds.
void RequireTeamFileNames(const Owners& owners, const std::string& dir) {
  for (int n = 1; n <= owners.OwnerCount(); ++n) {
    const std::string& team = owners.OwnerTeam(n);
    if (IsUnsafeFileName(TeamFileName(team))) {
      throw CaptureError("the league in " + dir + " cannot be read: the team name '" +
                         Cp437ToUtf8(team) + "' in owners.dta cannot be a file name");
    }
  }
}

League LeagueHere(const std::string& dir) {
  const Owners owners = ReadOwners();
  RequireTeamFileNames(owners, dir);
  League league;
  // The update's own index, every file opened for reading only.
  for (StarterEntry& entry : ReadStarterIndex(owners, IndexAccess::kReadOnly)) {
    const std::string& owner_team = owners.OwnerTeam(entry.OwnerNumber);
    TeamFile file(TeamFileName(owner_team), RecordFile::Access::kReadOnly);
    PlayerRecord record = file.Read(entry.RecordNumber);
    league.roster.push_back(RosterPlayer{std::move(entry), std::move(record), owner_team});
  }
  league.stored_week = ConfigFile(RecordFile::Access::kReadOnly).Read().WeekOfPlay;
  return league;
}

std::string JournalIn(const std::string& dir) { return dir + "/" + kJournalDirectory; }

// Why the league in `dir` cannot be read, naming the file: Tabulon's error, or, for a name that
// is no regular file (which Tabulon refuses as error 75 without waiting on it), what it is.
std::string LeagueFailure(const std::string& dir, const TrappedFailure& failure) {
  const std::string& file = failure.File();
  const std::string shown = file.empty() || file.front() == '/' ? file : dir + "/" + file;
  struct stat info {};
  if (failure.Number() == kPathFileAccessError && !file.empty() &&
      ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return "the league in " + dir + " cannot be read: " + NotARegularFile(shown, info.st_mode);
  }
  const std::string& text = ErrorText(failure.Number());
  std::string said = "the league in " + dir +
                     " cannot be read: " + (text.empty() ? "" : text + ", ") + "error " +
                     std::to_string(failure.Number());
  if (!shown.empty()) said += ": " + shown;
  return said;
}

std::string FailureText(const TrappedFailure& failure) {
  const std::string& text = ErrorText(failure.Number());
  std::string said =
      (text.empty() ? "" : text + ", ") + "error " + std::to_string(failure.Number());
  if (!failure.File().empty()) said += ": " + failure.File();
  return said;
}

}  // namespace

StarterIndex IndexOf(const League& league) {
  StarterIndex index;
  index.reserve(league.roster.size());
  for (const RosterPlayer& player : league.roster) index.push_back(player.entry);
  return index;
}

void RefuseUnfinishedUpdate(const std::string& dir) {
  bool unfinished = false;
  try {
    unfinished = LeagueJournal(JournalIn(dir)).HasUnfinished();
  } catch (const TrappedFailure&) {
    return;  // a journal that cannot be read at all is told when its history is read
  }
  if (unfinished) {
    throw CaptureError(
        "the league has an update that did not finish: start Tabulon in it first, which puts it "
        "back");
  }
}

void RefuseLeagueInUse(const std::string& dir) {
  std::optional<long> holder;
  try {
    holder = LeagueJournal(JournalIn(dir)).LockHolder();
  } catch (const TrappedFailure&) {
    return;  // a journal that cannot be read at all is told when its history is read
  }
  if (!holder) return;
  const std::string process = *holder > 0 ? " (process " + std::to_string(*holder) + ")" : "";
  throw CaptureError("the league is being updated: Tabulon" + process +
                     " holds it; run the capture again once Tabulon has ended");
}

HistoryRead ReadHistory(const std::string& dir, const League& league, int season) {
  HistoryRead read;
  try {
    read.history = LeagueHistory::Read(LeagueJournal(JournalIn(dir)), IndexOf(league), season);
  } catch (const DamagedJournal& damaged) {
    read.unreadable = std::string(damaged.what()) + " (its kept download file is not whole)";
  } catch (const TrappedFailure& failure) {
    read.unreadable = FailureText(failure);
  }
  return read;
}

Figures StoredSeason(const PlayerRecord& record) {
  Figures stored{};
  for (const SectionFormat& format : DownloadSections()) {
    for (const SectionColumn& column : format.columns) {
      stored[column.figure] = column.season != nullptr
                                  ? static_cast<double>(record.*column.season)
                                  : static_cast<double>(record.*column.season_single);
    }
  }
  return stored;
}

bool HoldsLeague(const std::string& dir) {
  InDirectory here(dir);
  // Anything of the name makes a league, a FIFO too: it is then refused by name when the league
  // is read, never taken for no league at all.
  struct stat info {};
  return ::stat(LeagueFileName(kOwnersFile).c_str(), &info) == 0;
}

League ReadLeague(const std::string& dir) {
  InDirectory here(dir);
  const std::string owners = LeagueFileName(kOwnersFile);
  struct stat info {};
  if (::stat(owners.c_str(), &info) != 0) {
    throw CaptureError(dir + " holds no league: there is no " + kOwnersFile);
  }
  try {
    return LeagueHere(dir);
  } catch (const TrappedFailure& failure) {
    throw CaptureError(LeagueFailure(dir, failure));
  }
}

}  // namespace tabulon::capture
