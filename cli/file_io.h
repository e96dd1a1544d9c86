#pragma once
// The command line's files, over the file module: whole inputs read with read() in bounded
// pieces, outputs replaced atomically.

#include <functional>
#include <string>
#include <string_view>

#include "files/atomic_writer.h"
#include "files/file_reader.h"
#include "files/temp_files.h"
#include "files/write_target.h"

namespace lumar::cli {

using files::ReadWholeFile;
using files::SameFile;
using files::TempFileRegistry;

// An input's bytes, all of them: the text ends at its first NUL byte, but what is not
// recognised is written back whole.
class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  bool Load(const std::string& path, std::string& error);
  std::string_view view() const { return bytes_; }
  void Release() { std::string().swap(bytes_); }
  // The bytes of `part` will not be read again (kept for the callers that say so).
  void DoneWith(std::string_view) const {}

 private:
  std::string bytes_;
};

// Receives the output piece by piece; false when a piece could not be written.
using ChunkWriter = std::function<bool(std::string_view)>;
// Produces the whole output through the writer it is given; false stops the write.
using ContentProducer = std::function<bool(const ChunkWriter&)>;

// Through files::AtomicFileWriter: the old file stays whole on any failure, links are
// followed by its rules, a device is written directly.
bool ReplaceFileAtomically(const std::string& path, const ContentProducer& produce,
                           std::string& error, TempFileRegistry* temps = nullptr);

// All of data to a descriptor, retrying short writes.
bool WriteAll(int fd, std::string_view data);

}  // namespace lumar::cli
