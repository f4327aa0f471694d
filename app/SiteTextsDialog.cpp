/*
 * Builds the modal choice of site texts: an intro label above a scrolled two-column grid, with one
 * row per offer. Each row has a check button captioned with the field's name and a wrapped,
 * selectable label holding the site text. `rows_` owns each row's widgets together with its offer.
 * Chosen returns the field and text of every checked row in offer order, and BoxFor finds a row's
 * box by its field. Accept is the default response.
 */
#include "app/SiteTextsDialog.h"

#include <atkmm/object.h>

#include "browser/AccessibleName.h"
#include "text/TextRules.h"

namespace tarvik {

SiteTextsDialog::SiteTextsDialog(Gtk::Window& owner, const std::string& address,
                                 const std::vector<Offer>& offers, const std::string& note)
    : Gtk::Dialog("Тексты со страницы сайта", owner, true) {
  set_default_size(620, 460);
  set_border_width(8);
  Gtk::Box& area = *get_content_area();
  area.set_spacing(8);

  std::string intro = "Со страницы " + address +
                      ". Отмеченные тексты заменят то, что сейчас в полях профиля; сохранит их "
                      "кнопка «Сохранить». Поля, в которые вы уже написали своё, не отмечены.";
  // The fetch's note is added on its own line, and only when there is one.
  if (!note.empty()) intro += "\n" + note;
  intro_.set_text(intro);
  intro_.set_line_wrap(true);
  intro_.set_xalign(0);
  intro_.set_max_width_chars(80);
  area.pack_start(intro_, Gtk::PACK_SHRINK);

  grid_.set_row_spacing(6);
  grid_.set_column_spacing(12);
  int top = 0;
  for (const Offer& offer : offers) {
    Row row;
    row.offer = offer;
    const char* caption = InfoOf(offer.field).caption;
    row.box = std::make_unique<Gtk::CheckButton>(caption);
    row.box->set_valign(Gtk::ALIGN_START);
    // A box starts checked only when the field is empty after trimming: "  " is checked, "Shop" is
    // not, so the user's own words are not replaced unless they ask.
    const bool written = !TextRules::Trim(offer.current).empty();
    row.box->set_active(!written);
    row.text = std::make_unique<Gtk::Label>(offer.text);
    row.text->set_line_wrap(true);
    row.text->set_xalign(0);
    row.text->set_yalign(0);
    row.text->set_hexpand(true);
    row.text->set_max_width_chars(60);
    row.text->set_selectable(true);
    // The label takes no keyboard focus, so Tab moves between the boxes, though the text can still
    // be selected with the mouse.
    row.text->set_can_focus(false);
    // A screen reader at the box hears the text it would take, and what it would replace.
    std::string description = "С сайта: " + offer.text;
    // The description, and the tooltip below, name the current text only when the field holds one.
    if (written) description += ". Сейчас в поле: " + offer.current;
    AccessibleName::Set(*row.box, caption);
    row.box->get_accessible()->set_description(description);
    if (written) row.box->set_tooltip_text("Сейчас в поле: " + offer.current);
    AccessibleName::Set(*row.text, std::string("Текст с сайта: ") + caption);
    grid_.attach(*row.box, 0, top);
    grid_.attach(*row.text, 1, top);
    ++top;
    // Moving the Row keeps the widgets at their addresses, because the unique_ptrs move and not
    // the widgets, so the grid's attachments stay valid.
    rows_.push_back(std::move(row));
  }
  // There is no horizontal scrolling; the labels wrap to the width instead.
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(grid_);
  scroll_.set_vexpand(true);
  area.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);

  acceptButton = add_button("_Принять", Gtk::RESPONSE_OK);
  cancelButton = add_button("_Отмена", Gtk::RESPONSE_CANCEL);
  acceptButton->set_use_underline(true);
  cancelButton->set_use_underline(true);
  AccessibleName::Set(*acceptButton, "Принять");
  AccessibleName::Set(*cancelButton, "Отмена");
  set_default_response(Gtk::RESPONSE_OK);
  show_all_children();
  // The first box takes the focus, so the keyboard starts at the first offer.
  if (!rows_.empty()) rows_.front().box->grab_focus();
}

std::vector<std::pair<ProfileField, std::string>> SiteTextsDialog::Chosen() const {
  std::vector<std::pair<ProfileField, std::string>> chosen;
  for (const Row& row : rows_)
    if (row.box->get_active()) chosen.emplace_back(row.offer.field, row.offer.text);
  return chosen;
}

Gtk::CheckButton* SiteTextsDialog::BoxFor(ProfileField field) {
  for (Row& row : rows_)
    if (row.offer.field == field) return row.box.get();
  // nullptr when no row was made for `field`, for example when its site text was empty and never
  // offered.
  return nullptr;
}

}  // namespace tarvik
