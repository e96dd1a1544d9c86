#pragma once
// Whole files as bytes: nothing is decoded on the way in or out.

#include <QString>
#include <string>
#include <string_view>

namespace lumar {

bool ReadFileBytes(const QString& path, std::string& bytes);

// Through the file module, as lumar-cli writes: beside the file, renamed over it only once
// everything is on disk, with the old owner, mode and attributes; a link is replaced at its
// target, a dangling one or one planted in a shared folder refused.
bool WriteFileAtomically(const QString& path, std::string_view bytes);

// The folder a file lies in, for the next file dialog.
QString ContainingFolder(const QString& path);

}  // namespace lumar
