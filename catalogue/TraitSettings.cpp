#include "catalogue/TraitSettings.h"

#include <glib.h>

#include <stdexcept>
#include <vector>

#include "catalogue/CatalogueTraits.h"
#include "text/SettingsFile.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "walk";
constexpr const char* kKey = "pass-over";

}  // namespace

TraitSettings::TraitSettings(std::string directory) : directory_(std::move(directory)) {}

std::string TraitSettings::File() const { return SettingsFile(directory_, "settings.ini").Path(); }

void TraitSettings::Load() {
  passOver_ = 0;
  GKeyFilePtr keys;
  if (SettingsFile(File()).Load(keys) != SettingsFile::State::kRead) return;
  gsize count = 0;
  gchar** words = g_key_file_get_string_list(keys.get(), kGroup, kKey, &count, nullptr);
  if (!words) return;
  for (gsize i = 0; i < count; ++i) passOver_ |= CatalogueTraits::FromWord(words[i]);
  g_strfreev(words);
}

void TraitSettings::SetPassOver(unsigned traits) {
  traits &= CatalogueTraits::kAll;
  const SettingsFile file(File());
  GKeyFilePtr keys;
  std::string reason;
  if (file.Load(keys, &reason) == SettingsFile::State::kUnreadable) {
    // A file that does not read is never written over: what else it holds would be lost.
    throw std::runtime_error("Файл настроек " + file.Path() + " не прочитан (" + reason +
                             "); выбор не сохранён");
  }
  std::vector<const gchar*> words;
  for (const auto trait : CatalogueTraits::kEach)
    if (traits & trait) words.push_back(CatalogueTraits::Word(trait));
  g_key_file_set_string_list(keys.get(), kGroup, kKey, words.data(), words.size());
  file.Save(keys.get());
  passOver_ = traits;
}

}  // namespace tarvik
