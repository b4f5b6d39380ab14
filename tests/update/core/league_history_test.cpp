// The league's history as the journal's kept download files give it: what each week's file gave
// each rostered player, and how a correction of an earlier week carries into the weeks after it.
#include "update/core/league_history.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/file_calls.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"
#include "update/core/download_stamp.hpp"

namespace tabulon::testing {
namespace {

constexpr int kJets = 11;
constexpr int kVikings = 21;
constexpr std::size_t kRushing = static_cast<std::size_t>(DownloadSection::kRushing);
constexpr std::size_t kReceiving = static_cast<std::size_t>(DownloadSection::kReceiving);

// A league of one team: an RB of the Jets and a WR of the Vikings.
class LeagueHistoryTest : public ::testing::Test {
 protected:
  LeagueHistoryTest() {
    WriteOwners({"Alpha"});
    WriteConfig(0);
    WriteTeamFile("ALPHA.DTA", Roster({Player("Breece Hall", 2, kJets),
                                       Player("Justin Jefferson", 5, kVikings)}));
    long holder = 0;
    EXPECT_TRUE(journal.Lock(holder));
    index = ReadStarterIndex(ReadOwners(), IndexAccess::kReadOnly);
  }

  // Journals a download file of the week as a completed entry of `kind`; the league itself is
  // not written: the history reads only the kept files.
  JournalEntry Journal(EntryKind kind, int week, const std::string& name,
                       const std::vector<std::string>& lines, int season = 0) {
    WriteDownload(name, lines);
    const UniqueFd file(OpenRegularFile(name, O_RDONLY));
    EntryPlan plan{kind, static_cast<float>(week), DownloadFile{name, DigestOfFile(name)}, "",
                   LeagueFilesToJournal(ReadOwners())};
    plan.season = season;
    journal.Begin(plan, file.Get());
    journal.Complete();
    return journal.StandingEntries().back();
  }

  // A file whose Jets block has Hall's rushing line and whose Vikings block has Jefferson's
  // receiving line, season totals as given.
  static std::vector<std::string> File(const std::string& hall_rushing,
                                       const std::string& jefferson_receiving) {
    return {"ATLANTA FALCONS",
            "NEW YORK JETS",
            "RUSHING           ATT  YDS",
            PlayerLine("HALL,BREECE", hall_rushing),
            "TEAM  0 0 0 0 0",
            "MINNESOTA VIKINGS",
            "RECEIVING         NO   YDS",
            PlayerLine("JEFFERSON,JUSTI", jefferson_receiving),
            "TEAM  0 0 0 0 0"};
  }

  static SectionFigures Figures(float a, float b, float c) { return {a, b, c, 0, 0}; }

  const ScratchWorkDir here;
  LeagueJournal journal;
  StarterIndex index;
};

TEST_F(LeagueHistoryTest, HoldsWhatEachWeeksFileGave) {
  Journal(EntryKind::kUpdate, 1, "W1.CAP", File("10 40 4.0 9 1", "6 80 13.3 20 1"));
  Journal(EntryKind::kUpdate, 2, "W2.CAP", File("16 70 4.4 9 1", "9 101 11.2 20 1"));
  const LeagueHistory history = LeagueHistory::Read(journal, index);
  EXPECT_TRUE(history.Holds(1));
  EXPECT_TRUE(history.Holds(2));
  EXPECT_FALSE(history.Holds(3));
  EXPECT_EQ(history.Week(1)[0].sections[kRushing], Figures(10, 40, 1));
  EXPECT_FALSE(history.Week(1)[0].sections[kReceiving]);
  EXPECT_EQ(history.Week(2)[1].sections[kReceiving], Figures(9, 101, 1));
}

TEST_F(LeagueHistoryTest, ACorrectionCarriesIntoTheWeeksAfterIt) {
  Journal(EntryKind::kUpdate, 1, "W1.CAP", File("10 40 4.0 9 1", "6 80 13.3 20 1"));
  Journal(EntryKind::kUpdate, 2, "W2.CAP", File("16 70 4.4 9 1", "9 101 11.2 20 1"));
  // Week 1 republished: four carries and ten yards taken back from Hall.
  Journal(EntryKind::kCorrection, 1, "W1C.CAP", File("6 30 5.0 9 1", "6 80 13.3 20 1"));
  const LeagueHistory history = LeagueHistory::Read(journal, index);
  EXPECT_EQ(history.Week(1)[0].sections[kRushing], Figures(6, 30, 1));
  EXPECT_EQ(history.Week(2)[0].sections[kRushing], Figures(12, 60, 1));
  EXPECT_EQ(history.Week(2)[1].sections[kReceiving], Figures(9, 101, 1));

  // Week 2 as now published, with its own rows unchanged, changes nothing; a reception more in
  // week 2 changes that alone.
  const std::vector<std::string> week2_now = File("12 60 5.0 9 1", "9 101 11.2 20 1");
  const std::vector<std::string> week2_more = File("12 60 5.0 9 1", "10 109 10.9 20 1");
  WriteDownload("now.cap", week2_now);
  DownloadStream now("now.cap");
  EXPECT_EQ(history.DifferencesOf(2, FiguresGiven(now, index)), Differences(index.size()));
  WriteDownload("more.cap", week2_more);
  DownloadStream more("more.cap");
  const Differences differences = history.DifferencesOf(2, FiguresGiven(more, index));
  EXPECT_FALSE(differences[0].sections[kRushing]);
  EXPECT_EQ(differences[1].sections[kReceiving], Figures(1, 8, 0));
}

TEST_F(LeagueHistoryTest, LeavesOutWhatIsNoLongerStandingAndOtherSeasons) {
  Journal(EntryKind::kUpdate, 1, "W1.CAP", File("10 40 4.0 9 1", "6 80 13.3 20 1"), 2025);
  Journal(EntryKind::kUpdate, 2, "W2.CAP", File("16 70 4.4 9 1", "9 101 11.2 20 1"), 2026);
  EXPECT_TRUE(LeagueHistory::Read(journal, index).Holds(1));
  EXPECT_FALSE(LeagueHistory::Read(journal, index, 2026).Holds(1));
  EXPECT_TRUE(LeagueHistory::Read(journal, index, 2026).Holds(2));
}

TEST_F(LeagueHistoryTest, AKeptFileThatIsDamagedIsNeverReadAsNoHistory) {
  const JournalEntry week1 =
      Journal(EntryKind::kUpdate, 1, "W1.CAP", File("10 40 4.0 9 1", "6 80 13.3 20 1"));
  std::filesystem::remove(std::filesystem::path(kJournalDirectory) / week1.id / kKeptDownloadName);
  EXPECT_THROW(LeagueHistory::Read(journal, index), DamagedJournal);
}

}  // namespace
}  // namespace tabulon::testing
