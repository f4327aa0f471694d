#pragma once

#include <string>
#include <vector>

namespace tarvik {

// The program's options. Without any it works in the current directory, as it always has; the
// desktop entry passes --desktop, which keeps the files in the user's data folder.
struct CommandLine {
  enum class Action { Run, Help, Fail };
  enum class Place { CurrentDirectory, Desktop, Given, Project };

  Action action = Action::Run;
  Place place = Place::CurrentDirectory;
  std::string dataDir;  // for Place::Given
  std::string project;  // for Place::Project: a known project's name (see ProjectList)
  std::string message;  // for Action::Fail: what was wrong, for the terminal
  bool check = false;   // --check: look at the catalogue's sites on the web, without a window

  // `args` without the program's name.
  static CommandLine Parse(const std::vector<std::string>& args);

  // What --help prints.
  static std::string Usage();
};

}  // namespace tarvik
