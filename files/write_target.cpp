/*
 * Finds the file that a write to a name would really replace. ResolveWriteTarget looks at the name
 * without following it, and while it is a link, checks it, reads it and starts again from where it
 * points. The loop ends at a missing name, a folder or an existing file, and the kind it stores
 * tells the writer how to proceed.
 */
#include "files/write_target.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lumar::files {

namespace {

// The kernel gives up after as many links; so do we.
constexpr int kMostLinks = 40;

// The kernel's rule: in a sticky, world-writable folder a link is followed only when it
// belongs to the one following it or to the folder's owner.
bool LinkMayBeFollowed(const std::string& link, const struct stat& link_info) {
  // A folder that cannot be examined counts as a refusal.
  struct stat folder {};
  if (::stat(FolderOfPath(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (!shared) return true;
  return link_info.st_uid == ::geteuid() || link_info.st_uid == folder.st_uid;
}

bool ReadLink(const std::string& link, std::string& to) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    // readlink cuts a long target without an error, so a full buffer may hold only part of it.
    // With 256 bytes, 255 is accepted, while 256 doubles the buffer and reads again.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      to.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (folder == "/") return "/" + name;
  return folder + "/" + name;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return trimmed.substr(0, slash);
}

bool ResolveWriteTarget(const std::string& path, WriteTarget& target, std::string& error) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    // lstat, since stat would follow the links unchecked.
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
      }
      // After at least one link, a missing name is a dangling link's target, not a new file.
      if (links > 0) {
        error = "cannot write " + path + ": it is a link to " + current +
                ", which does not exist; the link is left as it is";
        return false;
      }
      target = {current, TargetKind::kNewFile, {}};
      return true;
    }
    if (S_ISLNK(info.st_mode)) {
      // links counts those already followed, so 40 pass and the 41st is refused.
      if (links == kMostLinks) {
        error = "cannot write " + path + ": too many levels of links";
        return false;
      }
      if (!LinkMayBeFollowed(current, info)) {
        error = "cannot write " + path + ": " + current +
                " is a link in a shared folder that belongs to another user; it is not "
                "followed";
        return false;
      }
      std::string to;
      if (!ReadLink(current, to)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
      }
      // A relative target counts from the link's own folder, not the working one: "/a/b/l"
      // pointing to "../c" becomes "/a/b/../c".
      current = Joined(FolderOfPath(current), to);
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      error = "cannot write " + path + ": it is a folder";
      return false;
    }
    target = {current, S_ISREG(info.st_mode) ? TargetKind::kRegularFile : TargetKind::kDevice,
              info};
    return true;
  }
}

bool SameFile(const std::string& first, const std::string& second) {
  if (first == "-" || second == "-") return false;
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace lumar::files
