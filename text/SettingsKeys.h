#pragma once

#include <glib.h>

#include <functional>
#include <string>

#include "text/SettingsFile.h"

namespace tarvik {

// The program's settings file as this run knows it: its keys, comments and unknown groups as last
// read or written, and the one way they change. Shared by ProgramSettings and the SettingsGroup
// handles it gives out, so that a handle kept by a part that outlives the window still writes.
class SettingsKeys {
 public:
  explicit SettingsKeys(std::string path);
  SettingsKeys(const SettingsKeys&) = delete;
  SettingsKeys& operator=(const SettingsKeys&) = delete;

  const std::string& Path() const { return file_.Path(); }

  // Reads the file. A file that is there but does not read leaves every key unset and is never
  // written over; Problem() then tells the user so.
  void Load();
  // Empty when the file read or is not there yet.
  const std::string& Problem() const { return problem_; }

  // The keys, for reading only.
  GKeyFile* Keys() const { return keys_.get(); }

  // Replaces the file by the keys with `change` made to them. Keys a user or another run of the
  // program wrote since are kept: a file changed on disk is read again first. Throws
  // std::runtime_error beginning with `unsaved` ("Выбор не сохранён") when the file does not read,
  // is read-only or cannot be written; the file and the keys are then as they were.
  void Change(const std::function<void(GKeyFile*)>& change, const std::string& unsaved);

 private:
  void Adopt(SettingsFile::State state, GKeyFilePtr keys, std::string bytes,
             const std::string& reason);

  SettingsFile file_;
  GKeyFilePtr keys_;
  SettingsFile::State state_ = SettingsFile::State::kMissing;
  std::string bytes_;   // the file as last read or written
  std::string reason_;  // why it did not read
  std::string problem_;
};

}  // namespace tarvik
