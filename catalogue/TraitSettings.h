#pragma once

#include <string>

namespace tarvik {

// «Пропускать: платные, закрытые, …»: the traits whose catalogues the walk passes over. None
// unless the user chose some, so that nothing is passed over by a guess of the program's; kept
// in the program's key file beside the other settings (group "walk", the traits' words), whose
// other groups and keys stay as they are.
class TraitSettings {
 public:
  // `directory` holds settings.ini (the user's config directory for the program).
  explicit TraitSettings(std::string directory);

  // A missing or unreadable file, and words it does not know, choose nothing.
  void Load();
  // CatalogueTraits bits.
  unsigned PassOver() const { return passOver_; }
  // Keeps the choice; throws std::runtime_error with a message for the user when it cannot.
  void SetPassOver(unsigned traits);

 private:
  std::string File() const;

  std::string directory_;
  unsigned passOver_ = 0;
};

}  // namespace tarvik
