/*
 * Keeps one boolean in the program settings' "formfill" group and caches it in fillByItself_.
 */
#include "formfill/FillSettings.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "formfill";
constexpr const char* kKey = "fill_by_itself";

}  // namespace

FillSettings::FillSettings(const ProgramSettings& settings) : group_(settings.Group(kGroup)) {}

void FillSettings::Load() { fillByItself_ = group_.Bool(kKey).value_or(false); }

void FillSettings::SetFillByItself(bool on) {
  group_.SetBool(kKey, on, "Выбор «Заполнять сам» не сохранён");
  // This runs only once SetBool has returned, so if it throws, the cached choice stays as it was.
  fillByItself_ = on;
}

}  // namespace tarvik
