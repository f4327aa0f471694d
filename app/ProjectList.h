#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProjectSettings.h"

namespace tarvik {

// One known project: the name it goes by (`tarvik --project NAME`) and its data folder.
struct ProjectEntry {
  std::string name;
  std::string folder;
};

// The projects the program knows: the desktop folder ($XDG_DATA_HOME/tarvik) first, then each
// folder under its projects/ in name order, then the folders opened from elsewhere as the
// settings keep them (those no longer there left out). Knows no widget.
class ProjectList {
 public:
  // The desktop project's name.
  static constexpr const char* kDesktopName = "основной";

  explicit ProjectList(ProjectSettings& settings, std::string desktopFolder = {});

  // Reads the folders and the settings again.
  void Reload();

  const std::vector<ProjectEntry>& Entries() const { return entries_; }
  // nullptr when no project has that name or folder (compared by the canonical path).
  const ProjectEntry* FindName(const std::string& name) const;
  const ProjectEntry* FindFolder(const std::string& folder) const;

  // A folder opened from elsewhere joins the list and is kept in the settings; a known one stays
  // where it is. Throws std::runtime_error when the settings cannot be written.
  const ProjectEntry& Join(const std::string& folder);

  // The project used last, kept in the settings; the desktop folder when that one is gone.
  std::string Last() const;
  void SetLast(const std::string& folder);

  const std::string& DesktopFolder() const { return desktop_; }
  // Where new projects are made: <desktop folder>/projects.
  std::string ProjectsFolder() const;

  // «название — адрес сайта» from the project's profile; the project's own name stands in for a
  // missing title, and the address is left out when there is none.
  static std::string ShownName(const ProjectEntry& entry);

  // `folder` absolute, without "." and "..", its links resolved where it exists: two spellings of
  // one folder compare equal.
  static std::string Canonical(const std::string& folder);

  // The folder of `--project NAME` into the line (as --data-dir would give it): "" when done or
  // nothing to do, else the message for the terminal. The window started with --desktop opens
  // the project used last.
  std::string Choose(CommandLine& line) const;

  ProjectSettings& Settings() { return settings_; }

 private:
  ProjectSettings& settings_;
  std::string desktop_;
  std::vector<ProjectEntry> entries_;
};

}  // namespace tarvik
