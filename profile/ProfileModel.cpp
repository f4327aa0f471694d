/*
 * Every change of a text goes through Store, which signals it; Set also marks the model unsaved,
 * while Load leaves that mark alone.
 */
#include "profile/ProfileModel.h"

namespace tarvik {

bool ProfileModel::Store(ProfileField field, const Glib::ustring& text) {
  Glib::ustring& slot = texts_[Index(field)];
  // An equal text is no change: no signal and no unsaved mark.
  if (slot == text) return false;
  slot = text;
  textChanged_.emit(field);
  return true;
}

void ProfileModel::Set(ProfileField field, const Glib::ustring& text) {
  if (Store(field, text)) SetUnsaved(true);
}

void ProfileModel::Load(ProfileField field, const Glib::ustring& text) { Store(field, text); }

void ProfileModel::MarkSaved() { SetUnsaved(false); }

void ProfileModel::SetUnsaved(bool unsaved) {
  if (unsaved_ == unsaved) return;
  unsaved_ = unsaved;
  unsavedChanged_.emit();
}

}  // namespace tarvik
