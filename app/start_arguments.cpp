#include "app/start_arguments.h"

#include <QFile>
#include <QFileInfo>

#include "text/code_pages.h"

namespace lumar {

StartArguments ReadStartArguments(int argc, const char* const argv[]) {
  StartArguments arguments;
  int first_file = 1;
  if (argc > 1 && RusUpperCase(argv[1]) == "DEBUG") {
    arguments.skip_instance_check = true;
    first_file = 2;
  }
  for (int k = argc - 1; k >= first_file; --k) {
    const QString name = QFile::decodeName(argv[k]);
    if (name.isEmpty()) continue;
    // Absolute here: a running instance that takes it over has a folder of its own.
    arguments.file = QFileInfo(name).absoluteFilePath();
    break;
  }
  return arguments;
}

}  // namespace lumar
