#pragma once

#include <string>
#include <vector>

#include "text/SettingsGroup.h"

namespace tarvik {

class ProgramSettings;

// What the program keeps of its projects in the user's settings (group [Projects] of the one
// settings file): the folders opened from elsewhere, the one used last, and the copied folders
// whose owner chose to keep sharing the password. Other groups and keys of the file stay as they
// are.
class ProjectSettings {
 public:
  // The group of the run's settings.
  explicit ProjectSettings(const ProgramSettings& settings);
  // The group of the settings file in `directory`; empty: the user's config folder for the program.
  explicit ProjectSettings(const std::string& directory = {});

  // A file that does not read reads as no projects remembered.
  std::vector<std::string> Folders() const;
  std::string Last() const;
  std::vector<std::string> SharedKeyrings() const;

  // Each change is kept in the file at once; throws std::runtime_error with the user's message
  // when it cannot be written, and the file stays as it was.
  void SetFolders(const std::vector<std::string>& folders);
  void SetLast(const std::string& folder);
  void SetSharedKeyrings(const std::vector<std::string>& folders);

  std::string File() const;

 private:
  std::vector<std::string> List(const char* key) const;

  SettingsGroup group_;
};

}  // namespace tarvik
