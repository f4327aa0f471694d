/*
 * Asks a modal three-button question about saving the profile and turns the reply into whether
 * closing may go on. MayClose skips the question when nothing is unsaved and calls `save` only for
 * "Сохранить".
 */
#include "app/ProfileCloseQuestion.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>

#include "browser/AccessibleName.h"

namespace tarvik {

const char* const ProfileCloseQuestion::kText = "Сохранить изменения профиля?";

ProfileCloseQuestion::Answer ProfileCloseQuestion::Ask(Gtk::Window& parent) {
  Gtk::MessageDialog box(parent, kText, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  box.set_title("TarvikFREE");
  box.set_secondary_text("Без сохранения правки полей на странице «Проект» будут потеряны.");
  const struct {
    const char* label;
    const char* name;
    int response;
  } buttons[] = {{"_Сохранить", "Сохранить", Gtk::RESPONSE_YES},
                 {"_Не сохранять", "Не сохранять", Gtk::RESPONSE_NO},
                 {"_Отмена", "Отмена", Gtk::RESPONSE_CANCEL}};
  for (const auto& b : buttons) {
    // add_button may hand back null, so only the buttons it returns get an accessible name.
    if (Gtk::Button* button = box.add_button(b.label, b.response))
      AccessibleName::Set(*button, b.name);
  }
  box.set_default_response(Gtk::RESPONSE_YES);
  // Any response other than YES or NO, such as the close box's, maps to kCancel.
  switch (box.run()) {
    case Gtk::RESPONSE_YES:
      return Answer::kSave;
    case Gtk::RESPONSE_NO:
      return Answer::kDiscard;
    default:
      return Answer::kCancel;
  }
}

bool ProfileCloseQuestion::MayClose(Gtk::Window& parent, const ProfileModel& texts,
                                    const std::function<bool()>& save) {
  if (!texts.Unsaved()) return true;
  switch (Ask(parent)) {
    case Answer::kSave:
      // A failed save returns false, so the window stays open with the edits.
      return save();
    case Answer::kDiscard:
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

}  // namespace tarvik
