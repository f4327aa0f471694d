#pragma once

#include <glib.h>

#include <string>
#include <utility>

#include "text/GlibPtr.h"

namespace tarvik {

using GKeyFilePtr = std::unique_ptr<GKeyFile, GlibFree<g_key_file_unref>>;

// One of the program's key files in the user's config folder (settings.ini, corrections.ini):
// read whole with its comments, and replaced whole, private to the user (the file 0600 in a
// folder made 0700), never left half written. What a file that does not read means is the
// caller's to say; this only tells it apart from a file that is not there.
class SettingsFile {
 public:
  enum class State { kMissing, kRead, kUnreadable };

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  // The file `name` in `directory`.
  SettingsFile(const std::string& directory, const char* name);

  const std::string& Path() const { return path_; }

  // Reads the file into `keys`, which is emptied first and stays empty unless it reads. kMissing
  // when there is no file (nor its folder); kUnreadable when it cannot be read or is no key file,
  // with the reason in `reason`. `bytes` gets what the file held (empty when it could not be
  // read), for a caller that tells whether the file changed since.
  State Load(GKeyFilePtr& keys, std::string* reason = nullptr, std::string* bytes = nullptr) const;

  // Replaces the file by `keys`, making its folder first when it is not there. Throws
  // std::runtime_error "Cannot create file <path>: <reason>" when it cannot, or `failure` and the
  // reason, for a caller that says what was lost; the old file is then as it was.
  void Save(GKeyFile* keys) const;
  void Save(GKeyFile* keys, const std::string& failure) const;

 private:
  std::string path_;
};

}  // namespace tarvik
