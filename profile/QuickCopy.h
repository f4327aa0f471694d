#pragma once

#include <gtkmm/entry.h>

#include <array>
#include <cstddef>
#include <functional>

#include "profile/ProfileField.h"

namespace tarvik {

// The field selector's items, in list order: item i copies kSelectorItems[i].field.
struct SelectorItem {
  const char* text;
  ProfileField field;
};
constexpr std::size_t kSelectorItemCount = 12;
extern const std::array<SelectorItem, kSelectorItemCount> kSelectorItems;

// Selector item 0..11 -> field; throws std::out_of_range for other items.
ProfileField FieldForSelectorItem(int item);
int SelectorItemForField(ProfileField field);

class QuickCopy {
 public:
  // Selects the entry's whole text and puts it on the CLIPBOARD as plain text, replacing what
  // the clipboard held. An empty entry copies nothing and leaves the clipboard as it was. The
  // text is offered by the program itself rather than by the entry, because an entry that hides
  // its text refuses to copy it; a password also carries the hint that clipboard managers
  // should not keep it (x-kde-passwordManagerHint = "secret").
  // `replaced`, when given, is called once the clipboard no longer holds this copy (another copy
  // or program took it, or it was cleared). Returns whether anything was copied.
  static bool CopyField(Gtk::Entry& field, bool isPassword,
                        std::function<void()> replaced = nullptr);
};

}  // namespace tarvik
