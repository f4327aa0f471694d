/*
 * Reads one key file whole, with its comments, into a fresh GKeyFile, and replaces it whole. Load
 * sorts each outcome by GLib's error into missing, read or unreadable. Save creates the folder
 * first when it is not there, then writes through a consistent replace, and turns every failure
 * into a std::runtime_error that begins with the caller's text.
 */
#include "text/SettingsFile.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <stdexcept>

namespace tarvik {

SettingsFile::SettingsFile(const std::string& directory, const char* name) {
  GCharPtr file(g_build_filename(directory.c_str(), name, nullptr));
  path_ = file.get();
}

SettingsFile::State SettingsFile::Load(GKeyFilePtr& keys, std::string* reason,
                                       std::string* bytes) const {
  // A new key file is made even when the old one was full, so no stale key survives a failed read.
  keys.reset(g_key_file_new());
  if (bytes) bytes->clear();
  gchar* raw = nullptr;
  gsize length = 0;
  GError* rawError = nullptr;
  if (g_file_get_contents(path_.c_str(), &raw, &length, &rawError)) {
    GCharPtr text(raw);
    if (g_key_file_load_from_data(keys.get(), text.get(), length, G_KEY_FILE_KEEP_COMMENTS,
                                  &rawError)) {
      if (bytes) bytes->assign(text.get(), length);
      return State::kRead;
    }
    // A file that read but did not parse still gives back its bytes, so a caller can later tell
    // whether it changed.
    if (bytes) bytes->assign(text.get(), length);
  }
  GErrorPtr error(rawError);
  // A key file that failed half way may hold part of what it read.
  keys.reset(g_key_file_new());
  // Both errors mean there is no file at the path. Any other error, such as a denied read, counts
  // as unreadable.
  if (g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT) ||
      g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOTDIR))
    return State::kMissing;
  if (reason) *reason = error->message;
  return State::kUnreadable;
}

void SettingsFile::Save(GKeyFile* keys) const { Save(keys, "Cannot create file " + path_); }

void SettingsFile::Save(GKeyFile* keys, const std::string& failure) const {
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(keys, &length, nullptr));
  GCharPtr directory(g_path_get_dirname(path_.c_str()));
  if (g_mkdir_with_parents(directory.get(), 0700) != 0) {
    // errno is saved at once, before another call can change it.
    const int code = errno;
    throw std::runtime_error(failure + ": " + g_strerror(code));
  }
  GError* raw = nullptr;
  // The consistent flag writes a temporary file and renames it over the path, so a failure leaves
  // the old file whole. 0600 is the mode of the new file.
  if (!g_file_set_contents_full(path_.c_str(), data.get(), static_cast<gssize>(length),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw)) {
    GErrorPtr error(raw);
    throw std::runtime_error(failure + ": " + error->message);
  }
}

}  // namespace tarvik
