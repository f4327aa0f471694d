/*
 * Maps the field selector's list positions to profile fields and back, and copies an entry's text
 * to the clipboard. Item numbers are the positions in kSelectorItems. FieldForSelectorItem indexes
 * the table after a range check, and SelectorItemForField scans it. CopyField keeps its own copy
 * of the text and offers it under several targets. GTK then calls back for each paste and once
 * when the copy is replaced.
 */
#include "profile/QuickCopy.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/selectiondata.h>

#include <stdexcept>
#include <vector>

namespace tarvik {

const std::array<SelectorItem, kSelectorItemCount> kSelectorItems = {{
    {"URL проекта", ProfileField::PURL},
    {"Название проекта", ProfileField::PName},
    {"Описание проекта", ProfileField::PDescription},
    {"Короткое описание проекта", ProfileField::PsmallDiscription},
    {"Ключевые слова через запятую", ProfileField::Pkeywords},
    {"Ключевые слова через пробел", ProfileField::Pkeywords2},
    {"e-mail", ProfileField::PMail},
    {"Страница с обратной ссылкой", ProfileField::PPage},
    {"Имя владельца проекта", ProfileField::PVName},
    {"Фамилия", ProfileField::PVSName},
    {"Логин", ProfileField::PLogin},
    {"Пароль", ProfileField::PPassword},
}};

ProfileField FieldForSelectorItem(int item) {
  if (item < 0 || item >= static_cast<int>(kSelectorItemCount))
    throw std::out_of_range("no field for selector item " + std::to_string(item));
  return kSelectorItems[static_cast<std::size_t>(item)].field;
}

int SelectorItemForField(ProfileField field) {
  for (std::size_t item = 0; item < kSelectorItems.size(); ++item) {
    // The first match wins, so a field listed twice maps to its lower item.
    if (kSelectorItems[item].field == field) return static_cast<int>(item);
  }
  throw std::out_of_range("no selector item for a field");
}

bool QuickCopy::CopyField(Gtk::Entry& field, bool isPassword, std::function<void()> replaced) {
  // The -1 end selects to the last character; this happens even when the entry is empty and
  // nothing is copied.
  field.select_region(0, -1);
  const Glib::ustring text = field.get_text();
  if (text.empty()) return false;

  static const char* const kHint = "x-kde-passwordManagerHint";
  std::vector<Gtk::TargetEntry> targets = {Gtk::TargetEntry("UTF8_STRING"),
                                           Gtk::TargetEntry("text/plain;charset=utf-8"),
                                           Gtk::TargetEntry("TEXT"), Gtk::TargetEntry("STRING")};
  if (isPassword) targets.emplace_back(kHint);

  auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
  // The text is captured by value, so later edits to the entry do not change what is pasted.
  clipboard->set(
      targets,
      [text](Gtk::SelectionData& data, guint) {
        if (data.get_target() == kHint) {
          static const guchar kSecret[] = "secret";
          // Format 8 means 8-bit units; the length 6 leaves out kSecret's terminating NUL.
          data.set(kHint, 8, kSecret, 6);
        } else {
          data.set_text(text);
        }
      },
      [replaced] {
        if (replaced) replaced();
      });
  return true;
}

}  // namespace tarvik
