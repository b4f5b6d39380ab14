// Tests of the journal's manifests: every entry reads back as written, sealed, and a damaged
// manifest, one whose seal does not hold, or one that says what a manifest may not (a file
// outside the league, a week that is no week of play), never reads at all.
#include "league/manifest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.hpp"
#include "tests/support/manifest_edit.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;
using testing::Resealed;

// Builds one full journal entry, turns it into text with ManifestText and back with ParseManifest,
// and checks that the two agree for every state and for an undo entry. Older headers are still
// accepted: the first version without a seal or later fields, and the second without a seal but
// under the same limits on weeks. Damaged texts are made from a good manifest, most resealed by
// Resealed so that each is refused by its own check rather than by a broken seal, and a few left
// unsealed to test the seal itself. A digest here is 64 hex characters, the length of a SHA-256
// digest in hex.
const std::string kDigest(64, 'a');

JournalEntry SampleEntry() {
  JournalEntry entry;
  entry.kind = EntryKind::kUpdate;
  entry.state = EntryState::kComplete;
  entry.sequence = 12;
  entry.week = 5;
  entry.time = "2026-12-12 19:30:05";
  // The download name starts with a blank, so the round trip shows that leading blanks in a name
  // survive.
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
  // Each state is tried in turn, with the rest of the entry unchanged.
  for (EntryState state :
       {EntryState::kStarted, EntryState::kComplete, EntryState::kRolledBack, EntryState::kReplaced,
        EntryState::kUndone, EntryState::kDamaged, EntryState::kAccepted}) {
    JournalEntry entry = SampleEntry();
    entry.state = state;
    // ParseManifest gives an empty optional for any text it refuses, so has_value is checked
    // before comparing.
    std::optional<JournalEntry> read = ParseManifest(ManifestText(entry));
    ASSERT_TRUE(read.has_value()) << ManifestText(entry);
    EXPECT_EQ(*read, entry) << ManifestText(entry);
  }
  // The undo entry has no target, group, after files or kept download, and uses week 22, the
  // highest week these cases accept, since week 23 is refused.
  JournalEntry undo = SampleEntry();
  undo.kind = EntryKind::kUndo;
  undo.week = 22;
  undo.target.clear();
  undo.group.clear();
  undo.after.clear();
  undo.download_kept = false;
  EXPECT_EQ(ParseManifest(ManifestText(undo)), undo);
}

TEST(Manifest, EndsWithTheSealOfAllAboveIt) {
  const std::string text = ManifestText(SampleEntry());
  // The text must end with an end line followed directly by the last seal line.
  ASSERT_TRUE(text.ends_with("\nend\n" + text.substr(text.rfind("seal sha256:"))));
  // Sealing the text again changes nothing, so the written seal is the one Resealed computes for
  // the text above it.
  EXPECT_EQ(Resealed(text), text);
}

TEST(Manifest, AManifestOfTheFirstVersionStillReads) {
  // A version 1 manifest has no seal, no kept-download line and no after files.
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

TEST(Manifest, AManifestOfTheSecondVersionStillReadsWithoutASealButNotOutOfRange) {
  std::string second = ManifestText(SampleEntry());
  // This replaces as many characters as the version 3 header has, which works because both headers
  // are the same length.
  second.replace(0, std::string("tabulon league journal 3").size(), "tabulon league journal 2");
  // The text is cut from the seal line to its end.
  second.erase(second.rfind("seal sha256:"));
  std::optional<JournalEntry> entry = ParseManifest(second);
  ASSERT_TRUE(entry.has_value()) << second;
  EXPECT_EQ(*entry, SampleEntry());
  // Written again, the entry gets the current header and a seal, and still reads back equal.
  EXPECT_EQ(ParseManifest(ManifestText(*entry)), entry) << "sealed when written again";

  // Week 23 is refused in a version 2 manifest too, so the missing seal does not loosen the range
  // check.
  second.replace(second.find("week 5"), 6, "week 23");
  EXPECT_FALSE(ParseManifest(second).has_value()) << second;
}

TEST(Manifest, ADamagedManifestReadsAsNothing) {
  const std::string good = ManifestText(SampleEntry());
  // Each change is sealed again, so that what refuses it is the check of its own.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return Resealed(text);
  };
  // The text is changed without resealing, so only the seal check can refuse it.
  const auto unsealed = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  std::string absent_files;
  // Sixty-five absent lines put ahead of the after lines push the number of files named beyond
  // what a league has.
  for (int n = 0; n < 65; ++n) absent_files += "\nabsent T" + std::to_string(n) + ".DTA";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"more files than a league has", replaced("\nafter", absent_files + "\nafter")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its end", good.substr(0, good.rfind("end"))},
      {"another header", replaced("tabulon league journal 3", "tabulon league journal 4")},
      {"a week changed under its seal", unsealed("week 5\n", "week 6\n")},
      {"a state changed under its seal", unsealed("state complete", "state undone")},
      {"a seal of other text", unsealed("seal sha256:", "seal sha256:0")},
      {"a seal of another kind", unsealed("seal sha256:", "seal sha1:")},
      {"no seal", good.substr(0, good.rfind("seal "))},
      {"a line after the seal", good + "end\n"},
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
      // A float would store this as 4294967296, another week again.
      {"a week past any number of weeks", replaced("week 5\n", "week 4294967303\n")},
      {"a week before the first", replaced("week 5\n", "week 0\n")},
      {"a week after the last", replaced("week 5\n", "week 23\n")},
      {"a week in part", replaced("week 5\n", "week 5.5\n")},
      {"a negative sequence", replaced("sequence 12", "sequence -12")},
      {"a sequence of nought", replaced("sequence 12", "sequence 0")},
      {"a season past any", replaced("kind update\n", "kind update\nseason 10000\n")},
      {"a time of another shape", replaced("19:30:05", "19:30")},
      {"a download larger than any", replaced("download-size 1234", "download-size 99999999999")},
      {"a league file larger than any", replaced("file 31 ", "file 99999999999 ")},
      {"a file that is no league file", replaced("GREENMAC.DTA", "notes.txt")},
      {"a file in a folder", replaced("GREENMAC.DTA", "league/GREENMAC.DTA")},
      {"a hidden file", replaced("GREENMAC.DTA", ".GREENMAC.DTA")},
      {"a file named by its folder alone", replaced("GREENMAC.DTA", "..")},
      {"a kept download that is not", replaced("download-kept yes", "download-kept no")},
      {"a group outside the journal", replaced("group undo-", "group ../undo-")},
      {"an after digest cut short", replaced(" eeee", " ee")},
      {"a kept download named as a league file",
       replaced("GREENMAC.DTA\nafter", "download\nafter")},
  };
  ForEachCase(cases, [](const auto& c) {
    // A case other than "empty" whose text came out empty fails here, so no case passes merely
    // because there was nothing to parse.
    ASSERT_FALSE(c.text.empty() && std::string(c.what) != "empty") << "the case changes nothing";
    EXPECT_FALSE(ParseManifest(c.text).has_value()) << c.text;
  });
}

}  // namespace
}  // namespace tabulon
