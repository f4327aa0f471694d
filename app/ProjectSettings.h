#pragma once

#include <string>
#include <vector>

namespace tarvik {

// What the program keeps of its projects in the user's settings (settings.ini, group
// [Projects]): the folders opened from elsewhere, the one used last, and the copied folders whose
// owner chose to keep sharing the password. Other groups and keys of the file stay as they are.
class ProjectSettings {
 public:
  // `directory`: where settings.ini lies; empty for the user's config folder for the program.
  explicit ProjectSettings(std::string directory = {});

  // An unreadable file reads as no projects remembered; the next change replaces it.
  std::vector<std::string> Folders() const;
  std::string Last() const;
  std::vector<std::string> SharedKeyrings() const;

  // Each change replaces the file at once; throws std::runtime_error with the user's message
  // when it cannot be written, and the file stays as it was.
  void SetFolders(const std::vector<std::string>& folders);
  void SetLast(const std::string& folder);
  void SetSharedKeyrings(const std::vector<std::string>& folders);

  std::string File() const;

 private:
  std::vector<std::string> List(const char* key) const;
  void Put(const char* key, const std::vector<std::string>* list, const std::string* value);

  std::string directory_;
};

}  // namespace tarvik
