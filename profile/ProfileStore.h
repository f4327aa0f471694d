#pragma once

#include <glibmm/ustring.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "profile/PasswordStore.h"
#include "profile/ProfileField.h"

namespace tarvik {

// The profile's files under <dataDir>/project, one RTF document per field, and the password in
// the keyring. The fields themselves stay in the window: the load hands each text over as soon
// as it is read, the save asks for each one in turn.
//
// Failures throw std::runtime_error with the message for the user ("Cannot open file
// project/name.rtf" ...). What was done before the failure stays done.
class ProfileStore {
 public:
  // Whether the password field holds the profile's password.
  enum class PasswordState {
    kReady,        // it does (or nothing was loaded): Save stores the field's text
    kPending,      // the keyring has not answered yet
    kUnavailable,  // the keyring could not be read: see PasswordProblem()
  };

  ProfileStore(std::string dataDir, PasswordStore& passwords);

  // Does nothing when project/url.rtf is not a file (the first start). Otherwise starts the
  // keyring's lookup and reads the other fields in load order; at the password's turn
  // project/password.rtf, an older plain copy, is read when it exists. The password arrives
  // later, from the main loop, through onPassword: the keyring's, or while the keyring holds
  // none, the old file's. A field without a text is not set.
  void LoadProfile(const std::function<void(ProfileField, const Glib::ustring&)>& setField);

  // Writes the eleven files in save order, each replaced whole; a file that fails stops the save
  // there. When the password field holds the profile's password, its storing in the keyring
  // starts at its turn and the files after it are written without waiting for it: once the
  // keyring holds it, project/password.rtf is deleted, and signal_password_saved() tells how it
  // went. Otherwise the keyring's entry and that file stay exactly as they are, and a lookup
  // that failed is tried again. Never creates the directory project.
  void SaveProfile(const std::function<Glib::ustring(ProfileField)>& getField);

  // Whether the keyring has yet to answer the last save's password.
  bool PasswordSaving() const { return passwordSaving_; }

  // Asks the keyring again after a failed lookup; does nothing in any other state.
  void RetryPasswordLookup();

  PasswordState Password() const { return passwordState_; }
  const std::string& PasswordProblem() const { return passwordProblem_; }

  // The password field's text, once the keyring has answered.
  sigc::signal<void(const Glib::ustring& text)>& signal_password() { return password_; }
  // The keyring's answer to a save's password: "" when it holds it, else the message for the
  // user. A later save's answer replaces an earlier one still awaited: one answer per save.
  sigc::signal<void(const std::string& problem)>& signal_password_saved() { return passwordSaved_; }
  // After every change of Password().
  sigc::signal<void()>& signal_password_state() { return passwordStateChanged_; }

 private:
  void LookUpPassword();
  void PasswordAnswered(const PasswordLookup& answer);
  void SetPasswordState(PasswordState state, std::string problem = {});
  void PasswordStored(const std::string& problem);
  std::string ReadField(const ProfileFieldInfo& info) const;
  void WriteField(const ProfileFieldInfo& info, const std::string& document) const;
  std::string PathOf(const char* file) const { return dataDir_ + "/" + file; }

  std::string dataDir_;
  PasswordStore& passwords_;
  PasswordState passwordState_ = PasswordState::kReady;
  std::string passwordProblem_;
  // project/password.rtf as LoadProfile read it; unset when the load did not read it.
  std::optional<Glib::ustring> filePassword_;
  bool filePasswordRead_ = false;
  bool passwordSaving_ = false;
  bool lookupAfterSave_ = false;
  unsigned lookup_ = 0;  // answers of older lookups are dropped
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  sigc::signal<void(const Glib::ustring&)> password_;
  sigc::signal<void()> passwordStateChanged_;
  sigc::signal<void(const std::string&)> passwordSaved_;
};

}  // namespace tarvik
