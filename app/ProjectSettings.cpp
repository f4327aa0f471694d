/*
 * Reads and writes the [Projects] group through a SettingsGroup, one string list per key: folders,
 * shared-keyring and last. Each setter writes its key at once and passes kUnsaved as the message
 * used when writing fails.
 */
#include "app/ProjectSettings.h"

#include "text/ProgramSettings.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "Projects";
constexpr const char* kUnsaved = "Список проектов не сохранён";

}  // namespace

ProjectSettings::ProjectSettings(const ProgramSettings& settings)
    : group_(settings.Group(kGroup)) {}

// The group outlives the owner it came from, which is made for it alone here.
ProjectSettings::ProjectSettings(const std::string& directory)
    : group_(ProgramSettings(directory.empty() ? ProgramSettings::DefaultDirectory() : directory)
                 .Group(kGroup)) {}

std::string ProjectSettings::File() const { return group_.File(); }

std::vector<std::string> ProjectSettings::List(const char* key) const {
  // A missing key, or a file that does not read, gives an empty list.
  return group_.Strings(key).value_or(std::vector<std::string>());
}

std::vector<std::string> ProjectSettings::Folders() const { return List("folders"); }

std::vector<std::string> ProjectSettings::SharedKeyrings() const { return List("shared-keyring"); }

std::string ProjectSettings::Last() const {
  const auto last = List("last");
  // The last folder is stored as a one-element list; an empty list gives "".
  return last.empty() ? std::string() : last.front();
}

void ProjectSettings::SetFolders(const std::vector<std::string>& folders) {
  group_.SetStrings("folders", folders, kUnsaved);
}

void ProjectSettings::SetSharedKeyrings(const std::vector<std::string>& folders) {
  group_.SetStrings("shared-keyring", folders, kUnsaved);
}

void ProjectSettings::SetLast(const std::string& folder) {
  // The folder is written as a single-element list under "last".
  group_.SetStrings("last", {folder}, kUnsaved);
}

}  // namespace tarvik
