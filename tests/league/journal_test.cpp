// Tests of the league journal: manifests that read back as written and damaged ones that never
// do, entries opened before the league changes, the league put back in place, recovery of what
// a killed run left, damaged backups that are never restored, and which updates still stand.
#include "league/journal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/manifest_edit.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::EditManifest;
using testing::ForEachCase;
using testing::ReadFileText;
using testing::ScratchWorkDir;
using testing::WriteFile;

// Views the string's bytes in place, without a copy, so the span is valid only while `text` lives.
// It lets the test digest the bytes a copy should hold.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A league of two files in the working directory, and a download file.
class JournalTest : public ::testing::Test {
 protected:
  // `dir` is declared before `journal`, so it is constructed first and destroyed last. The league
  // written here is week 4's, the state every update in these tests starts from, and the digest of
  // week5.cap is what each entry's download is expected to carry.
  JournalTest() {
    WriteFile("config.dta", "week 4");
    WriteFile("TEAM.DTA", "the team before");
    WriteFile("week5.cap", "ATLANTA FALCONS");
    download = DownloadFile{"week5.cap", DigestOfFile("week5.cap")};
  }

  // Begins an update entry, writes the league as an update would, and completes it.
  void ApplyUpdate(float week, const std::string& team_after) {
    // Begin comes before the league is written, so the copies it takes hold the league as it was.
    // An empty target makes this a plain update rather than the replacement of an earlier one.
    journal.Begin(Plan(EntryKind::kUpdate, week, "", kLeague));
    WriteFile("config.dta", "week " + WeekText(week));
    WriteFile("TEAM.DTA", team_after);
    journal.Complete();
  }

  EntryPlan Plan(EntryKind kind, float week, const std::string& target,
                 const std::vector<std::string>& files) const {
    // Every plan carries the fixture's download file, so entries can be compared against
    // `download`.
    return EntryPlan{kind, week, download, target, files};
  }

  static std::string EntryFolder() {
    // Directory iteration order is unspecified, so this gives a particular folder only when the
    // journal holds a single entry, as it does wherever the tests call it. It returns "" when
    // there is none.
    for (const auto& entry : std::filesystem::directory_iterator(kJournalDirectory)) {
      if (entry.is_directory()) return entry.path().string();
    }
    return "";
  }

  static inline const std::vector<std::string> kLeague = {"config.dta", "TEAM.DTA"};
  ScratchWorkDir dir;
  LeagueJournal journal;
  DownloadFile download;
};

TEST_F(JournalTest, BeginSavesEveryLeagueFileWithAStartedManifest) {
  // TEAM.DTA is named twice and MISSING.DTA does not exist. The manifest should list each file
  // once and leave out the missing one.
  journal.Begin(
      Plan(EntryKind::kUpdate, 5, "", {"config.dta", "TEAM.DTA", "TEAM.DTA", "MISSING.DTA"}));
  const std::string folder = EntryFolder();
  ASSERT_FALSE(folder.empty());
  // The entry folder's name, after the journal directory's part, begins with the week it was
  // opened for.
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
  // files[1] is TEAM.DTA, second as in the plan, and its digest is taken from the bytes that stood
  // before the update.
  EXPECT_EQ(entries[0].files[1].digest, DigestOf(Bytes("the team before")));
  EXPECT_TRUE(journal.HasUnfinished());
}

TEST_F(JournalTest, RollBackPutsEachFileBackInPlace) {
  struct stat before {};
  ASSERT_EQ(::stat("TEAM.DTA", &before), 0);
  journal.Begin(Plan(EntryKind::kUpdate, 5, "", kLeague));
  WriteFile("config.dta", "week 5, and longer than before");
  WriteFile("TEAM.DTA", "half written");

  // config.dta was rewritten longer than its copy, so restoring it also has to shorten the file.
  journal.RollBackOpen();

  struct stat after {};
  ASSERT_EQ(::stat("TEAM.DTA", &after), 0);
  EXPECT_EQ(ReadFileText("config.dta"), "week 4");
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
  // The same inode shows the bytes went back into the existing file rather than into a new file
  // renamed over it.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(journal.Entries().at(0).state, EntryState::kRolledBack);
  EXPECT_FALSE(journal.HasUnfinished());
  // Once the entry is rolled back, nothing is open, and a second call must leave the league alone.
  journal.RollBackOpen();  // nothing open any more: nothing happens
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
}

TEST_F(JournalTest, ACompletedUpdateStandsAndIsNotPutBack) {
  ApplyUpdate(5, "the team after");
  journal.RollBackOpen();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team after");
  ASSERT_EQ(journal.StandingUpdates().size(), 1u);
  // A completed entry leaves nothing to recover, so the league keeps its post-update bytes.
  EXPECT_TRUE(journal.RecoverUnfinished().empty());
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team after");
}

TEST_F(JournalTest, TheNextStartPutsBackWhatAKilledRunLeft) {
  ApplyUpdate(5, "week 5 team");
  {
    // `killed` goes out of scope without Complete or RollBackOpen, much as a run that was killed
    // would leave its entry. The fresh LeagueJournal below plays the next start of the program.
    LeagueJournal killed;
    killed.Begin(Plan(EntryKind::kUpdate, 6, "", kLeague));
    WriteFile("config.dta", "week 6");
    WriteFile("TEAM.DTA", "half of week 6");
  }  // the program is gone without a word

  const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, Recovery::Outcome::kPutBack);
  EXPECT_EQ(done[0].entry.week, 6);
  EXPECT_EQ(ReadFileText("config.dta"), "week 5");
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
  // The entry is closed by the first recovery, so a later start finds nothing left to do.
  EXPECT_TRUE(LeagueJournal().RecoverUnfinished().empty()) << "put back once";
}

TEST_F(JournalTest, ADamagedBackupIsNeverRestoredAndSaidUntilTheLeagueIsAccepted) {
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
    // The journal folder and the league are reset for each case, so no earlier case's entry is
    // counted.
    std::filesystem::remove_all(kJournalDirectory);
    WriteFile("config.dta", "week 4");
    WriteFile("TEAM.DTA", "the team before");
    LeagueJournal().Begin(Plan(EntryKind::kUpdate, 5, "", kLeague));
    WriteFile("TEAM.DTA", "half written");
    c.damage(EntryFolder());

    // Two starts in turn, to show that recovery reports the damage each time and does not clear it
    // by itself.
    for (int start = 1; start <= 2; ++start) {
      const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
      ASSERT_EQ(done.size(), 1u) << "start " << start;
      EXPECT_EQ(done[0].outcome, c.outcome);
      EXPECT_TRUE(done[0].LeavesLeagueHalfWritten());
      EXPECT_EQ(ReadFileText("TEAM.DTA"), "half written") << "the league is left as it is";
      EXPECT_EQ(ReadFileText("config.dta"), "week 4");
      EXPECT_TRUE(LeagueJournal().HasUnfinished());
      // While a damaged entry stands, no new entry can be opened over the half-written league.
      EXPECT_THROW(LeagueJournal().Begin(Plan(EntryKind::kUpdate, 5, "", kLeague)), JournalMisuse)
          << "never updated over";
    }
    // Only this accepts the half-written league as it stands; after it nothing is unfinished and
    // updates can be made again.
    LeagueJournal().AcceptLeagueAsItStands();
    EXPECT_TRUE(LeagueJournal().RecoverUnfinished().empty());
    EXPECT_FALSE(LeagueJournal().HasUnfinished());
    EXPECT_EQ(ReadFileText("TEAM.DTA"), "half written") << "it stands as it is";
    ApplyUpdate(5, "the team after");
    EXPECT_EQ(LeagueJournal().StandingUpdates().size(), 1u);
  });
}

// Every file under the journal's folder, by path, with its bytes.
std::map<std::string, std::string> JournalNow() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kJournalDirectory)) {
    const std::string path = entry.path().string();
    // Folders are recorded as "(folder)" so that one created or removed also shows when two
    // snapshots are compared.
    files[path] = entry.is_regular_file() ? ReadFileText(path) : "(folder)";
  }
  return files;
}

TEST_F(JournalTest, EntriesTheirManifestsCannotVouchForAloneAreDamageAndNeverActedOn) {
  const struct {
    const char* what;
    // `from` is replaced by `to` in the week-6 entry's manifest. `entries_damaged` is how many
    // entries recovery should then report unreadable; 0 marks the last case, which is built in the
    // loop.
    std::string from;  // in the manifest of the second entry, week 6's
    std::string to;
    int entries_damaged;
  } cases[] = {
      {"a sequence another entry has", "sequence 2", "sequence 1", 2},
      {"a target that is no entry", "kind update\n", "kind update\ntarget week4-20260101-000000\n",
       1},
      {"a group that is no entry", "kind update\n", "kind update\ngroup week4-20260101-000000\n",
       1},
      {"a target that comes after it", "sequence 2", "sequence 9", 0},  // made below
  };
  ForEachCase(cases, [&](const auto& c) {
    std::filesystem::remove_all(kJournalDirectory);
    WriteFile("config.dta", "week 4");
    WriteFile("TEAM.DTA", "the team before");
    ApplyUpdate(5, "week 5 team");
    ApplyUpdate(6, "week 6 team");
    const std::vector<JournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 2u);
    int damaged = c.entries_damaged;
    EditManifest(entries[1].id, c.from, c.to, true);
    // The week-6 entry is now numbered 9. Naming it as week 5's target gives week 5, numbered 1, a
    // target that comes after it, so only week 5's entry is damaged.
    if (damaged == 0) {  // week 5's entry names week 6's, now after it, as what it replaced
      EditManifest(entries[0].id, "kind update\n", "kind update\ntarget " + entries[1].id + "\n",
                   true);
      damaged = 1;
    }
    const std::string league_before = ReadFileText("config.dta") + ReadFileText("TEAM.DTA");
    const std::map<std::string, std::string> journal_before = JournalNow();

    const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
    ASSERT_EQ(done.size(), static_cast<std::size_t>(damaged));
    for (const Recovery& recovery : done) {
      EXPECT_EQ(recovery.outcome, Recovery::Outcome::kUnreadable);
      EXPECT_TRUE(recovery.entry.id == entries[0].id || recovery.entry.id == entries[1].id)
          << recovery.entry.id;
    }
    // Damaged entries drop out of Entries(), but they still count as unfinished and block Begin.
    EXPECT_EQ(LeagueJournal().Entries().size(), 2u - static_cast<std::size_t>(damaged));
    EXPECT_TRUE(LeagueJournal().HasUnfinished());
    EXPECT_THROW(LeagueJournal().Begin(Plan(EntryKind::kUpdate, 7, "", kLeague)), JournalMisuse);
    // Recovery that refuses to act must leave both the league and every journal byte unchanged.
    EXPECT_EQ(ReadFileText("config.dta") + ReadFileText("TEAM.DTA"), league_before);
    EXPECT_EQ(JournalNow(), journal_before) << "nothing in the journal is written either";
  });
}

TEST_F(JournalTest, AnEntryNamingOneSetAsideStillReads) {
  ApplyUpdate(5, "week 5 team");
  // An undo of the week-5 entry, which marks that entry undone and names it as its target.
  journal.Begin(Plan(EntryKind::kUndo, 5, journal.Entries().at(0).id, kLeague));
  journal.RestoreBefore(journal.Entries().at(0));
  journal.Complete();
  const std::string week5 = journal.Entries().at(0).id;
  EditManifest(week5, "state undone", "state complete", false);  // its seal no longer holds
  // The edited week-5 entry no longer reads, and recovery reports it once.
  ASSERT_EQ(journal.RecoverUnfinished().size(), 1u);
  journal.AcceptLeagueAsItStands();
  // Accepting sets the damaged entry aside under its id with ".damaged" added, rather than
  // deleting it.
  EXPECT_TRUE(std::filesystem::exists(std::string(kJournalDirectory) + "/" + week5 + ".damaged"));
  const std::vector<JournalEntry> entries = journal.Entries();
  // The undo that names the set-aside entry as its target is still read as an entry.
  ASSERT_EQ(entries.size(), 1u) << "the undo of the entry set aside";
  EXPECT_EQ(entries[0].kind, EntryKind::kUndo);
  EXPECT_FALSE(journal.HasUnfinished());
}

TEST_F(JournalTest, AnUndoThatCannotBeDoneIsFoundBeforeAnythingIsWritten) {
  ApplyUpdate(5, "week 5 team");
  const JournalEntry week5 = journal.Entries().at(0);
  EXPECT_NO_THROW(journal.CheckRestorable(week5));
  // The copy now differs from what the manifest records, so the entry cannot be restored.
  WriteFile(EntryFolder() + "/TEAM.DTA", "the team BEFORE");
  const std::map<std::string, std::string> journal_before = JournalNow();
  try {
    journal.CheckRestorable(week5);
    ADD_FAILURE() << "a damaged copy was not found";
  } catch (const DamagedJournal& damaged) {
    // The error carries the entry's id and week, so a caller can say which update cannot be
    // undone.
    EXPECT_EQ(damaged.Id(), week5.id);
    EXPECT_EQ(damaged.Week(), 5);
  }
  // The check writes nothing, in the journal or in the league.
  EXPECT_EQ(JournalNow(), journal_before);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
}

TEST_F(JournalTest, AHalfWrittenEntryIsClearedAwayUnused) {
  // A run that died while copying: the folder never became an entry, and the league was never
  // written.
  std::filesystem::create_directories(std::string(kJournalDirectory) +
                                      "/.new-week5-20261212-193000");
  // A folder whose name starts with ".new-" is a copy still being made; the partial TEAM.DTA
  // inside it is never used.
  WriteFile(std::string(kJournalDirectory) + "/.new-week5-20261212-193000/TEAM.DTA", "the te");
  // Recovery removes such a folder without reporting it, because the league was never written.
  EXPECT_TRUE(journal.RecoverUnfinished().empty());
  EXPECT_TRUE(std::filesystem::is_empty(kJournalDirectory));
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
}

TEST_F(JournalTest, ReplacingAndUndoingTakeUpdatesOutOfTheStandingOnes) {
  ApplyUpdate(5, "week 5 team");
  ApplyUpdate(6, "week 6 team");
  std::vector<JournalEntry> standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 2u);
  const JournalEntry week6 = standing.back();

  // A corrected week 6 replaces the first one: the league goes back to before it first.
  journal.Begin(Plan(EntryKind::kUpdate, 6, week6.id, journal.FilesBefore(week6)));
  journal.RestoreBefore(week6);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 5 team");
  WriteFile("TEAM.DTA", "corrected week 6 team");
  journal.Complete();
  standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 2u);
  // The standing count stays at 2 because the correction takes week 6's place; its target names
  // the entry it replaced.
  EXPECT_EQ(standing.back().target, week6.id);

  // Undoing the correction undoes week 6: back to the league before either of them.
  const JournalEntry corrected = standing.back();
  // Undoing a replacement goes back past the entry it replaced as well, to the league before week
  // 6: config.dta returns to "week 5".
  journal.Begin(EntryPlan{EntryKind::kUndo, 6, corrected.download, corrected.id,
                          journal.FilesBefore(corrected)});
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
  journal.Begin(Plan(EntryKind::kUpdate, 5, first.id, journal.FilesBefore(first)));
  journal.RestoreBefore(first);
  journal.Complete();
  // The crash came before the replaced entry's manifest could say so.
  first.state = EntryState::kComplete;
  // Writes the replaced entry's manifest back as complete, as a crash before its state could
  // change would leave it. The replacement's target alone should still take it out of the standing
  // updates.
  Folder::Open(std::string(kJournalDirectory) + "/" + first.id)
      .ReplaceFile(kManifestName, ManifestText(first));
  const std::vector<JournalEntry> standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_NE(standing[0].id, first.id);
}

TEST_F(JournalTest, TheJournalsRulesAreKeptByItsCallersOrRefused) {
  journal.Begin(Plan(EntryKind::kUpdate, 5, "", {"config.dta"}));
  // Only one entry can be open at a time.
  EXPECT_THROW(journal.Begin(Plan(EntryKind::kUpdate, 6, "", kLeague)), JournalMisuse)
      << "an entry is open";
  journal.Complete();
  const JournalEntry week5 = journal.StandingUpdates().at(0);
  // The undo journals only TEAM.DTA, while week 5's entry holds config.dta too, so RestoreBefore
  // refuses and config.dta keeps its week-4 bytes.
  journal.Begin(Plan(EntryKind::kUndo, 5, week5.id, {"TEAM.DTA"}));
  EXPECT_THROW(journal.RestoreBefore(week5), JournalMisuse) << "config.dta was not journalled";
  EXPECT_EQ(ReadFileText("config.dta"), "week 4");
  journal.RollBackOpen();
  // Join adds to an open entry, so it throws when none is open.
  EXPECT_THROW(journal.Join(Plan(EntryKind::kUpdate, 6, "", kLeague)), JournalMisuse)
      << "nothing to join";
}

TEST_F(JournalTest, SequenceNumbersOnlyGrow) {
  ApplyUpdate(5, "week 5 team");
  ApplyUpdate(6, "week 6 team");
  // The rolled-back week-7 entry still takes a number. Four entries are begun, so the last
  // sequence is 4, and a number is not reused after a rollback.
  journal.Begin(Plan(EntryKind::kUpdate, 7, "", kLeague));
  journal.RollBackOpen();
  ApplyUpdate(7, "week 7 team");
  long last = 0;
  for (const JournalEntry& entry : journal.Entries()) {
    EXPECT_GT(entry.sequence, last) << entry.id;
    last = entry.sequence;
  }
  EXPECT_EQ(last, 4);
}

// A late correction's entries: the later week taken out, the week corrected, the later week
// applied again. They complete together, or are put back together.
class GroupTest : public JournalTest {
 protected:
  // Every group test starts from weeks 5 and 6 applied over week 4.
  GroupTest() {
    ApplyUpdate(5, "week 5 team");
    ApplyUpdate(6, "week 6 team");
  }
  // Begins the group and writes it, as a late correction of week 5 does.
  void CorrectWeek5(LeagueJournal& run) {
    const std::vector<JournalEntry> standing = run.StandingUpdates();
    // The order is what a late correction needs. Week 6 is undone first, back to the league before
    // it. Joined to that, the update replacing week 5 restores the league before week 5 and writes
    // the correction. Last, week 6 is applied again with no target. Each RestoreBefore comes
    // before the writes that follow it.
    run.Begin(Plan(EntryKind::kUndo, 6, standing[1].id, run.FilesBefore(standing[1])));
    run.RestoreBefore(standing[1]);
    run.Join(Plan(EntryKind::kUpdate, 5, standing[0].id, kLeague));
    run.RestoreBefore(standing[0]);
    WriteFile("config.dta", "week 5");
    WriteFile("TEAM.DTA", "corrected week 5 team");
    run.Join(Plan(EntryKind::kUpdate, 6, "", kLeague));
    WriteFile("config.dta", "week 6");
    WriteFile("TEAM.DTA", "week 6 over the corrected week 5");
  }
};

TEST_F(GroupTest, AGroupCompletesTogether) {
  CorrectWeek5(journal);
  // Until Complete, the old weeks 5 and 6 still stand, not the group's entries.
  EXPECT_EQ(journal.StandingUpdates().size(), 2u) << "nothing stands before the group completes";
  journal.Complete();
  const std::vector<JournalEntry> standing = journal.StandingUpdates();
  ASSERT_EQ(standing.size(), 2u);
  EXPECT_EQ(standing[0].week, 5);
  EXPECT_EQ(standing[1].week, 6);
  EXPECT_TRUE(standing[1].target.empty()) << "applied again, not a replacement";
  EXPECT_FALSE(journal.HasUnfinished());
  // Undoing the week applied again gives the corrected week 5; undoing that, week 4.
  journal.Begin(Plan(EntryKind::kUndo, 6, standing[1].id, journal.FilesBefore(standing[1])));
  journal.RestoreBefore(standing[1]);
  journal.Complete();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "corrected week 5 team");
  journal.Begin(Plan(EntryKind::kUndo, 5, standing[0].id, journal.FilesBefore(standing[0])));
  journal.RestoreBefore(standing[0]);
  journal.Complete();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "the team before");
}

TEST_F(GroupTest, AGroupIsPutBackTogetherLatestFirst) {
  CorrectWeek5(journal);
  // Entries are put back latest first, so the first entry's copies, taken before the group wrote
  // anything, are the last restored and leave week 6 as it stood.
  journal.RollBackOpen();
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 6 team");
  EXPECT_EQ(ReadFileText("config.dta"), "week 6");
  EXPECT_EQ(journal.StandingUpdates().size(), 2u);
  EXPECT_FALSE(journal.HasUnfinished());
}

TEST_F(GroupTest, AGroupLeftByAKilledRunIsPutBackAtTheNextStartAndSaidOnce) {
  {
    LeagueJournal killed;
    CorrectWeek5(killed);
  }
  const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
  // A killed group is reported once, as the correction of week 5 that it was, not by the undo that
  // opened it.
  ASSERT_EQ(done.size(), 1u) << "one run, one message";
  // Said as what the run was, the correction of week 5, not by its first entry, an undo of week 6.
  EXPECT_EQ(done[0].entry.kind, EntryKind::kUpdate);
  EXPECT_FALSE(done[0].entry.target.empty()) << "the update that replaced week 5";
  EXPECT_EQ(done[0].entry.week, 5);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 6 team");
  EXPECT_EQ(ReadFileText("config.dta"), "week 6");
  EXPECT_FALSE(LeagueJournal().HasUnfinished());
}

TEST_F(GroupTest, AGroupWhoseLastEntryIsDamagedIsStillPutBackByItsFirst) {
  {
    LeagueJournal killed;
    CorrectWeek5(killed);
  }
  const std::vector<JournalEntry> entries = LeagueJournal().Entries();
  // Damages the copy in the group's last entry. The first entry's copies still restore the league
  // as it was before the group, so the outcome is kPutBack.
  WriteFile(std::string(kJournalDirectory) + "/" + entries.back().id + "/TEAM.DTA", "damaged");
  const std::vector<Recovery> done = LeagueJournal().RecoverUnfinished();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, Recovery::Outcome::kPutBack);
  EXPECT_EQ(ReadFileText("TEAM.DTA"), "week 6 team");
  EXPECT_FALSE(LeagueJournal().HasUnfinished()) << "nothing is left half-written";
}

TEST_F(JournalTest, AnUpdateKeepsItsDownloadFileWhole) {
  const UniqueFd source(::open("week5.cap", O_RDONLY | O_CLOEXEC));
  // Passing the download's descriptor to Begin makes the journal keep a copy of it in the entry.
  // OpenKeptDownload() with no argument opens the open entry's copy.
  journal.Begin(Plan(EntryKind::kUpdate, 5, "", kLeague), source.Get());
  const UniqueFd kept = journal.OpenKeptDownload();
  EXPECT_EQ(DigestOfRest(kept.Get(), "kept"), download.digest);
  journal.Complete();
  const JournalEntry entry = journal.StandingUpdates().at(0);
  EXPECT_TRUE(entry.download_kept);
  EXPECT_EQ(DigestOfRest(journal.OpenKeptDownload(entry).Get(), "kept"), download.digest);
  // Changing the kept download after completion makes opening it throw DamagedJournal, because its
  // digest no longer matches.
  WriteFile(EntryFolder() + "/download", "ATLANTA FALCONS, changed");
  EXPECT_THROW(journal.OpenKeptDownload(entry), DamagedJournal);
}

TEST_F(JournalTest, AnUpdateSaysWhichOfItsFilesChangedSince) {
  ApplyUpdate(5, "week 5 team");
  const JournalEntry week5 = journal.StandingUpdates().at(0);
  // Right after the update, the league matches what it left.
  EXPECT_TRUE(journal.ChangedSince(week5).empty());
  WriteFile("TEAM.DTA", "played by the game");
  EXPECT_EQ(journal.ChangedSince(week5), std::vector<std::string>{"TEAM.DTA"});
  std::filesystem::remove("config.dta");
  // A removed file counts as changed. The expected list follows kLeague's order, not the byte
  // order of the names.
  EXPECT_EQ(journal.ChangedSince(week5), (std::vector<std::string>{"config.dta", "TEAM.DTA"}));
}

TEST_F(JournalTest, OneLockPerLeague) {
  long holder = 0;
  ASSERT_TRUE(journal.Lock(holder));
  LeagueJournal second;
  // A second journal in the same process is refused, and `holder` is set to the process id holding
  // the lock.
  EXPECT_FALSE(second.Lock(holder));
  EXPECT_EQ(holder, ::getpid());
}

}  // namespace
}  // namespace tabulon
