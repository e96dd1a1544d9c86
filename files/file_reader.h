#pragma once
// Reading a file with read() into a buffer of bounded size, piece by piece. Nothing is
// mapped: a file that another program shortens while it is read gives a clear error, not
// a crash, and a huge file is never held whole unless the caller keeps it.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumar::files {

// The name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

class FileReader {
 public:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // "-" reads standard input (left open at the end). A folder is refused.
  bool Open(const std::string& path, std::string& error);

  // Appends up to `limit` bytes to `out`; after the last byte a call appends nothing and
  // at_end() turns true. False on an error, which `error` explains; a regular file that
  // ends before the size it had when it was opened is such an error.
  bool ReadPiece(std::string& out, std::size_t limit, std::string& error);

  bool at_end() const { return at_end_; }
  // A regular file's size when it was opened; 0 for anything else.
  std::uint64_t size_at_open() const { return size_at_open_; }
  std::uint64_t bytes_read() const { return bytes_read_; }
  const std::string& path() const { return path_; }

 private:
  void Close();

  int fd_ = -1;
  bool owns_fd_ = false;
  bool regular_ = false;
  bool at_end_ = false;
  std::uint64_t size_at_open_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::string path_;
};

// The whole file, read piece by piece. When `stop_at_nul` is set, reading ends at the
// first NUL byte (which is kept), since the text ends there: a file of NUL bytes is not
// read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   bool stop_at_nul = false);

// The name as messages show it: "standard input" for "-".
std::string ShownName(const std::string& path);

}  // namespace lumar::files
