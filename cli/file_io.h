#pragma once
// Whole-file reading and atomic replacement: a file is never left half written.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace lumar::cli {

// Reads all of a file ("-" is standard input) in one go. On failure, error says why.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// An input's bytes: a regular file is mapped, not copied (a large file is then held once,
// in the page cache); standard input and pipes are read.
class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;
  ~InputBytes() { Release(); }

  bool Load(const std::string& path, std::string& error);
  std::string_view view() const;
  void Release();
  // The bytes of `part` (a part of view()) will not be read again: a mapped file's pages
  // that lie wholly inside it are given back, so a large file is not held while its
  // converted form grows.
  void DoneWith(std::string_view part) const;

 private:
  void* map_ = nullptr;
  std::size_t mapped_size_ = 0;
  std::string read_;
};

// True when both names lead to the same existing file (links and "./" included).
bool SameFile(const std::string& first, const std::string& second);

// Receives the output piece by piece; false when a piece could not be written.
using ChunkWriter = std::function<bool(std::string_view)>;
// Produces the whole output through the writer it is given; false stops the write.
using ContentProducer = std::function<bool(const ChunkWriter&)>;

// Temporary files being written, so that an abort can remove them.
class TempFileRegistry {
 public:
  void Add(const std::string& path);
  void Remove(const std::string& path);
  void UnlinkAll();  // safe to call while other threads write

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
};

// Writes beside the file, flushes it to disk and renames it over the old one, keeping the
// old file's permissions (a new file gets the usual ones). A failure leaves the old file
// whole. A name that leads to a device or a pipe (say /dev/null) is written directly,
// since renaming over it would replace the device itself.
bool ReplaceFileAtomically(const std::string& path, const ContentProducer& produce,
                           std::string& error, TempFileRegistry* temps = nullptr);

// All of data to a descriptor, retrying short writes.
bool WriteAll(int fd, std::string_view data);

}  // namespace lumar::cli
