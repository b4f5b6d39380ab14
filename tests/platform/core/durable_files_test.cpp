// Tests of the durable file calls the league journal stands on: SHA-256 against the published
// vectors, writes in place that keep the file, folders whose names are never followed out of
// them, the one way a file is replaced (and what it does with links, devices and folders), the
// whole-file read that never waits on a FIFO, and the league lock.
#include "platform/core/durable_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/sha256.hpp"
#include "tests/support/new_files.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::CreateFilesSynced;
using testing::FailureNumber;
using testing::NewFile;
using testing::ReadFile;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WriteFile;

// Views the text's characters as unsigned bytes without copying. The span is valid only while the
// text lives.
std::span<const std::uint8_t> Bytes(std::string_view text) {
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

// A million 'a' bytes must give one digest however they are split: single bytes, pieces either
// side of the 64-byte block (63 and 65), whole blocks, larger pieces, or all at once. substr
// shortens the last piece, so the length need not divide evenly.
TEST(Sha256, GivesTheSameDigestWhateverThePiecesItIsFedIn) {
  const std::string million(1'000'000, 'a');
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
  // A fixed pattern whose neighbouring bytes differ, so a digest that drops or repeats a byte is
  // caught.
  for (std::size_t i = 0; i < 5000; ++i) text += static_cast<char>((i * 131 + i / 7) & 0xFF);
  // Lengths step by one up to 300, covering every remainder modulo 64 several times, and then by
  // 97 up to 5000.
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

// The file is written where it stands. The inode and mode 0640 stay the same, and its 300 old
// bytes are cut to the 15 new ones.
TEST_F(DurableFilesTest, OverwriteInPlaceKeepsTheFileAndCutsItToTheNewBytes) {
  const std::string path = dir_ / "TEAM.DTA";
  WriteFile(path, std::string(300, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  OverwriteInPlace(path, Bytes("the saved bytes"));

  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(ReadFileText(path), "the saved bytes");
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// A missing file is created, not reported as a failure.
TEST_F(DurableFilesTest, OverwriteInPlaceMakesAFileThatWasTakenAway) {
  OverwriteInPlace(dir_ / "GONE.DTA", Bytes("back again"));
  EXPECT_EQ(ReadFileText(dir_ / "GONE.DTA"), "back again");
}

// Every kind of thing a name can hold that is not what the journal made, made at `path`.
void MakeAt(const std::string& kind, const std::string& path, const std::string& outside) {
  // The links lead into the outside folder, so anything reached through them would show up in
  // OutsideUntouched.
  if (kind == "a link to a file") std::filesystem::create_symlink(outside + "/keep.txt", path);
  if (kind == "a link to a folder") std::filesystem::create_symlink(outside, path);
  if (kind == "a FIFO") {
    // A failed ASSERT here returns only from MakeAt, not from the test that called it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  }
  if (kind == "a folder") std::filesystem::create_directory(path);
}

class FolderTest : public DurableFilesTest {
 protected:
  // Builds an empty journal folder in dir_ and a second scratch folder holding only keep.txt.
  // OutsideUntouched is true only while that file keeps its text and is the folder's only entry.
  FolderTest() {
    std::filesystem::create_directory(dir_ / "journal");
    WriteFile(outside_ / "keep.txt", "the user's own file");
  }
  // Opens with the default link handling, under which a link to a folder is refused with 75.
  Folder Journal() const { return Folder::Open(dir_ / "journal"); }
  std::string Outside() const { return outside_.Path().string(); }
  bool OutsideUntouched() const {
    return ReadFileText(outside_ / "keep.txt") == "the user's own file" &&
           std::distance(std::filesystem::directory_iterator(outside_.Path()),
                         std::filesystem::directory_iterator()) == 1;
  }

  ScratchDir outside_;
};

// For each kind left at journal/name, TypeOf reports kOther. Reading, entering and locking it fail
// with 75, and creating a file or a folder over it fails. RemoveFolderQuietly returns false. A
// link to a folder is opened only when Links::kFollowed is passed.
TEST_F(FolderTest, NothingIsFollowedOutOfAFolder) {
  for (const char* kind : {"a link to a file", "a link to a folder", "a FIFO"}) {
    SCOPED_TRACE(kind);
    // The folder is rebuilt each round so the previous kind is not still standing at name.
    std::filesystem::remove_all(dir_ / "journal");
    std::filesystem::create_directory(dir_ / "journal");
    MakeAt(kind, dir_ / "journal/name", Outside());
    const Folder journal = Journal();
    EXPECT_EQ(journal.TypeOf("name"), NameType::kOther);
    EXPECT_EQ(FailureNumber([&] { journal.ReadFile("name"); }), 75) << "never read through";
    EXPECT_EQ(FailureNumber([&] { journal.Subfolder("name"); }), 75) << "never entered";
    long holder = 0;
    EXPECT_EQ(FailureNumber([&] { journal.TryLock("name", holder); }), 75) << "never locked";
    EXPECT_NE(FailureNumber([&] { CreateFilesSynced(journal, {NewFile{"name", {'x'}}}); }), 0);
    EXPECT_FALSE(journal.RemoveFolderQuietly("name")) << "never emptied";
    EXPECT_NE(FailureNumber([&] { journal.MakeFolder("name"); }), 0);
    EXPECT_TRUE(OutsideUntouched());
  }
  // After the loop, name holds the FIFO from the last round, so opening it as a folder fails with
  // 75.
  EXPECT_EQ(FailureNumber([&] { Folder::Open(dir_ / "journal/name"); }), 75);
  std::filesystem::create_symlink(Outside(), dir_ / "linked");
  EXPECT_EQ(FailureNumber([&] { Folder::Open(dir_ / "linked"); }), 75);
  EXPECT_EQ(Folder::Open(dir_ / "linked", Folder::Links::kFollowed).Names(),
            std::vector<std::string>{"keep.txt"})
      << "a folder the user names is found as the system finds it";
}

TEST_F(FolderTest, AFolderIsRemovedWithTheLinksInItButNotWhatTheyLeadTo) {
  const Folder journal = Journal();
  // MakeFolder returns true only when it made the folder, and false when the name is already
  // there.
  EXPECT_TRUE(journal.MakeFolder("entry"));
  EXPECT_FALSE(journal.MakeFolder("entry")) << "made once";
  WriteFile(dir_ / "journal/entry/copy", "a copy");
  std::filesystem::create_symlink(Outside() + "/keep.txt", dir_ / "journal/entry/link");
  // Removal takes the link entry itself and leaves keep.txt, as OutsideUntouched confirms.
  EXPECT_TRUE(journal.RemoveFolderQuietly("entry"));
  EXPECT_EQ(journal.TypeOf("entry"), NameType::kNone);
  EXPECT_TRUE(OutsideUntouched());
}

TEST_F(FolderTest, NamesAreListedInByteOrderAndFilesCreatedOnlyWhereNothingIs) {
  const Folder journal = Journal();
  CreateFilesSynced(journal, {NewFile{"b", {'1'}}, NewFile{"B", {'2'}}, NewFile{"a", {}}});
  // Names sort by byte value, so "B" (0x42) comes before "a" (0x61).
  EXPECT_EQ(journal.Names(), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(journal.ReadFile("B"), std::vector<std::uint8_t>{'2'});
  // Creating a file where one exists fails and leaves the old contents in place.
  EXPECT_NE(FailureNumber([&] { CreateFilesSynced(journal, {NewFile{"b", {'3'}}}); }), 0);
  EXPECT_EQ(ReadFileText(dir_ / "journal/b"), "1") << "never written over";
  // A missing file fails with 53. The IfThere forms return an empty optional instead of failing.
  EXPECT_EQ(FailureNumber([&] { journal.ReadFile("missing"); }), 53);
  EXPECT_FALSE(journal.SubfolderIfThere("missing").has_value());
  EXPECT_FALSE(Folder::OpenIfThere(dir_ / "nowhere").has_value());
}

TEST_F(FolderTest, TheLockIsHeldByOneAtATimeAndNamesItsHolder) {
  const Folder journal = Journal();
  long holder = -1;
  // On success, holder is set to 0 and the lock file holds this process's id and a newline.
  std::optional<FileLock> first = journal.TryLock("lock", holder);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(holder, 0);
  EXPECT_EQ(ReadFileText(dir_ / "journal/lock"), std::to_string(::getpid()) + "\n");

  // Even from the same process, a second TryLock fails while the first FileLock lives. holder then
  // gets the id written in the lock file.
  EXPECT_FALSE(journal.TryLock("lock", holder).has_value());
  EXPECT_EQ(holder, ::getpid());

  first.reset();
  EXPECT_TRUE(journal.TryLock("lock", holder).has_value()) << "let go with its holder";
}

// --- replacing a file ----------------------------------------------------------------------------

TEST_F(DurableFilesTest, AReplacementLeavesOnlyTheNewFileAndAFailureOnlyTheOld) {
  WriteFile(dir_ / "report", "old");
  ReplaceFileDurably(dir_ / "report", "new text");
  EXPECT_EQ(ReadFileText(dir_ / "report"), "new text");
  {
    // A FileReplacement destroyed without a commit leaves the old contents. The entry count that
    // follows checks that its temporary file was removed.
    FileReplacement cut_short(dir_ / "report");
    cut_short.Write("half of it");
  }  // never committed: a failure, an interruption
  EXPECT_EQ(ReadFileText(dir_ / "report"), "new text");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";
  // A missing parent folder fails with 76.
  EXPECT_EQ(FailureNumber([&] { ReplaceFileDurably(dir_ / "nowhere/report", ""); }), 76);
}

TEST_F(FolderTest, AReplacementIsNeverWrittenThroughALink) {
  // A link in the file's place is replaced itself; one at a temporary name is passed over.
  std::filesystem::create_symlink(Outside() + "/keep.txt", dir_ / "journal/manifest");
  const std::string temporary = ".manifest.tmp" + std::to_string(::getpid()) + ".0";
  std::filesystem::create_symlink(Outside() + "/keep.txt", dir_ / ("journal/" + temporary));
  Journal().ReplaceFile("manifest", "the entry");
  EXPECT_EQ(ReadFileText(dir_ / "journal/manifest"), "the entry");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "journal/manifest"));
  // The link planted at the temporary name is still there afterwards, so the replacement neither
  // wrote through it nor removed it.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / ("journal/" + temporary)));
  EXPECT_TRUE(OutsideUntouched());
}

TEST_F(DurableFilesTest, ADeviceOrAFifoIsWrittenWhereItStandsAndAFolderIsRefused) {
  // A FIFO with a reader: the bytes reach the reader, and the FIFO is still a FIFO.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  std::string read;
  // The reader runs on its own thread because opening a FIFO blocks until both ends are open.
  // Without a reader, the replacement would wait forever.
  std::thread reader([&] { read = ReadFileText(dir_ / "fifo"); });
  ReplaceFileDurably(dir_ / "fifo", "through the pipe");
  reader.join();
  EXPECT_EQ(read, "through the pipe");
  struct stat info {};
  ASSERT_EQ(::lstat((dir_ / "fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A device node of the null device in the scratch folder, where one can be made (root): the
  // system's /dev/null itself is never put at risk by a test.
  if (::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    // The device node stays a character device, while the bytes go into the device.
    ReplaceFileDurably(dir_ / "null", "the download file");
    ASSERT_EQ(::lstat((dir_ / "null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced by a file";
    std::filesystem::create_symlink(dir_ / "null", dir_ / "stdout");
    // A link to a device stays a link and is written through, unlike a link to a plain file, which
    // is replaced.
    ReplaceFileDurably(dir_ / "stdout", "through a link to a device");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "stdout"));
  }

  std::filesystem::create_directory(dir_ / "folder");
  // A folder is refused with 75, and is_empty checks that nothing was written into it.
  EXPECT_EQ(FailureNumber([&] { ReplaceFileDurably(dir_ / "folder", "x"); }), 75);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
}

}  // namespace
}  // namespace tabulon
