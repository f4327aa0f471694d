#pragma once

#include <gtkmm/entry.h>

#include <array>
#include <cstddef>

#include "profile/ProfileField.h"

namespace tarvik {

// The field selector's items, in list order: item i copies kSelectorItems[i].field.
struct SelectorItem {
  const char* text;
  ProfileField field;
};
constexpr std::size_t kSelectorItemCount = 12;
extern const std::array<SelectorItem, kSelectorItemCount> kSelectorItems;

// The quick-copy panel's buttons from top to bottom.
struct QuickCopyButton {
  const char* name;  // BitBtn7 ... BitBtn18
  const char* caption;
  int top;             // in the panel, pixels; left edge 8, size 129 x 25
  ProfileField field;  // what it copies; it makes the field's selector item current
  int keyboardOrder;   // 1 is reached first (the order of the names, not of the places)
  int shortcutDigit;   // Ctrl+digit presses it; 0: no shortcut
};
constexpr std::size_t kQuickCopyButtonCount = 12;
extern const std::array<QuickCopyButton, kQuickCopyButtonCount> kQuickCopyButtons;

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
  static void CopyField(Gtk::Entry& field, bool isPassword);
};

}  // namespace tarvik
