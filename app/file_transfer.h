#pragma once
// Whole files as bytes: nothing is decoded on the way in or out.

#include <QString>
#include <string>
#include <string_view>

namespace lumar {

bool ReadFileBytes(const QString& path, std::string& bytes);

// Writes beside the file and renames over it only once everything is on disk, so a save
// that fails leaves the old file whole; an existing file keeps its permissions.
bool WriteFileAtomically(const QString& path, std::string_view bytes);

// The folder a file lies in, for the next file dialog.
QString ContainingFolder(const QString& path);

}  // namespace lumar
