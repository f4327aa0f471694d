/*
 * Keeps the skip-unreachable choice under a key in the settings group "check", reading it on Load
 * and storing it through the group on every change.
 */
#include "check/CheckSettings.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "check";
constexpr const char* kKey = "skip-unreachable";

}  // namespace

CheckSettings::CheckSettings(const ProgramSettings& settings) : group_(settings.Group(kGroup)) {}

void CheckSettings::Load() { skipUnreachable_ = group_.Bool(kKey).value_or(true); }

void CheckSettings::SetSkipUnreachable(bool on) {
  group_.SetBool(kKey, on, "Выбор «Пропускать недоступные» не сохранён");
  // The cached value changes only once SetBool has returned, so a write that throws leaves the old
  // choice in place.
  skipUnreachable_ = on;
}

}  // namespace tarvik
