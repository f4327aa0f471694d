#pragma once

#include <string>

#include "app/CommandLine.h"

namespace tarvik {

// Where the catalogue files and the folder `project` lie for one run.
class DataDirectory {
 public:
  // The folder the command line chose: "." for the current directory. A chosen folder (given or
  // the desktop one) is made, with its `project`, when it is missing; the current directory is
  // used as it is. Throws std::runtime_error with the system's reason when a folder cannot be
  // made.
  static std::string Prepare(const CommandLine& line);

  // The desktop folder: $XDG_DATA_HOME/tarvik, by default ~/.local/share/tarvik.
  static std::string DesktopFolder();

  // `dir` as the user reads it on the start page: absolute, in UTF-8.
  static std::string Shown(const std::string& dir);
};

}  // namespace tarvik
