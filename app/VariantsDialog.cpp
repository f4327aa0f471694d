/*
 * Shows one profile text's variants as a column of entries, each with a caption above it and a
 * length note below it, and gives back what the entries hold. The number of entries is
 * kMaxVariants. The caller passes the field's own text first and the rest after it, then reads
 * them through First and Further once run() returns accept.
 */
#include "app/VariantsDialog.h"

#include "browser/AccessibleName.h"
#include "profile/LengthLimit.h"
#include "profile/LengthNotice.h"

namespace tarvik {

std::string VariantsDialog::Title(ProfileField field) {
  switch (field) {
    case ProfileField::PName:
      return "Варианты названия";
    case ProfileField::PDescription:
      return "Варианты описания";
    // Every field other than PName and PDescription gets the short-description title.
    default:
      return "Варианты краткого описания";
  }
}

VariantsDialog::VariantsDialog(Gtk::Window& parent, ProfileField field,
                               const std::vector<std::string>& variants)
    : Gtk::Dialog(Title(field), parent, true), maxChars_(InfoOf(field).maxChars) {
  set_border_width(8);
  grid_.set_row_spacing(2);
  grid_.set_column_spacing(8);
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const std::string number = std::to_string(k + 1);
    captions_[k].set_text_with_mnemonic(k == 0 ? "Вариант _1 (текст поля)" : "Вариант _" + number);
    captions_[k].set_xalign(0);
    AccessibleName::Caption(captions_[k], entries_[k],
                            Title(field) + ": вариант " + number + (k == 0 ? ", текст поля" : ""));
    entries_[k].set_width_chars(60);
    entries_[k].set_activates_default(true);
    // With fewer variants than entries, the rest stay empty. Variants beyond the number of entries
    // are not shown.
    if (k < variants.size()) entries_[k].set_text(variants[k]);
    if (maxChars_ > 0) LengthLimit::Attach(entries_[k], maxChars_);
    counts_[k].set_xalign(0);
    entries_[k].signal_changed().connect([this, k] { Count(k); });
    // Run once here so each note is right before any typing.
    Count(k);
    // Each variant takes three rows. For example, k = 1 takes rows 3, 4 and 5.
    const int row = static_cast<int>(k) * 3;
    grid_.attach(captions_[k], 0, row);
    grid_.attach(entries_[k], 0, row + 1);
    grid_.attach(counts_[k], 0, row + 2);
  }
  get_content_area()->pack_start(grid_, true, true);
  add_button("Отмена", Gtk::RESPONSE_CANCEL);
  add_button("_Принять", Gtk::RESPONSE_ACCEPT)->set_use_underline(true);
  // Together with set_activates_default, this makes Enter in any entry accept.
  set_default_response(Gtk::RESPONSE_ACCEPT);
  show_all_children();
  entries_[0].grab_focus();
}

void VariantsDialog::Count(std::size_t k) {
  const int length = static_cast<int>(entries_[k].get_text().length());
  counts_[k].set_text(maxChars_ > 0 ? LengthNotice::Left(length, maxChars_)
                                    : LengthNotice::Characters(length));
}

std::string VariantsDialog::First() const { return entries_[0].get_text().raw(); }

std::vector<std::string> VariantsDialog::Further() const {
  std::vector<std::string> further;
  // Starts at index 1, so it always returns kMaxVariants − 1 strings, empty ones included.
  for (std::size_t k = 1; k < entries_.size(); ++k) further.push_back(entries_[k].get_text().raw());
  return further;
}

}  // namespace tarvik
