#pragma once

#include "text/ProgramSettings.h"

namespace tarvik {

// «Пропускать недоступные»: whether the walk passes over pending sites the last check found
// unreachable. On unless the user turned it off; kept in the program's settings (group "check").
class CheckSettings {
 public:
  explicit CheckSettings(const ProgramSettings& settings);

  // A missing or unreadable file leaves the choice on.
  void Load();
  bool SkipUnreachable() const { return skipUnreachable_; }
  // Keeps the choice; throws std::runtime_error with a message for the user when it cannot.
  void SetSkipUnreachable(bool on);

 private:
  SettingsGroup group_;
  bool skipUnreachable_ = true;
};

}  // namespace tarvik
