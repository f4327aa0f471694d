#pragma once

#include "text/ProgramSettings.h"

namespace tarvik {

// «Пропускать: платные, закрытые, …»: the traits whose catalogues the walk passes over. None
// unless the user chose some, so that nothing is passed over by a guess of the program's; kept
// in the program's settings (group "walk", the traits' words).
class TraitSettings {
 public:
  explicit TraitSettings(const ProgramSettings& settings);

  // A missing or unreadable file, and words it does not know, choose nothing.
  void Load();
  // CatalogueTraits bits.
  unsigned PassOver() const { return passOver_; }
  // Keeps the choice; throws std::runtime_error with a message for the user when it cannot.
  void SetPassOver(unsigned traits);

 private:
  SettingsGroup group_;
  unsigned passOver_ = 0;
};

}  // namespace tarvik
