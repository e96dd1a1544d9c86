#include "app/file_transfer.h"

#include <QFile>
#include <QFileInfo>

#include "files/atomic_writer.h"
#include "files/file_reader.h"

namespace lumar {

bool ReadFileBytes(const QString& path, std::string& bytes) {
  std::string error;
  // The text ends at its first NUL: a file of NUL bytes is not read whole.
  return files::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error, true);
}

bool WriteFileAtomically(const QString& path, std::string_view bytes) {
  std::string error;
  return files::ReplaceFile(QFile::encodeName(path).toStdString(), bytes, error);
}

QString ContainingFolder(const QString& path) {
  return QFileInfo(path).absolutePath();
}

}  // namespace lumar
