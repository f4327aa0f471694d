#pragma once

#include "text/ProgramSettings.h"

namespace tarvik {

// The user's choice of filling by itself, kept between runs in the program's settings (group
// "formfill").
class FillSettings {
 public:
  explicit FillSettings(const ProgramSettings& settings);

  // The choice kept; off when there is none, or the file does not read (its owner tells why).
  void Load();

  bool FillByItself() const { return fillByItself_; }

  // Keeps the new choice. Throws std::runtime_error with a message the user can act on when it
  // cannot be kept; the choice is then as it was.
  void SetFillByItself(bool on);

 private:
  SettingsGroup group_;
  bool fillByItself_ = false;
};

}  // namespace tarvik
