#pragma once

#include <glibmm/ustring.h>
#include <sigc++/signal.h>

#include <array>

#include "profile/ProfileField.h"

namespace tarvik {

// The profile's twelve texts as the user sees them: the entries of the profile page show this
// model and write their edits into it. It knows whether anything changed since the texts were
// loaded or last saved.
class ProfileModel {
 public:
  const Glib::ustring& Text(ProfileField field) const { return texts_[Index(field)]; }

  // The user's edit: an unsaved change when the text differs.
  void Set(ProfileField field, const Glib::ustring& text);
  // A text read from the profile's files or the keyring: shown, but no unsaved change.
  void Load(ProfileField field, const Glib::ustring& text);

  bool Unsaved() const { return unsaved_; }
  // After a save that wrote every field.
  void MarkSaved();

  // After a text changed, whoever changed it.
  sigc::signal<void(ProfileField)>& signal_text_changed() { return textChanged_; }
  // After Unsaved() changed.
  sigc::signal<void()>& signal_unsaved_changed() { return unsavedChanged_; }

 private:
  static std::size_t Index(ProfileField field) { return static_cast<std::size_t>(field); }
  bool Store(ProfileField field, const Glib::ustring& text);
  void SetUnsaved(bool unsaved);

  std::array<Glib::ustring, kProfileFieldCount> texts_;
  bool unsaved_ = false;
  sigc::signal<void(ProfileField)> textChanged_;
  sigc::signal<void()> unsavedChanged_;
};

}  // namespace tarvik
