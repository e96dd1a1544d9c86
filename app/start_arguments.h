#pragma once
// What the desktop program's command line asks for: "DEBUG" as the first argument, in any
// letter case, skips the single-instance check; the files that follow it (or that stand
// alone, as a file manager passes them) are opened as a drop is: the last one only.

#include <QString>

namespace lumar {

struct StartArguments {
  bool skip_instance_check = false;
  QString file;  // absolute path of the last file named; empty when none
};

StartArguments ReadStartArguments(int argc, const char* const argv[]);

}  // namespace lumar
