// Room allocated ahead of the writes: the bytes are the ones written, the room past them
// is given back, and nothing another writer put in the file is cut.

#include "files/write_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <string>

#include "files_test_support.h"

namespace lumar::files {
namespace {

using test::Folder;
using test::Read;

constexpr off_t kBlock = 4096;

// Whether files in `folder` get the room at all (it is given on ext4 only).
bool TakesRoomAhead(const Folder& folder) {
#if defined(__linux__)
  struct statfs volume {};
  return ::statfs(folder.path().c_str(), &volume) == 0 && volume.f_type == 0xEF53;
#else
  (void)folder;
  return false;
#endif
}

// Pieces of odd sizes, 13 MB in all, so that the room is taken several times over.
std::string Bytes() {
  std::string bytes;
  for (int k = 0; bytes.size() < (13u << 20); ++k)
    bytes += std::string(70001 + 4099 * (k % 300), static_cast<char>('a' + k % 26));
  return bytes;
}

void WritePieces(int fd, WriteAhead& ahead, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1234567);
    ahead.Before(piece);
    ASSERT_EQ(::write(fd, bytes.data() + at, piece), static_cast<ssize_t>(piece));
    ahead.After(piece);
    at += piece;
  }
}

// Blocks on the disk beyond what the size needs (an extent block or two may be added).
off_t SpareBytes(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_blocks * 512 - (info.st_size + kBlock - 1) / kBlock * kBlock;
}

TEST(WriteAhead, GivesBackTheRoomPastTheBytesWritten) {
  Folder folder;
  if (!TakesRoomAhead(folder)) GTEST_SKIP() << "not on ext4";
  const std::string bytes = Bytes();
  const std::string path = folder / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  WriteAhead ahead(fd);
  WritePieces(fd, ahead, bytes);
  EXPECT_GT(SpareBytes(path), 1 << 20);  // the room is there while writing
  ahead.Finish();
  ::close(fd);
  EXPECT_TRUE(Read(path) == bytes);
  EXPECT_LE(SpareBytes(path), 4 * kBlock);
}

// Opened to append, as `>>` opens standard output: the old bytes stay before the new.
TEST(WriteAhead, AppendsAfterWhatTheFileHeld) {
  Folder folder;
  const std::string old = "what was there\n";
  const std::string path = folder.Write("out", old);
  const std::string bytes = Bytes();
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  WriteAhead ahead(fd);
  WritePieces(fd, ahead, bytes);
  ahead.Finish();
  ::close(fd);
  EXPECT_TRUE(Read(path) == old + bytes);
  if (TakesRoomAhead(folder)) {
    EXPECT_LE(SpareBytes(path), 4 * kBlock);
  }
}

// Another writer put bytes past the end meanwhile: the file is not cut back to ours.
TEST(WriteAhead, CutsNothingAnotherWriterAdded) {
  Folder folder;
  const std::string bytes = Bytes();
  const std::string path = folder / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  WriteAhead ahead(fd);
  WritePieces(fd, ahead, bytes);
  const int other = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::write(other, "tail", 4), 4);
  ::close(other);
  ahead.Finish();
  ::close(fd);
  EXPECT_TRUE(Read(path) == bytes + "tail");
}

// A small output costs no call and leaves no room: a pipe or a device takes none either.
TEST(WriteAhead, LeavesSmallOutputsAndPipesAlone) {
  Folder folder;
  const std::string path = folder / "small";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  WriteAhead ahead(fd);
  const std::string bytes(100000, 'x');
  WritePieces(fd, ahead, bytes);
  ::close(fd);  // no Finish: nothing to give back
  EXPECT_TRUE(Read(path) == bytes);
  EXPECT_LE(SpareBytes(path), kBlock);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  WriteAhead piped(ends[1]);
  piped.Before(std::size_t{64} << 20);  // a pipe is never given room
  piped.After(std::size_t{64} << 20);
  piped.Finish();
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace lumar::files
