// Tests of the league journal: manifests that read back as written and damaged ones that never
// do, entries opened before the league changes, the league put back in place, recovery of what
// a killed run left, damaged backups that are never restored, and which updates still stand.
#include "league/journal.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;
using testing::ReadFileText;
using testing::ScratchWorkDir;
using testing::WriteFile;

const std::string kDigest(64, 'a');

JournalEntry SampleEntry() {
  JournalEntry entry;
  entry.kind = EntryKind::kUpdate;
  entry.state = EntryState::kComplete;
  entry.sequence = 12;
  entry.week = 5;
  entry.time = "2026-12-12 19:30:05";
  entry.download = DownloadFile{" my week 5.cap", FileDigest{1234, kDigest}};
  entry.target = "week5-20261205-180000";
  entry.files = {SavedFile{"config.dta", FileDigest{31, kDigest}},
                 SavedFile{"GREENMAC.DTA", FileDigest{2840, std::string(64, 'f')}}};
  return entry;
}

TEST(Manifest, ReadsBackAsWritten) {
  for (EntryState state : {EntryState::kStarted, EntryState::kComplete, EntryState::kRolledBack,
                           EntryState::kReplaced, EntryState::kUndone, EntryState::kDamaged}) {
    JournalEntry entry = SampleEntry();
    entry.state = state;
    std::optional<JournalEntry> read = ParseManifest(ManifestText(entry));
    ASSERT_TRUE(read.has_value()) << ManifestText(entry);
    EXPECT_EQ(*read, entry) << ManifestText(entry);
  }
  JournalEntry undo = SampleEntry();
  undo.kind = EntryKind::kUndo;
  undo.week = 0.5f;
  undo.target.clear();
  EXPECT_EQ(ParseManifest(ManifestText(undo)), undo);
}

TEST(Manifest, ADamagedManifestReadsAsNothing) {
  const std::string good = ManifestText(SampleEntry());
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its end", good.substr(0, good.rfind("end"))},
      {"another header", replaced("tabulon league journal 1", "tabulon league journal 2")},
      {"an unknown state", replaced("state complete", "state finished")},
      {"an unknown line", replaced("kind update\n", "kind update\ncolour blue\n")},
      {"a line twice", replaced("kind update\n", "kind update\nkind update\n")},
      {"a required line missing", replaced("week 5\n", "")},
      {"a sequence that is no number", replaced("sequence 12", "sequence twelve")},
      {"a size that is no number", replaced("file 31 ", "file 3x1 ")},
      {"a short digest", replaced("file 31 " + kDigest, "file 31 abc")},
      {"a file outside the league", replaced("GREENMAC.DTA", "../GREENMAC.DTA")},
      {"a file named twice", replaced("GREENMAC.DTA", "config.dta")},
      {"a file named like the manifest", replaced("GREENMAC.DTA", "manifest")},
      {"a file name no file can have", replaced("GREENMAC.DTA", std::string(300, 'G'))},
      {"a blank line", replaced("kind update\n", "kind update\n\n")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseManifest(c.text).has_value()) << c.what << ":\n" << c.text;
  }
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A league of two files in the working directory, and a download file.
class JournalTest : public ::testing::Test {
 protected:
  JournalTest() {
    WriteFile("config.dta", "week 4");
    WriteFile("TEAM.DTA", "the team before");
    WriteFile("week5.cap", "ATLANTA FALCONS");
    download = DownloadFile{"week5.cap", DigestOfFile("week5.cap")};
  }

  // Begins an update entry, writes the league as an update would, and completes it.
  void ApplyUpdate(float week, const std::string& team_after) {
    journal.Begin(EntryKind::kUpdate, week, download, "", kLeague);
    WriteFile("config.dta", "week " + WeekText(week));
    WriteFile("TEAM.DTA", team_after);
    journal.Complete();
  }

  std::string EntryFolder() const {
    for (const std::string& name : DirectoryNames(kJournalDirectory)) {
      if (IsDirectory(std::string(kJournalDirectory) + "/" + name)) {
        return std::string(kJournalDirectory) + "/" + name;
      }
    }
    return "";
  }

  const std::vector<std::string> kLeague = {"config.dta", "TEAM.DTA"};
  ScratchWorkDir dir;
  LeagueJournal journal;
  DownloadFile download;
};

TEST_F(JournalTest, BeginSavesEveryLeagueFileWithAStartedManifest) {
  journal.Begin(EntryKind::kUpdate, 5, download, "",
                {"config.dta", "TEAM.DTA", "TEAM.DTA", "MISSING.DTA"});
  const std::string folder = EntryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.substr(folder.find('/') + 1, 6), "week5-");
  EXPECT_EQ(ReadFileText(folder + "/config.dta"), "week 4");
  EXPECT_EQ(ReadFileText(folder + "/TEAM.DTA"), "the team before");
  EXPECT_FALSE(std::filesystem::exists(folder + "/MISSING.DTA"));

  const std::vector<JournalEntry> entries = journal.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].state, EntryState::kStarted);
  EXPECT_EQ(entries[0].download, download);
  EXPECT_EQ(entries[0].week, 5);
  ASSERT_EQ(entries[0].files.size(), 2u) << "each file once, missing ones left out";
  EXPECT_EQ(entries[0].files[1].digest, DigestOf(Bytes("the team before")));
  EXPECT_TRUE(journal.HasUnfinished());
}

TEST_F(JournalTest, RollBackPutsEachFileBackInPlace) {
  struct stat before {};
  ASSERT_EQ(::stat("TEAM.DTA", &before), 0);
  journal.Begin(EntryKind::kUpdate, 5, download, "", kLeague);
  WriteFile("config.dta", "week 5, and longer than before");
  WriteFile("TEAM.DTA", "half written");

  journal.RollBackOpen();

  struct stat after {};
  ASSERT_EQ(::stat("TEAM.DTA", &after), 0);
  EXPECT_EQ(ReadFileText("config.dta"), "week 4");
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(journal.Entries().at(0).state, EntryState::kRolledBack);
  EXPECT_FALSE(journal.HasUnfinished());
  journal.RollBackOpen();  // nothing open any more: nothing happens
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
}

TEST_F(JournalTest, ACompletedUpdateStandsAndIsNotPutBack) {
  ApplyUpdate(5, "the team after");
  journal.RollBackOpen();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team after");
  ASSERT_EQ(journal.StandingUpdates().size(), 1u);
  EXPECT_TRUE(journal.RecoverUnfinished().empty());
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team after");
}

TEST_F(JournalTest, TheNextStartPutsBackWhatAKilledRunLeft) {
  ApplyUpdate(5, "week 5 team");
  {
    LeagueJournal killed;
    killed.Begin(EntryKind::kUpdate, 6, download, "", kLeague);
    WriteFile("config.dta", "week 6");
    WriteFile("TEAM.DTA", "half of week 6");
  }  // the program is gone without a word

  const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, Recovery::Outcome::kPutBack);
  EXPECT_EQ(done[0].entry.week, 6);
  EXPECT_EQ(ReadFileText("config.dta"), "week 5");
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
  EXPECT_TRUE(LeagueJournal().RecoverUnfinished().empty()) << "put back once";
}

TEST_F(JournalTest, ADamagedBackupIsNeverRestored) {
  const struct {
    const char* what;
    void (*damage)(const std::string& folder);
    Recovery::Outcome outcome;
  } cases[] = {
      {"a copy missing", [](const std::string& f) { std::filesystem::remove(f + "/TEAM.DTA"); },
       Recovery::Outcome::kBackupDamaged},
      {"a copy of the wrong length",
       [](const std::string& f) { WriteFile(f + "/TEAM.DTA", "the team"); },
       Recovery::Outcome::kBackupDamaged},
      {"a copy changed",
       [](const std::string& f) { WriteFile(f + "/TEAM.DTA", "the team BEFORE"); },
       Recovery::Outcome::kBackupDamaged},
      {"a directory in a copy's place",
       [](const std::string& f) {
         std::filesystem::remove(f + "/TEAM.DTA");
         std::filesystem::create_directory(f + "/TEAM.DTA");
       },
       Recovery::Outcome::kBackupDamaged},
      {"the manifest cut short",
       [](const std::string& f) { WriteFile(f + "/manifest", "tabulon league journal 1\nkind"); },
       Recovery::Outcome::kUnreadable},
      {"the manifest missing",
       [](const std::string& f) { std::filesystem::remove(f + "/manifest"); },
       Recovery::Outcome::kUnreadable},
  };
  ForEachCase(cases, [&](const auto& c) {
    std::filesystem::remove_all(kJournalDirectory);
    WriteFile("config.dta", "week 4");
    WriteFile("TEAM.DTA", "the team before");
    LeagueJournal().Begin(EntryKind::kUpdate, 5, download, "", kLeague);
    WriteFile("TEAM.DTA", "half written");
    c.damage(EntryFolder());

    const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, c.outcome);
    EXPECT_EQ(ReadFileText("TEAM.DTA"), "half written") << "the league is left as it is";
    EXPECT_EQ(ReadFileText("config.dta"), "week 4");
    EXPECT_TRUE(LeagueJournal().RecoverUnfinished().empty()) << "said once";
  });
}

TEST_F(JournalTest, AHalfWrittenEntryIsClearedAwayUnused) {
  // A run that died while copying: the folder never became an entry, and the league was never
  // written.
  MakeDirectory(kJournalDirectory);
  MakeDirectory(std::string(kJournalDirectory) + "/.new-week5-20261212-193000");
  WriteFile(std::string(kJournalDirectory) + "/.new-week5-20261212-193000/TEAM.DTA", "the te");
  EXPECT_TRUE(journal.RecoverUnfinished().empty());
  EXPECT_EQ(DirectoryNames(kJournalDirectory).size(), 0u);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
}

TEST_F(JournalTest, ReplacingAndUndoingTakeUpdatesOutOfTheStandingOnes) {
  ApplyUpdate(5, "week 5 team");
  ApplyUpdate(6, "week 6 team");
  std::vector<JournalEntry> standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 2u);
  const JournalEntry week6 = standing.back();

  // A corrected week 6 replaces the first one: the league goes back to before it first.
  journal.Begin(EntryKind::kUpdate, 6, download, week6.id, journal.FilesBefore(week6));
  journal.RestoreBefore(week6);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
  WriteFile("TEAM.DTA", "corrected week 6 team");
  journal.Complete();
  standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 2u);
  EXPECT_EQ(standing.back().target, week6.id);

  // Undoing the correction undoes week 6: back to the league before either of them.
  const JournalEntry corrected = standing.back();
  journal.Begin(EntryKind::kUndo, 6, corrected.download, corrected.id,
                journal.FilesBefore(corrected));
  journal.RestoreBefore(corrected);
  journal.Complete();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
  EXPECT_EQ(ReadFileText("config.dta"), "week 5");
  standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_EQ(standing[0].week, 5);
}

TEST_F(JournalTest, AnUpdateCompletedJustBeforeACrashStillReplacesItsTarget) {
  ApplyUpdate(5, "week 5 team");
  JournalEntry first = journal.StandingUpdates().at(0);
  journal.Begin(EntryKind::kUpdate, 5, download, first.id, journal.FilesBefore(first));
  journal.RestoreBefore(first);
  journal.Complete();
  // The crash came before the replaced entry's manifest could say so.
  first.state = EntryState::kComplete;
  ReplaceFileAtomically(std::string(kJournalDirectory) + "/" + first.id + "/manifest",
                        ManifestText(first));
  const std::vector<JournalEntry> standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_NE(standing[0].id, first.id);
}

TEST_F(JournalTest, OneLockPerLeague) {
  long holder = 0;
  ASSERT_TRUE(journal.Lock(holder));
  LeagueJournal second;
  EXPECT_FALSE(second.Lock(holder));
  EXPECT_EQ(holder, ::getpid());
}

}  // namespace
}  // namespace tabulon
