#pragma once

#include <glibmm/ustring.h>

#include <optional>
#include <string>

namespace tarvik {

// The profile's password in the user's keyring (the freedesktop Secret Service, via libsecret):
// one entry per project directory, so that two data directories keep their own passwords.
//
// Every call is bounded in time: a keyring that asks for its password on the screen, or a
// Secret Service that does not answer, makes the call give up after the timeout instead of
// blocking the window. The password is never written to any log.
class PasswordStore {
 public:
  // The entry belongs to `<dataDir>/project`, named by its canonical absolute path.
  explicit PasswordStore(const std::string& dataDir, int timeoutMs = 5000);

  // The stored password, or nothing when there is none or the keyring cannot be read (then a
  // warning without the secret goes to stderr).
  std::optional<Glib::ustring> Lookup();

  // Replaces the project's entry. Throws std::runtime_error with a message for the user when
  // the keyring cannot be written.
  void Store(const Glib::ustring& password);

  // Removes the project's entry, if any. Throws std::runtime_error like Store.
  void Clear();

  const std::string& ProjectPath() const { return project_; }

 private:
  std::string project_;
  int timeoutMs_;
};

}  // namespace tarvik
