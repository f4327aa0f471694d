#include "formfill/FillSettings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <stdexcept>
#include <utility>

#include "text/GlibPtr.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "formfill";
constexpr const char* kKey = "fill_by_itself";

using GKeyFilePtr = std::unique_ptr<GKeyFile, GlibFree<g_key_file_unref>>;

}  // namespace

FillSettings::FillSettings(std::string directory) : directory_(std::move(directory)) {}

std::string FillSettings::DefaultDirectory() {
  GCharPtr dir(g_build_filename(g_get_user_config_dir(), "tarvik", nullptr));
  return dir.get();
}

std::string FillSettings::File() const {
  GCharPtr file(g_build_filename(directory_.c_str(), "settings.ini", nullptr));
  return file.get();
}

std::string FillSettings::Load() {
  fillByItself_ = false;
  unreadable_ = false;
  const std::string file = File();
  if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return std::string();
  GKeyFilePtr keys(g_key_file_new());
  GError* raw = nullptr;
  if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_KEEP_COMMENTS, &raw)) {
    GErrorPtr error(raw);
    unreadable_ = true;
    return "Файл настроек " + file + " не прочитан (" + error->message +
           "); «Заполнять сам» выключено, файл оставлен как есть";
  }
  GError* rawValue = nullptr;
  const gboolean on = g_key_file_get_boolean(keys.get(), kGroup, kKey, &rawValue);
  GErrorPtr valueError(rawValue);
  fillByItself_ = !valueError && on;
  return std::string();
}

void FillSettings::SetFillByItself(bool on) {
  const std::string file = File();
  if (unreadable_) {
    throw std::runtime_error("Файл настроек " + file +
                             " испорчен; выбор не сохранён. Исправьте или удалите этот файл");
  }
  GKeyFilePtr keys(g_key_file_new());
  // What else the file holds is kept; a missing file starts empty.
  g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
  g_key_file_set_boolean(keys.get(), kGroup, kKey, on);
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(keys.get(), &length, nullptr));
  GError* raw = nullptr;
  const bool written =
      g_mkdir_with_parents(directory_.c_str(), 0700) == 0 &&
      g_file_set_contents_full(file.c_str(), data.get(), static_cast<gssize>(length),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw);
  GErrorPtr error(raw);
  if (!written) {
    throw std::runtime_error("Cannot create file " + file +
                             (error ? std::string(": ") + error->message : std::string()));
  }
  fillByItself_ = on;
}

}  // namespace tarvik
