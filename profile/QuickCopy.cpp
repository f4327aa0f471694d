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

const std::array<QuickCopyButton, kQuickCopyButtonCount> kQuickCopyButtons = {{
    {"BitBtn7", "URL проекта", 32, ProfileField::PURL, 1, 1},
    {"BitBtn13", "Название", 56, ProfileField::PName, 7, 2},
    {"BitBtn8", "Описание", 80, ProfileField::PDescription, 2, 3},
    {"BitBtn14", "Короткое описание", 104, ProfileField::PsmallDiscription, 8, 4},
    {"BitBtn9", "Ключевые слова", 128, ProfileField::Pkeywords, 3, 5},
    {"BitBtn15", "Ключевые, слова", 152, ProfileField::Pkeywords2, 9, 6},
    {"BitBtn10", "e-mail", 184, ProfileField::PMail, 4, 7},
    {"BitBtn16", "Имя владельца", 208, ProfileField::PVName, 10, 8},
    {"BitBtn11", "Фамилия", 232, ProfileField::PVSName, 5, 9},
    {"BitBtn17", "Страница", 256, ProfileField::PPage, 11, 0},
    {"BitBtn12", "Логин", 280, ProfileField::PLogin, 6, 0},
    {"BitBtn18", "Пароль", 304, ProfileField::PPassword, 12, 0},
}};

ProfileField FieldForSelectorItem(int item) {
  if (item < 0 || item >= static_cast<int>(kSelectorItemCount))
    throw std::out_of_range("no field for selector item " + std::to_string(item));
  return kSelectorItems[static_cast<std::size_t>(item)].field;
}

int SelectorItemForField(ProfileField field) {
  for (std::size_t item = 0; item < kSelectorItems.size(); ++item) {
    if (kSelectorItems[item].field == field) return static_cast<int>(item);
  }
  throw std::out_of_range("no selector item for a field");
}

void QuickCopy::CopyField(Gtk::Entry& field, bool isPassword) {
  field.select_region(0, -1);
  const Glib::ustring text = field.get_text();
  if (text.empty()) return;

  static const char* const kHint = "x-kde-passwordManagerHint";
  std::vector<Gtk::TargetEntry> targets = {Gtk::TargetEntry("UTF8_STRING"),
                                           Gtk::TargetEntry("text/plain;charset=utf-8"),
                                           Gtk::TargetEntry("TEXT"), Gtk::TargetEntry("STRING")};
  if (isPassword) targets.emplace_back(kHint);

  auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
  clipboard->set(
      targets,
      [text](Gtk::SelectionData& data, guint) {
        if (data.get_target() == kHint) {
          static const guchar kSecret[] = "secret";
          data.set(kHint, 8, kSecret, 6);
        } else {
          data.set_text(text);
        }
      },
      [] {});
}

}  // namespace tarvik
