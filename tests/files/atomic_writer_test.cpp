// Replacing files: one table of mode bits, then owners, attributes, links, folders that
// cannot be written or are full, and what a failure leaves behind.

#include "files/atomic_writer.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "files_test_support.h"

namespace lumar::files {
namespace {

using test::Folder;
using test::ModeOf;
using test::Read;

// Numbers are enough: root can give a file to an id that has no account on the machine.
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 8765;

// Root inside a container may still be refused a mount, so the tests that mount ask mounted() and
// not this.
bool IsRoot() {
  return ::geteuid() == 0;
}

// A tmpfs of its own: small enough to fill, or mounted read-only. Needs root.
class SmallFileSystem {
 public:
  // The result of mkdir is not needed: without the folder the mount fails as well, and mounted()
  // lets the test skip itself.
  SmallFileSystem(const std::string& at, const char* options) : at_(at) {
    ::mkdir(at.c_str(), 0755);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallFileSystem() {
    // Declare this object after its Folder. Locals are destroyed in reverse order, so the mount is
    // gone before Folder removes the tree; a folder that is still a mount point cannot be removed.
    // MNT_DETACH unhooks it even while something in it is open.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    // A remount changes the flags of the mount that is there and keeps its files, so the text
    // written before can still be compared.
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Hands back the message and puts success in ok, so that a test can assert the one and print the
// other.
std::string Replace(const std::string& path, const std::string& bytes, bool& ok) {
  std::string error;
  ok = ReplaceFile(path, bytes, error);
  return error;
}

TEST(ReplaceFile, ANewFileGetsTheTextAndTheUsualMode) {
  Folder folder;
  bool ok = false;
  const std::string error = Replace(folder / "new.txt", "text\n", ok);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Read(folder / "new.txt"), "text\n");
  // The umask can only be read by setting it, so it is put back at once. The new file already
  // exists by then and is not affected. With a mask of 022 its mode has to be 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder / "new.txt") & 07777, 0666 & ~mask);
  EXPECT_EQ(folder.Count(), 1u);  // no temporary file left
}

class ModeBits : public testing::TestWithParam<mode_t> {};

// The setuid and setgid bits are dropped by a change of owner and by a write of another
// user; the mode is given last, whole.
TEST_P(ModeBits, AreKeptExactly) {
  Folder folder;
  const std::string path = folder.Write("f", "old");
  // chmod is not cut by the umask, so the old file starts with exactly these bits.
  ASSERT_EQ(::chmod(path.c_str(), GetParam()), 0);
  bool ok = false;
  const std::string error = Replace(path, "new", ok);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(ModeOf(path) & 07777, GetParam());
  EXPECT_EQ(folder.Count(), 1u);
}

// Besides plain modes there are one without any write right (0444), the setuid, setgid and sticky
// bits one at a time (04755, 02755, 01644), and combinations up to 07777.
INSTANTIATE_TEST_SUITE_P(ReplaceFile, ModeBits,
                         testing::Values(0644, 0600, 0444, 0755, 04755, 02755, 06755, 06711, 01644,
                                         07777),
                         [](const testing::TestParamInfo<mode_t>& param) {
                           // gtest takes only letters, digits and underscores in these names, and
                           // each must be unique: 0644 becomes mode0644, 04755 becomes mode4755.
                           char name[16];
                           std::snprintf(name, sizeof name, "mode%04o", param.param);
                           return std::string(name);
                         });

TEST(ReplaceFile, OwnerComesFirstThenTheSpecialBits) {
  if (!IsRoot()) GTEST_SKIP() << "only root can give a file to another user";
  Folder folder;
  const std::string path = folder.Write("setuid", "old");
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  // The mode is set after the owner, because chown would clear the setuid and setgid bits again
  // and leave 0755 to start from.
  ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
  bool ok = false;
  const std::string error = Replace(path, "new", ok);
  ASSERT_TRUE(ok) << error;
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOtherUser);
  EXPECT_EQ(info.st_gid, kOtherGroup);
  EXPECT_EQ(info.st_mode & 07777, 06755u);
}

// The ACL as the kernel stores it in system.posix_acl_access: a header and entries of
// tag, permissions and id.
std::vector<char> AclWithNamedUser(uid_t user) {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  // The kernel accepts only a valid list: entries in this order, with a mask (0x10) as soon as
  // there is a named user (0x02). Only the named user needs an id; the others carry 0xFFFFFFFF.
  const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                           {0x02, 6, user},
                           {0x04, 4, 0xFFFFFFFF},
                           {0x10, 6, 0xFFFFFFFF},
                           {0x20, 4, 0xFFFFFFFF}};
  // An entry is 2 + 2 + 4 bytes without padding, so the five can be copied as one block: 40 bytes
  // after the header's 4.
  std::vector<char> bytes(4 + sizeof entries);
  const std::uint32_t version = 2;
  std::memcpy(bytes.data(), &version, 4);
  std::memcpy(bytes.data() + 4, entries, sizeof entries);
  return bytes;
}

TEST(ReplaceFile, ExtendedAttributesAndTheAclAreKept) {
  Folder folder;
  const std::string path = folder.Write("attrs", "old");
  if (::setxattr(path.c_str(), "user.origin", "mail", 4, 0) != 0) {
    GTEST_SKIP() << "the file system keeps no user attributes: " << std::strerror(errno);
  }
  const std::vector<char> acl = AclWithNamedUser(kOtherUser);
  // A file system may keep user attributes but no ACLs, so a refusal here only leaves out the
  // comparison further down.
  const bool has_acl =
      ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  // Read after the ACL is set, since its mask then shows as the group bits of the mode: the mask
  // of 6 gives 0664, though the group's own entry is 4.
  const mode_t mode = ModeOf(path) & 07777;
  bool ok = false;
  const std::string error = Replace(path, "new", ok);
  ASSERT_TRUE(ok) << error;
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
  EXPECT_STREQ(value, "mail");
  if (has_acl) {
    // The spare 64 bytes let an ACL that has grown show as a wrong size; a buffer of the exact
    // size would make getxattr fail instead.
    std::vector<char> after(acl.size() + 64);
    const ssize_t size =
        ::getxattr(path.c_str(), "system.posix_acl_access", after.data(), after.size());
    ASSERT_EQ(size, static_cast<ssize_t>(acl.size()));
    after.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(after, acl);
  }
  EXPECT_EQ(ModeOf(path) & 07777, mode);
}

TEST(ReplaceFile, ALinkIsFollowedAndStaysALink) {
  Folder folder;
  ::mkdir((folder / "real").c_str(), 0755);
  const std::string target = folder.Write("real/target.txt", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // A relative target is resolved from the folder the link is in, not from the working directory.
  ASSERT_EQ(::symlink("real/target.txt", (folder / "first").c_str()), 0);
  ASSERT_EQ(::symlink("first", (folder / "second").c_str()), 0);  // a link to a link
  bool ok = false;
  const std::string error = Replace(folder / "second", "new", ok);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Read(target), "new");
  // ModeOf uses lstat and so sees the link itself; a link replaced by an ordinary file would fail
  // here.
  EXPECT_TRUE(S_ISLNK(ModeOf(folder / "first")));
  EXPECT_TRUE(S_ISLNK(ModeOf(folder / "second")));
  EXPECT_EQ(ModeOf(target) & 07777, 0640u);
  EXPECT_EQ(folder.Count(), 3u);  // real/, first, second: the temporary file was in real/
}

TEST(ReplaceFile, ADanglingLinkIsRefusedAndLeftAlone) {
  Folder folder;
  ASSERT_EQ(::symlink("nowhere.txt", (folder / "link").c_str()), 0);
  bool ok = true;
  const std::string error = Replace(folder / "link", "new", ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("which does not exist"), std::string::npos) << error;
  EXPECT_TRUE(S_ISLNK(ModeOf(folder / "link")));
  // Nothing may be created under the missing target's name either.
  EXPECT_EQ(Read(folder / "nowhere.txt"), "<missing>");
  EXPECT_EQ(folder.Count(), 1u);
}

struct SharedFolderLink {
  const char* name;
  uid_t link_owner;  // kOtherUser, or 0: the user running the test (root)
  mode_t folder_mode;
  bool followed;
};

class LinksInSharedFolders : public testing::TestWithParam<SharedFolderLink> {};

// In a sticky folder anyone may write to, a link of another user is not followed: it may
// have been planted to make us write over a file of ours.
TEST_P(LinksInSharedFolders, FollowTheKernelsRule) {
  if (!IsRoot()) GTEST_SKIP() << "a link of another user needs root to make";
  const SharedFolderLink& c = GetParam();
  Folder folder;
  const std::string mine = folder.Write("mine.txt", "precious");
  const std::string shared = folder / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  // mkdir's mode is cut by the umask (0777 would become 0755 under 022), so the exact bits are set
  // separately.
  ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
  const std::string link = shared + "/out.txt";
  ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
  // lchown changes the link itself; chown would follow it and give away mine.txt.
  ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
  bool ok = !c.followed;
  const std::string error = Replace(link, "overwritten", ok);
  EXPECT_EQ(ok, c.followed) << error;
  EXPECT_EQ(Read(mine), c.followed ? "overwritten" : "precious");
  EXPECT_TRUE(S_ISLNK(ModeOf(link)));
  if (!c.followed) {
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  }
}

// The first row meets all three conditions for a refusal: another user's link, a sticky folder,
// and write rights for everyone. Each later row takes away one of them, and the link is followed.
INSTANTIATE_TEST_SUITE_P(
    ReplaceFile, LinksInSharedFolders,
    testing::Values(SharedFolderLink{"OtherUsersLinkInStickyShared", kOtherUser, 01777, false},
                    SharedFolderLink{"OwnLinkInStickyShared", 0, 01777, true},
                    SharedFolderLink{"OtherUsersLinkInSharedWithoutSticky", kOtherUser, 0777, true},
                    SharedFolderLink{"OtherUsersLinkInStickyNotShared", kOtherUser, 01755, true}),
    [](const testing::TestParamInfo<SharedFolderLink>& param) { return param.param.name; });

TEST(ReplaceFile, AFolderIsRefusedAndADeviceWrittenDirectly) {
  Folder folder;
  bool ok = true;
  std::string error = Replace(folder.path().string(), "x", ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;

  // Putting a new file under this name would, for root, turn the machine's /dev/null into an
  // ordinary file. The type is checked afterwards for that reason.
  error = Replace("/dev/null", "x", ok);
  EXPECT_TRUE(ok) << error;
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

TEST(ReplaceFile, AReadOnlyFolderLeavesTheFileAsItWas) {
  Folder folder;
  const std::string mount_point = folder / "ro";
  // A read-only mount stops root too, whom the permission bits of a folder would not.
  SmallFileSystem fs(mount_point, "size=1m");
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
  const std::string path = mount_point + "/f.txt";
  { std::ofstream(path, std::ios::binary) << "old"; }
  // The old file has to be closed by now, hence the block around the stream above: a file open for
  // writing makes a read-only remount fail.
  ASSERT_TRUE(fs.MakeReadOnly());
  bool ok = true;
  const std::string error = Replace(path, "new", ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("(the file is left as it was)"), std::string::npos) << error;
  EXPECT_EQ(Read(path), "old");
}

TEST(ReplaceFile, AFullFolderLeavesTheFileAsItWasAndNoTemporaryFile) {
  Folder folder;
  const std::string mount_point = folder / "full";
  SmallFileSystem fs(mount_point, "size=64k");
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
  const std::string path = mount_point + "/f.txt";
  { std::ofstream(path, std::ios::binary) << "old"; }
  bool ok = true;
  // 1 MiB against 64 KiB of room: the space runs out while the new text is being written, and the
  // old file must not have been touched by then.
  const std::string error = Replace(path, std::string(1 << 20, 'x'), ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(Read(path), "old");
  std::size_t names = 0;
  // Folder::Count would see only the mount point as one name, so the names inside it are counted
  // here; f.txt alone may remain.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(mount_point)) ++names;
  EXPECT_EQ(names, 1u);
}

TEST(AtomicFileWriter, TheTemporaryFileIsListedWhileItLivesAndGoesWithAnAbandon) {
  Folder folder;
  const std::string path = folder.Write("f.txt", "old");
  // Declared before the writers, which are given a pointer to it, so that it outlives them.
  TempFileRegistry temps;
  std::string error;
  {
    AtomicFileWriter writer(&temps);
    ASSERT_TRUE(writer.Begin(path, error)) << error;
    ASSERT_TRUE(writer.Write("half"));
    // The old file and the temporary one, which is made beside it.
    EXPECT_EQ(folder.Count(), 2u);
    temps.UnlinkAll();  // what a stop by a signal does
    EXPECT_EQ(folder.Count(), 1u);
    EXPECT_FALSE(writer.Commit(error));  // its file is gone: the old one stays
  }
  EXPECT_EQ(Read(path), "old");
  {
    // This writer is given up without a commit. Its destructor has to remove the temporary file,
    // so the block must close before the names are counted.
    AtomicFileWriter writer(&temps);
    ASSERT_TRUE(writer.Begin(path, error)) << error;
    ASSERT_TRUE(writer.Write("dropped"));
  }  // never committed
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(folder.Count(), 1u);
}

TEST(AtomicFileWriter, WritesPieceByPiece) {
  Folder folder;
  const std::string path = folder.Write("f.txt", "old");
  // The registry is optional; this writer works without one.
  AtomicFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Begin(path, error)) << error;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.Write("piece " + std::to_string(i) + "\n"));
  EXPECT_EQ(Read(path), "old");  // nothing shows before the commit
  ASSERT_TRUE(writer.Commit(error)) << error;
  const std::string text = Read(path);
  // Only the two ends are compared: "piece 0\n" is 8 characters long and "piece 99\n" is 9.
  EXPECT_EQ(text.substr(0, 8), "piece 0\n");
  EXPECT_EQ(text.substr(text.size() - 9), "piece 99\n");
}

TEST(SameFile, NamesOfOneFile) {
  Folder folder;
  const std::string path = folder.Write("f.txt", "x");
  ASSERT_EQ(::symlink(path.c_str(), (folder / "link").c_str()), 0);
  ASSERT_EQ(::link(path.c_str(), (folder / "hard").c_str()), 0);
  EXPECT_TRUE(SameFile(path, folder / "link"));
  // A hard link has a path of its own that leads to no other name, so comparing resolved paths
  // would not find this match.
  EXPECT_TRUE(SameFile(path, folder / "./hard"));
  EXPECT_FALSE(SameFile(path, folder / "absent"));
  // Equal names are not enough: "-" does not count as the same file even against itself.
  EXPECT_FALSE(SameFile("-", "-"));
}

}  // namespace
}  // namespace lumar::files
