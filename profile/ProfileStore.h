#pragma once

#include <glibmm/ustring.h>

#include <functional>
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
  ProfileStore(std::string dataDir, PasswordStore& passwords);

  // Does nothing when project/url.rtf is not a file (the first start). Otherwise reads the
  // fields in load order; the password comes from the keyring, or from project/password.rtf
  // while the keyring holds none. A field without a text (no password anywhere) is not set.
  void LoadProfile(const std::function<void(ProfileField, const Glib::ustring&)>& setField);

  // Writes the eleven files in save order, each replaced whole, and the password into the
  // keyring; then project/password.rtf, an older plain copy of the password, is deleted. Never
  // creates the directory project.
  void SaveProfile(const std::function<Glib::ustring(ProfileField)>& getField);

 private:
  std::string ReadField(const ProfileFieldInfo& info) const;
  void WriteField(const ProfileFieldInfo& info, const std::string& document) const;
  std::string PathOf(const char* file) const { return dataDir_ + "/" + file; }

  std::string dataDir_;
  PasswordStore& passwords_;
};

}  // namespace tarvik
