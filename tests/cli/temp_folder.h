#pragma once
// A fresh folder for each test, removed afterwards (the files tests' folder), and reading
// back what a run wrote.

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/files/files_test_support.h"

namespace lumar::cli::test {

using TempFolder = ::lumar::files::test::Folder;

inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline unsigned ModeOf(const std::string& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace lumar::cli::test
