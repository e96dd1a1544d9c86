#include "cli/file_io.h"

#include <unistd.h>

#include <cerrno>

namespace lumar::cli {

// Read whole even past a NUL byte: a text that is not recognised goes out exactly as it came,
// every byte of it, and one cut at the first piece holding a NUL lost the rest.
bool InputBytes::Load(const std::string& path, std::string& error) {
  return ReadWholeFile(path, bytes_, error);
}

bool ReplaceFileAtomically(const std::string& path, const ContentProducer& produce,
                           std::string& error, TempFileRegistry* temps) {
  files::AtomicFileWriter writer(temps);
  if (!writer.Begin(path, error)) return false;
  if (produce([&](std::string_view piece) { return writer.Write(piece); })) {
    return writer.Commit(error);
  }
  // A write that failed has its reason, which the commit gives; otherwise the producer
  // gave up on its own.
  if (writer.write_failed()) return writer.Commit(error);
  const bool existed = writer.target().kind == files::TargetKind::kRegularFile;
  writer.Abandon();
  error = "cannot write " + path + ": the output could not be produced" +
          (existed ? " (the file is left as it was)" : "");
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace lumar::cli
