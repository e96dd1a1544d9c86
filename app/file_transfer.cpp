#include "app/file_transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumar {

bool ReadFileBytes(const QString& path, std::string& bytes) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

bool WriteFileAtomically(const QString& path, std::string_view bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QString ContainingFolder(const QString& path) {
  return QFileInfo(path).absolutePath();
}

}  // namespace lumar
