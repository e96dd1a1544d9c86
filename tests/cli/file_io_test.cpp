/*
 * Checks reading a whole file, replacing one, removing registered temporary files and telling
 * whether two paths name one file, nearly all on real files in a fresh folder. A replacement gets
 * its bytes from a producer, which is handed a writer and returns whether it succeeded; only on
 * success may the old file give way. The failure tests therefore look at the old bytes and at the
 * path in the error text as well as at the result.
 */
#include "cli/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "temp_folder.h"

namespace lumar::cli {
namespace {

using test::ModeOf;
using test::ReadBytes;
using test::TempFolder;

// The bytes are copied into the producer, so it may outlive the argument. It passes on the
// writer's result, which turns a failed write into a failed producer.
ContentProducer Produce(const std::string& bytes) {
  return [bytes](const ChunkWriter& write) { return write(bytes); };
}

std::size_t EntriesIn(const TempFolder& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path()),
                                                std::filesystem::directory_iterator()));
}

TEST(ReadWholeFile, ReadsEveryByte) {
  TempFolder folder;
  // The length is given because the NUL would otherwise end the string after 6 of its 9 bytes.
  const std::string bytes("\xCF\xF0\xE8\xE2\xE5\xF2\0\r\n", 9);
  std::string got, error;
  ASSERT_TRUE(ReadWholeFile(folder.Write("a.txt", bytes), got, error)) << error;
  EXPECT_EQ(got, bytes);
  // got still holds the 9 bytes from before, so this also shows that a read replaces the old
  // contents and doesn't append to them.
  ASSERT_TRUE(ReadWholeFile(folder.Write("empty.txt", ""), got, error));
  EXPECT_EQ(got, "");
}

TEST(ReadWholeFile, FailuresNameTheFile) {
  TempFolder folder;
  std::string got, error;
  const std::string missing = folder / "missing.txt";
  EXPECT_FALSE(ReadWholeFile(missing, got, error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_FALSE(ReadWholeFile(folder.path().string(), got, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(ReplaceFileAtomically, ReplacesAndKeepsPermissions) {
  TempFolder folder;
  const std::string file = folder.Write("a.txt", "old");
  ::chmod(file.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(file, Produce("new text"), error)) << error;
  EXPECT_EQ(ReadBytes(file), "new text");
  // 0640 is neither the usual 0644 nor a private 0600, so it can only have come from the old file.
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_EQ(EntriesIn(folder), 1u);  // nothing left beside it
}

TEST(ReplaceFileAtomically, CreatesANewFile) {
  TempFolder folder;
  std::string error;
  const std::string file = folder / "new.txt";
  ASSERT_TRUE(ReplaceFileAtomically(file, Produce("text"), error)) << error;
  EXPECT_EQ(ReadBytes(file), "text");
}

TEST(ReplaceFileAtomically, AFailedProducerLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string file = folder.Write("a.txt", "precious");
  std::string error;
  // It fails after its first write, when part of the new text has already been handed over.
  const ContentProducer half = [](const ChunkWriter& write) {
    write("half of it");
    return false;
  };
  EXPECT_FALSE(ReplaceFileAtomically(file, half, error));
  EXPECT_EQ(ReadBytes(file), "precious");
  EXPECT_EQ(EntriesIn(folder), 1u);
  EXPECT_NE(error.find(file), std::string::npos) << error;
}

TEST(ReplaceFileAtomically, AFolderThatCannotBeWrittenLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder folder;
  const std::string file = folder.Write("a.txt", "precious");
  ::chmod(folder.path().c_str(), 0555);
  std::string error;
  EXPECT_FALSE(ReplaceFileAtomically(file, Produce("new"), error));
  EXPECT_EQ(ReadBytes(file), "precious");
  EXPECT_NE(error.find(file), std::string::npos) << error;
}

TEST(ReplaceFileAtomically, ALinkIsReplacedAtItsTarget) {
  TempFolder folder;
  const std::string target = folder.Write("target.txt", "old");
  const std::string link = folder / "link.txt";
  std::filesystem::create_symlink(target, link);
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(link, Produce("new"), error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
}

TEST(ReplaceFileAtomically, ADeviceIsWrittenNotReplaced) {
  std::string error;
  // A rename onto the path would, for root, put a regular file in place of the machine's null
  // device.
  ASSERT_TRUE(ReplaceFileAtomically("/dev/null", Produce("gone"), error)) << error;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(TempFileRegistry, UnlinkAllRemovesWhatIsRegistered) {
  TempFolder folder;
  TempFileRegistry temps;
  const std::string a = folder.Write("a.tmp", "x"), b = folder.Write("b.tmp", "y");
  temps.Add(a);
  temps.Add(b);
  // Remove only takes the name off the list; the file itself stays, as the last check shows.
  temps.Remove(b);
  temps.UnlinkAll();
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
}

TEST(SameFile, LinksAndOtherSpellings) {
  TempFolder folder;
  const std::string a = folder.Write("a.txt", "x");
  // The same content as a.txt but a separate file, so comparing bytes would give the wrong answer.
  const std::string b = folder.Write("b.txt", "x");
  std::filesystem::create_hard_link(a, folder / "hard.txt");
  EXPECT_TRUE(SameFile(a, folder / "hard.txt"));
  EXPECT_TRUE(SameFile(a, (folder.path() / "." / "a.txt").string()));
  EXPECT_FALSE(SameFile(a, b));
  EXPECT_FALSE(SameFile(a, folder / "missing.txt"));
  // Equal spelling is not enough: "-" does not count as the same file even as itself.
  EXPECT_FALSE(SameFile("-", "-"));
}

}  // namespace
}  // namespace lumar::cli
