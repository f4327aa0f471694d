#include "app/ProjectSettings.h"

#include <glib.h>

#include "text/GlibPtr.h"
#include "text/SettingsFile.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "Projects";

}  // namespace

ProjectSettings::ProjectSettings(std::string directory) : directory_(std::move(directory)) {
  if (!directory_.empty()) return;
  GCharPtr dir(g_build_filename(g_get_user_config_dir(), "tarvik", nullptr));
  directory_ = dir.get();
}

std::string ProjectSettings::File() const {
  return SettingsFile(directory_, "settings.ini").Path();
}

std::vector<std::string> ProjectSettings::List(const char* key) const {
  GKeyFilePtr keys;
  if (SettingsFile(File()).Load(keys) != SettingsFile::State::kRead) return {};
  gsize length = 0;
  gchar** values = g_key_file_get_string_list(keys.get(), kGroup, key, &length, nullptr);
  std::vector<std::string> list;
  for (gsize i = 0; i < length; ++i) list.emplace_back(values[i]);
  g_strfreev(values);
  return list;
}

std::vector<std::string> ProjectSettings::Folders() const { return List("folders"); }

std::vector<std::string> ProjectSettings::SharedKeyrings() const { return List("shared-keyring"); }

std::string ProjectSettings::Last() const {
  GKeyFilePtr keys;
  if (SettingsFile(File()).Load(keys) != SettingsFile::State::kRead) return {};
  GCharPtr value(g_key_file_get_string(keys.get(), kGroup, "last", nullptr));
  return value ? value.get() : std::string();
}

void ProjectSettings::Put(const char* key, const std::vector<std::string>* list,
                          const std::string* value) {
  const SettingsFile file(File());
  GKeyFilePtr keys;
  std::string reason;
  // A file that does not read is replaced rather than left to refuse every later change.
  if (file.Load(keys, &reason) != SettingsFile::State::kRead) keys.reset(g_key_file_new());
  if (list) {
    std::vector<const gchar*> values;
    for (const std::string& item : *list) values.push_back(item.c_str());
    g_key_file_set_string_list(keys.get(), kGroup, key, values.data(), values.size());
  } else {
    g_key_file_set_string(keys.get(), kGroup, key, value->c_str());
  }
  file.Save(keys.get(), "Список проектов не сохранён");
}

void ProjectSettings::SetFolders(const std::vector<std::string>& folders) {
  Put("folders", &folders, nullptr);
}

void ProjectSettings::SetSharedKeyrings(const std::vector<std::string>& folders) {
  Put("shared-keyring", &folders, nullptr);
}

void ProjectSettings::SetLast(const std::string& folder) { Put("last", nullptr, &folder); }

}  // namespace tarvik
