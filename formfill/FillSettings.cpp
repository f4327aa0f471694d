#include "formfill/FillSettings.h"

#include <glib.h>

#include <stdexcept>
#include <utility>

#include "text/SettingsFile.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "formfill";
constexpr const char* kKey = "fill_by_itself";

}  // namespace

FillSettings::FillSettings(std::string directory) : directory_(std::move(directory)) {}

std::string FillSettings::DefaultDirectory() {
  GCharPtr dir(g_build_filename(g_get_user_config_dir(), "tarvik", nullptr));
  return dir.get();
}

std::string FillSettings::File() const { return SettingsFile(directory_, "settings.ini").Path(); }

std::string FillSettings::Load() {
  fillByItself_ = false;
  unreadable_ = false;
  const SettingsFile file(File());
  GKeyFilePtr keys;
  std::string reason;
  const SettingsFile::State state = file.Load(keys, &reason);
  if (state == SettingsFile::State::kMissing) return std::string();
  if (state == SettingsFile::State::kUnreadable) {
    unreadable_ = true;
    return "Файл настроек " + file.Path() + " не прочитан (" + reason +
           "); «Заполнять сам» выключено, файл оставлен как есть";
  }
  GError* rawValue = nullptr;
  const gboolean on = g_key_file_get_boolean(keys.get(), kGroup, kKey, &rawValue);
  GErrorPtr valueError(rawValue);
  fillByItself_ = !valueError && on;
  return std::string();
}

void FillSettings::SetFillByItself(bool on) {
  const SettingsFile file(File());
  if (unreadable_) {
    throw std::runtime_error("Файл настроек " + file.Path() +
                             " испорчен; выбор не сохранён. Исправьте или удалите этот файл");
  }
  GKeyFilePtr keys;
  // What else the file holds is kept; a missing file starts empty.
  file.Load(keys);
  g_key_file_set_boolean(keys.get(), kGroup, kKey, on);
  file.Save(keys.get());
  fillByItself_ = on;
}

}  // namespace tarvik
