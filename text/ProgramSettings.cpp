/*
 * Builds the path of settings.ini in the given folder and reads it once into a SettingsKeys.
 * ProgramSettings and every group it hands out share that object, so their reads and writes all go
 * to the same keys.
 */
#include "text/ProgramSettings.h"

#include <glib.h>

#include "text/GlibPtr.h"
#include "text/SettingsKeys.h"

namespace tarvik {

std::string ProgramSettings::DefaultDirectory() {
  // The string GLib allocates is copied into the returned std::string before GCharPtr frees it.
  GCharPtr dir(g_build_filename(g_get_user_config_dir(), "tarvik", nullptr));
  return dir.get();
}

ProgramSettings::ProgramSettings(const std::string& directory)
    : keys_(std::make_shared<SettingsKeys>(SettingsFile(directory, kFileName).Path())) {
  keys_->Load();
}

const std::string& ProgramSettings::File() const { return keys_->Path(); }

const std::string& ProgramSettings::Problem() const { return keys_->Problem(); }

SettingsGroup ProgramSettings::Group(const std::string& name) const {
  return SettingsGroup(keys_, name);
}

}  // namespace tarvik
