#pragma once

#include <memory>
#include <string>

#include "text/SettingsGroup.h"

namespace tarvik {

class SettingsKeys;

// The user's settings, one file for the whole program ($XDG_CONFIG_HOME/tarvik/settings.ini): read
// once when made, and handed to each part as its group. Each change replaces the file whole,
// private to the user and never half written, keeping every other group, unknown key and comment;
// a file that does not read is told once and never written over.
class ProgramSettings {
 public:
  static constexpr const char* kFileName = "settings.ini";

  // The user's config folder for the program, where the settings and form filling's lessons lie.
  static std::string DefaultDirectory();

  // `directory` holds the file (made at the first change when it is not there).
  explicit ProgramSettings(const std::string& directory = DefaultDirectory());
  ProgramSettings(const ProgramSettings&) = delete;
  ProgramSettings& operator=(const ProgramSettings&) = delete;

  const std::string& File() const;
  // What the user is told about a file that is there but does not read; empty when all is well.
  const std::string& Problem() const;

  // The group `name` of the file. It stays usable after this is gone.
  SettingsGroup Group(const std::string& name) const;

 private:
  std::shared_ptr<SettingsKeys> keys_;
};

}  // namespace tarvik
