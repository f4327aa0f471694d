#include "check/CheckSettings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <memory>
#include <stdexcept>

#include "text/GlibPtr.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "check";
constexpr const char* kKey = "skip-unreachable";
using GKeyFilePtr = std::unique_ptr<GKeyFile, GlibFree<g_key_file_unref>>;

}  // namespace

CheckSettings::CheckSettings(std::string directory) : directory_(std::move(directory)) {}

std::string CheckSettings::File() const {
  GCharPtr file(g_build_filename(directory_.c_str(), "settings.ini", nullptr));
  return file.get();
}

void CheckSettings::Load() {
  skipUnreachable_ = true;
  GKeyFilePtr keys(g_key_file_new());
  if (!g_key_file_load_from_file(keys.get(), File().c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr))
    return;
  GError* raw = nullptr;
  const gboolean on = g_key_file_get_boolean(keys.get(), kGroup, kKey, &raw);
  GErrorPtr error(raw);
  if (!error) skipUnreachable_ = on;
}

void CheckSettings::SetSkipUnreachable(bool on) {
  const std::string file = File();
  GKeyFilePtr keys(g_key_file_new());
  GError* rawLoad = nullptr;
  if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_KEEP_COMMENTS, &rawLoad) &&
      !g_error_matches(rawLoad, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
    GErrorPtr error(rawLoad);
    // A file that does not read is never written over: what else it holds would be lost.
    throw std::runtime_error("Файл настроек " + file + " не прочитан (" + error->message +
                             "); выбор не сохранён");
  }
  GErrorPtr loadError(rawLoad);
  g_key_file_set_boolean(keys.get(), kGroup, kKey, on);
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(keys.get(), &length, nullptr));
  GError* raw = nullptr;
  const bool written =
      g_mkdir_with_parents(directory_.c_str(), 0700) == 0 &&
      g_file_set_contents_full(file.c_str(), data.get(), static_cast<gssize>(length),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw);
  GErrorPtr error(raw);
  if (!written)
    throw std::runtime_error("Cannot create file " + file +
                             (error ? std::string(": ") + error->message : std::string()));
  skipUnreachable_ = on;
}

}  // namespace tarvik
