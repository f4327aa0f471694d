#pragma once

#include <string>

namespace tarvik {

// «Пропускать недоступные»: whether the walk passes over pending sites the last check found
// unreachable. On unless the user turned it off; kept in the program's key file beside the other
// settings (group "check"), whose other groups and keys stay as they are.
class CheckSettings {
 public:
  // `directory` holds settings.ini (the user's config directory for the program).
  explicit CheckSettings(std::string directory);

  // A missing or unreadable file leaves the choice on.
  void Load();
  bool SkipUnreachable() const { return skipUnreachable_; }
  // Keeps the choice; throws std::runtime_error with a message for the user when it cannot.
  void SetSkipUnreachable(bool on);

 private:
  std::string File() const;

  std::string directory_;
  bool skipUnreachable_ = true;
};

}  // namespace tarvik
