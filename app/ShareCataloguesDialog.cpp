/*
 * A modal dialog that lists, in a combo box, every project of a ProjectList except the one whose
 * folder `current` finds. `folders_` holds each shown entry's folder at the same index as its
 * combo row. Chosen maps the active row back to a folder. Ask runs the dialog, hides it, and
 * returns that folder only on OK.
 */
#include "app/ShareCataloguesDialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "browser/AccessibleName.h"

namespace tarvik {

const char* const ShareCataloguesDialog::kActionName = "Взять новые каталоги из проекта…";

ShareCataloguesDialog::ShareCataloguesDialog(Gtk::Window& parent, const ProjectList& list,
                                             const std::string& current)
    : Gtk::Dialog("Взять новые каталоги из проекта", parent, true) {
  // When `current` is not in the list, `own` is null and every entry is shown; otherwise each
  // entry with `own`'s folder is skipped.
  const ProjectEntry* own = list.FindFolder(current);
  for (const ProjectEntry& entry : list.Entries()) {
    if (own && entry.folder == own->folder) continue;
    otherProject.append(ProjectList::ShownName(entry));
    folders_.push_back(entry.folder);
  }
  // The first other project starts selected. With none, there is no active row, and Chosen gives
  // "".
  if (!folders_.empty()) otherProject.set_active(0);
  projectLabel.set_text_with_mnemonic("_Из проекта:");
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  row->set_border_width(12);
  row->pack_start(projectLabel, Gtk::PACK_SHRINK);
  row->pack_start(otherProject, Gtk::PACK_EXPAND_WIDGET);
  get_content_area()->pack_start(*row);
  add_button("Отмена", Gtk::RESPONSE_CANCEL);
  Gtk::Button* take = add_button("_Взять", Gtk::RESPONSE_OK);
  take->set_use_underline(true);
  // Enter takes the selected project.
  set_default_response(Gtk::RESPONSE_OK);
  AccessibleName::Caption(projectLabel, otherProject, "Из какого проекта взять каталоги");
  AccessibleName::Set(*take, "Взять каталоги");
  row->show_all();
}

std::string ShareCataloguesDialog::Chosen() const {
  const int row = otherProject.get_active_row_number();
  // The row number is -1 when nothing is active, and the bounds check turns that into "".
  return row >= 0 && row < static_cast<int>(folders_.size()) ? folders_[row] : std::string();
}

std::string ShareCataloguesDialog::Ask() {
  const bool taken = run() == Gtk::RESPONSE_OK;
  hide();
  return taken ? Chosen() : std::string();
}

}  // namespace tarvik
