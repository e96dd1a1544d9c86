#pragma once
// Where a write to a name goes. A symbolic link is followed to its target, which is the
// file replaced, so the link stays a link. Two links are refused rather than followed:
// one that leads nowhere (replacing it would turn the link into a file), and one in a
// shared folder with the sticky bit (such as /tmp) that belongs neither to the user nor to
// the folder's owner: another user may have planted it to make us write over a file of
// ours. That is the kernel's own rule for following such links (protected_symlinks);
// a path resolved by hand has to apply it itself.

#include <sys/stat.h>

#include <string>

namespace lumar::files {

enum class TargetKind {
  kNewFile,      // nothing by that name yet
  kRegularFile,  // replaced atomically
  kDevice,       // a device, pipe or socket (say /dev/null): written directly
};

struct WriteTarget {
  std::string path;  // the file to write: the name itself, or the last link's target
  TargetKind kind = TargetKind::kNewFile;
  struct stat info {};  // of the existing file
};

// False, with the reason in `error`, for a folder and for the two refused links.
bool ResolveWriteTarget(const std::string& path, WriteTarget& target, std::string& error);

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string FolderOfPath(const std::string& path);

// True when both names lead to the same existing file (links and "./" included).
bool SameFile(const std::string& first, const std::string& second);

}  // namespace lumar::files
