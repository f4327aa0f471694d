#pragma once

#include <string>

namespace tarvik {

// The user's choice of filling by itself, kept between runs in the program's key file
// ($XDG_CONFIG_HOME/tarvik/settings.ini). Other groups and keys in the file are kept as they are.
class FillSettings {
 public:
  // `directory`: where the key file lies; the user's config directory for the program.
  explicit FillSettings(std::string directory = DefaultDirectory());

  static std::string DefaultDirectory();
  std::string File() const;

  // Reads the file; a missing file means off. A file that cannot be read or parsed leaves the
  // choice off, and the text says why (empty when all went well); such a file is never
  // written over, so nothing in it is lost.
  std::string Load();

  bool FillByItself() const { return fillByItself_; }

  // Keeps the new choice: the file is replaced whole, never left half written. Throws
  // std::runtime_error with a message the user can act on when it cannot be written.
  void SetFillByItself(bool on);

 private:
  std::string directory_;
  bool fillByItself_ = false;
  bool unreadable_ = false;
};

}  // namespace tarvik
