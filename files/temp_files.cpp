/*
 * Keeps the listed paths in a set under one mutex; UnlinkAll deletes those files and empties the
 * set, ignoring any unlink that fails.
 */
#include "files/temp_files.h"

#include <unistd.h>

namespace lumar::files {

void TempFileRegistry::Add(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(path);
}

void TempFileRegistry::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.erase(path);
}

void TempFileRegistry::UnlinkAll() {
  std::lock_guard lock(mutex_);
  for (const auto& path : paths_) ::unlink(path.c_str());
  paths_.clear();
}

}  // namespace lumar::files
