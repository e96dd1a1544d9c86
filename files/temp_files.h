#pragma once
// The temporary files being written, so that a program stopped by a signal can remove
// them before it ends: a stop never leaves a half-written copy beside the file.

#include <mutex>
#include <set>
#include <string>

namespace lumar::files {

class TempFileRegistry {
 public:
  void Add(const std::string& path);
  void Remove(const std::string& path);
  // Safe while other threads write; writers whose file is removed fail at their rename.
  void UnlinkAll();

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
};

}  // namespace lumar::files
