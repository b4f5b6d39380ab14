// Tests of the journal's manifests: every entry reads back as written, and a damaged manifest,
// or one that says what a manifest may not (a file outside the league, a week that is no number),
// never reads at all.
#include "league/manifest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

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
  entry.after = {SavedFile{"GREENMAC.DTA", FileDigest{2840, std::string(64, 'e')}}};
  entry.download_kept = true;
  entry.group = "undo-week6-20261212-193000";
  return entry;
}

TEST(Manifest, ReadsBackAsWritten) {
  for (EntryState state :
       {EntryState::kStarted, EntryState::kComplete, EntryState::kRolledBack, EntryState::kReplaced,
        EntryState::kUndone, EntryState::kDamaged, EntryState::kAccepted}) {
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
  undo.group.clear();
  undo.after.clear();
  undo.download_kept = false;
  EXPECT_EQ(ParseManifest(ManifestText(undo)), undo);
}

TEST(Manifest, AManifestOfTheFirstVersionStillReads) {
  const std::string first =
      "tabulon league journal 1\nkind update\nstate complete\nsequence 3\nweek 5\n"
      "time 2026-12-12 19:30:05\ndownload WEEK5.CAP\ndownload-size 10\ndownload-sha256 " +
      kDigest + "\nfile 31 " + kDigest + " config.dta\nend\n";
  const std::optional<JournalEntry> entry = ParseManifest(first);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->sequence, 3);
  EXPECT_FALSE(entry->download_kept) << "no copy of its download file was kept then";
  EXPECT_TRUE(entry->after.empty());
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
      {"another header", replaced("tabulon league journal 2", "tabulon league journal 3")},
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
      // A week read as a number that would never compare equal, nor write back as read.
      {"a week that is not a number", replaced("week 5\n", "week nan\n")},
      {"an endless week", replaced("week 5\n", "week inf\n")},
      {"a kept download that is not", replaced("download-kept yes", "download-kept no")},
      {"a group outside the journal", replaced("group undo-", "group ../undo-")},
      {"an after digest cut short", replaced(" eeee", " ee")},
      {"a kept download named as a league file",
       replaced("GREENMAC.DTA\nafter", "download\nafter")},
  };
  ForEachCase(cases, [](const auto& c) {
    ASSERT_FALSE(c.text.empty() && std::string(c.what) != "empty") << "the case changes nothing";
    EXPECT_FALSE(ParseManifest(c.text).has_value()) << c.text;
  });
}

}  // namespace
}  // namespace tabulon
