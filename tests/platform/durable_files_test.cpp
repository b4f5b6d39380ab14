// Tests of the durable file calls the league journal stands on: SHA-256 against the published
// vectors, writes in place that keep the file, copies that are never written over, the
// whole-file read that never waits on a FIFO, and the league lock.
#include "platform/durable_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sha256.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::FailureNumber;
using testing::ReadFile;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WriteFile;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  // The span views the string's own bytes without copying, so the text must outlive it.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, GivesThePublishedDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // 55 and 56 bytes: the last length that fits the final block and the first that does not.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(Bytes(c.message)), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Sha256, GivesTheSameDigestWhateverThePiecesItIsFedIn) {
  const std::string million(1'000'000, 'a');
  // Piece sizes around the 64-byte block, plus one piece holding all million bytes, must all give
  // the same digest.
  for (const std::size_t piece : {1u, 63u, 64u, 65u, 4096u, 1'000'000u}) {
    Sha256 hash;
    for (std::size_t at = 0; at < million.size(); at += piece) {
      hash.Add(std::string_view(million).substr(at, piece));
    }
    EXPECT_EQ(hash.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << "pieces of " << piece;
  }
}

TEST(Sha256, TheProcessorsInstructionsGiveThePortableDigest) {
  // Every length around the block and padding boundaries, and long inputs, of bytes that differ.
  std::string text;
  // The bytes follow a pattern that varies, so no single repeated byte hides an error in the
  // message schedule.
  for (std::size_t i = 0; i < 5000; ++i) text += static_cast<char>((i * 131 + i / 7) & 0xFF);
  // Every length up to 300 is tried, then steps of 97 up to 5,000.
  for (std::size_t length = 0; length <= text.size(); length += length < 300 ? 1 : 97) {
    const std::string_view part = std::string_view(text).substr(0, length);
    Sha256 fastest(Sha256Engine::kFastest);
    Sha256 portable(Sha256Engine::kPortable);
    fastest.Add(part);
    portable.Add(part);
    EXPECT_EQ(fastest.HexDigest(), portable.HexDigest()) << length << " bytes";
  }
}

class DurableFilesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(DurableFilesTest, OverwriteInPlaceKeepsTheFileAndCutsItToTheNewBytes) {
  const std::string path = dir_ / "TEAM.DTA";
  WriteFile(path, std::string(300, 'x'));
  // A mode that differs from the usual default, so keeping `st_mode` shows that the permissions
  // were kept.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  OverwriteInPlace(path, Bytes("the saved bytes"));

  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(ReadFileText(path), "the saved bytes");
  // The same inode means the bytes were written into the file itself, not into a new file renamed
  // over it; the 300 bytes are cut down to the 15 new ones.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(DurableFilesTest, OverwriteInPlaceMakesAFileThatWasTakenAway) {
  // When the file is missing, OverwriteInPlace creates it.
  OverwriteInPlace(dir_ / "GONE.DTA", Bytes("back again"));
  EXPECT_EQ(ReadFileText(dir_ / "GONE.DTA"), "back again");
}

TEST_F(DurableFilesTest, ACopyIsNeverWrittenOverAnotherFile) {
  WriteFile(dir_ / "copy", "first");
  // CreateFileSynced fails when the name exists and leaves the existing contents untouched.
  EXPECT_NE(FailureNumber([&] { CreateFileSynced(dir_ / "copy", Bytes("second")); }), 0);
  EXPECT_EQ(ReadFileText(dir_ / "copy"), "first");
  CreateFileSynced(dir_ / "fresh", Bytes("new"));
  EXPECT_EQ(ReadFileText(dir_ / "fresh"), "new");
}

TEST_F(DurableFilesTest, ReplaceFileAtomicallyLeavesOnlyTheNewFile) {
  WriteFile(dir_ / "manifest", "old");
  ReplaceFileAtomically(dir_ / "manifest", "new text");
  EXPECT_EQ(ReadFileText(dir_ / "manifest"), "new text");
  // No temporary file is left beside the replaced one.
  EXPECT_EQ(DirectoryNames(dir_.Path().string()), std::vector<std::string>{"manifest"});
}

TEST_F(DurableFilesTest, WholeFileReadsAndDigestsRefuseWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder");
  // A FIFO and a directory both fail with 75 without being opened for reading; a missing file
  // fails with 53.
  EXPECT_EQ(FailureNumber([&] { ReadWholeFile(dir_ / "pipe"); }), 75) << "never waits on it";
  EXPECT_EQ(FailureNumber([&] { DigestOfFile(dir_ / "folder"); }), 75);
  EXPECT_EQ(FailureNumber([&] { ReadWholeFile(dir_ / "missing"); }), 53);

  const std::string big(200'000, 'z');  // more than one read's worth
  WriteFile(dir_ / "big", big);
  EXPECT_EQ(ReadWholeFile(dir_ / "big").size(), big.size());
  // The whole-file digest must match the digest of the same bytes in memory.
  EXPECT_EQ(DigestOfFile(dir_ / "big"), DigestOf(Bytes(big)));
}

TEST_F(DurableFilesTest, DirectoriesAreMadeOnceAndListedInByteOrder) {
  // MakeDirectory returns true only when it made the directory, and false when it was already
  // there.
  EXPECT_TRUE(MakeDirectory(dir_ / "journal"));
  EXPECT_FALSE(MakeDirectory(dir_ / "journal"));
  WriteFile(dir_ / "journal/b", "");
  WriteFile(dir_ / "journal/B", "");
  WriteFile(dir_ / "journal/a", "");
  // Names are sorted by byte value, so "B" (66) comes before "a" (97); a directory that is missing
  // lists as empty.
  EXPECT_EQ(DirectoryNames(dir_ / "journal"), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_TRUE(DirectoryNames(dir_ / "nowhere").empty());
  RemoveDirectoryQuietly(dir_ / "journal");
  EXPECT_FALSE(IsDirectory(dir_ / "journal"));
}

TEST_F(DurableFilesTest, TheLockIsHeldByOneAtATimeAndNamesItsHolder) {
  long holder = -1;
  // On success, `holder` is set to 0 and the lock file holds the taker's process id and a newline.
  std::optional<FileLock> first = FileLock::TryTake(dir_ / "lock", holder);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(holder, 0);
  EXPECT_EQ(ReadFileText(dir_ / "lock"), std::to_string(::getpid()) + "\n");

  // A second take fails even within the same process, and `holder` reports the id read from the
  // file.
  EXPECT_FALSE(FileLock::TryTake(dir_ / "lock", holder).has_value());
  EXPECT_EQ(holder, ::getpid());

  // Destroying the FileLock releases the lock, and the next take succeeds.
  first.reset();
  EXPECT_TRUE(FileLock::TryTake(dir_ / "lock", holder).has_value()) << "let go with its holder";
}

}  // namespace
}  // namespace tabulon
