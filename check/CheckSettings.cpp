#include "check/CheckSettings.h"

#include <glib.h>

#include <stdexcept>

#include "text/SettingsFile.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "check";
constexpr const char* kKey = "skip-unreachable";

}  // namespace

CheckSettings::CheckSettings(std::string directory) : directory_(std::move(directory)) {}

std::string CheckSettings::File() const { return SettingsFile(directory_, "settings.ini").Path(); }

void CheckSettings::Load() {
  skipUnreachable_ = true;
  GKeyFilePtr keys;
  if (SettingsFile(File()).Load(keys) != SettingsFile::State::kRead) return;
  GError* raw = nullptr;
  const gboolean on = g_key_file_get_boolean(keys.get(), kGroup, kKey, &raw);
  GErrorPtr error(raw);
  if (!error) skipUnreachable_ = on;
}

void CheckSettings::SetSkipUnreachable(bool on) {
  const SettingsFile file(File());
  GKeyFilePtr keys;
  std::string reason;
  if (file.Load(keys, &reason) == SettingsFile::State::kUnreadable) {
    // A file that does not read is never written over: what else it holds would be lost.
    throw std::runtime_error("Файл настроек " + file.Path() + " не прочитан (" + reason +
                             "); выбор не сохранён");
  }
  g_key_file_set_boolean(keys.get(), kGroup, kKey, on);
  file.Save(keys.get());
  skipUnreachable_ = on;
}

}  // namespace tarvik
