#include "app/CataloguePage.h"

#include <atkmm/object.h>

#include <algorithm>

#include "app/AddressBoxPaste.h"
#include "app/FormLayout.h"
#include "browser/AccessibleName.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/Records.h"
#include "catalogue/SingleLineEntry.h"

namespace tarvik {

void CataloguePage::BuildCataloguePage(Gtk::Widget& promo) {
  // Entry panel at the page's right edge.
  FormLayout::Size(Panel1, 163, 694);
  EURLLabel.set_text("Адрес");
  ZametLabel.set_text("Заметки");
  Label1.set_text("Тип");
  Label2.set_text("Всего записей");
  EURL.set_text(CatalogueEntry::kFirstAddressPrefix);
  for (const char* type : {"каталог", "поисковик", "рейтинг(счетчик)"}) CType.append(type);
  CType.set_active(0);
  // A combo box asks for the width of its longest item; the panel gives it 161 pixels.
  CType.get_entry()->set_width_chars(1);
  FormLayout::MakeButton(BitBtn1, "object-select", "Добавить");
  FormLayout::MakeButton(BitBtn4, "application-exit", "Выход");
  Memo1.set_editable(false);
  Memo1.set_cursor_visible(false);
  Memo1.get_style_context()->add_class("memo");
  // A larger text would make the memo taller than its place: its lines scroll in it instead.
  memo1Scroll.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_EXTERNAL);
  memo1Scroll.set_shadow_type(Gtk::SHADOW_NONE);
  memo1Scroll.set_can_focus(false);
  memo1Scroll.add(Memo1);

  // Labels stand 3 pixels above their edits.
  FormLayout::Place(Panel1, EURLLabel, 1, 16);
  FormLayout::Place(Panel1, EURL, 1, 32, 161, 21);
  FormLayout::Place(Panel1, Label1, 1, 64);
  FormLayout::Place(Panel1, CType, 1, 80, 161, 21);
  FormLayout::Place(Panel1, ZametLabel, 1, 112);
  FormLayout::Place(Panel1, Zamet, 1, 128, 161, 21);
  FormLayout::Place(Panel1, BitBtn1, 1, 160, 75, 25);
  FormLayout::Place(Panel1, BitBtn4, 80, 160, 75, 25);
  BuildCatalogueTools();
  FormLayout::Place(Panel1, Label2, 1, 228);
  FormLayout::Place(Panel1, memo1Scroll, 89, 220, 49, 25);
  FormLayout::Place(Panel1, promo, 8, 264, 145, 425);
  Panel1.set_focus_chain(
      {&BitBtn1, &memo1Scroll, &EURL, &CType, &Zamet, &BitBtn4, &BitBtn19, &exportButton, &promo});

  SingleLineEntry::Attach(EURL);
  AddressBoxPaste::Attach(EURL);
  SingleLineEntry::Attach(*CType.get_entry());
  SingleLineEntry::Attach(Zamet);

  baseScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  baseScroll.set_shadow_type(Gtk::SHADOW_IN);
  baseScroll.set_size_request(-1, -1);
  baseScroll.add(base);
  // Below the grid's header; clicks go through to the grid.
  emptyHint.set_text(
      "Каталог пуст. Впишите адрес сайта в поле «Адрес» справа и нажмите «Добавить» или вставьте "
      "список кнопкой «Список…», затем на странице «Браузер» нажмите кнопку со стрелкой вправо "
      "(«Следующий сайт»).");
  emptyHint.set_line_wrap(true);
  emptyHint.set_xalign(0);
  emptyHint.set_halign(Gtk::ALIGN_FILL);
  emptyHint.set_valign(Gtk::ALIGN_START);
  FormLayout::Margins(emptyHint, 28, 8, 8);
  emptyHint.set_no_show_all(true);
  baseOverlay.add(baseScroll);
  baseOverlay.add_overlay(emptyHint);
  baseOverlay.set_overlay_pass_through(emptyHint, true);
  viewBar.signal_rows_shown().connect(sigc::mem_fun(*this, &CataloguePage::DescribeGrid));
  gridColumn.pack_start(findBar, Gtk::PACK_SHRINK);
  gridColumn.pack_start(viewBar, Gtk::PACK_SHRINK);
  gridColumn.pack_start(baseOverlay, Gtk::PACK_EXPAND_WIDGET);
  TabSheet1.pack_start(gridColumn, Gtk::PACK_EXPAND_WIDGET);
  FormLayout::ScrollWhenShort(panel1Scroll, panel1View, Panel1);
  TabSheet1.pack_end(panel1Scroll, Gtk::PACK_SHRINK);
  TabSheet1.set_focus_chain({&panel1Scroll, &gridColumn});
  FormLayout::ScrollWhenSmall(sheet1Scroll, sheet1View, TabSheet1);
}

void CataloguePage::BuildCatalogueTools() {
  // "Список…" and "Экспорт…" under "Добавить" and "Выход"; the remaining count under "Всего
  // записей".
  BitBtn19.set_label("_Список…");
  BitBtn19.set_use_underline(true);
  BitBtn19.set_tooltip_text("Добавить сразу много адресов: вставить список или прочитать из файла");
  FormLayout::Place(Panel1, BitBtn19, 1, 189, 75, 25);
  exportButton.set_label("_Экспорт…");
  exportButton.set_use_underline(true);
  exportButton.set_tooltip_text(
      "Записать показанные записи каталога в файл CSV для таблицы (UTF-8, с заголовками)");
  FormLayout::Place(Panel1, exportButton, 80, 189, 75, 25);
  Label5.set_xalign(0);
  FormLayout::Place(Panel1, Label5, 1, 247, 161, -1);

  // The find field above the grid, shown by Ctrl+F.
  EFindLabel.set_text_with_mnemonic("_Найти:");
  EFindLabel.set_mnemonic_widget(EFind);
  EFind.set_tooltip_text(
      "Адрес или заметки; Enter или F3 — следующая, Shift+F3 — предыдущая, "
      "Escape — закрыть");
  EFind.set_width_chars(30);
  findBar.set_border_width(2);
  findBar.pack_start(EFindLabel, Gtk::PACK_SHRINK);
  findBar.pack_start(EFind, Gtk::PACK_SHRINK);
  findBar.pack_start(findStatus, Gtk::PACK_SHRINK);
  findBar.show_all_children();
  findBar.set_no_show_all(true);
}

void CataloguePage::NameCatalogueControls() {
  AccessibleName::Caption(EURLLabel, EURL, "Адрес");
  AccessibleName::Caption(Label1, CType, "Тип");
  AccessibleName::Caption(ZametLabel, Zamet, "Заметки");
  AccessibleName::Caption(Label2, Memo1, "Всего записей");
  // The grid itself is named once it has all its rows (GridViewBar::ShowAllRows).
  EFind.get_accessible()->set_name("Поиск в каталоге");
  AccessibleName::Set(exportButton, "Экспорт каталога в файл CSV");
  viewBar.NameControls();
  // The grid inside takes the focus; its scrolled frame is no stop of its own.
  baseScroll.set_can_focus(false);
}

void CataloguePage::ShowEmptyHint(const Catalogue& catalogue) {
  const bool empty = Records(catalogue).Count() == 0;
  emptyHint.set_visible(empty);
  DescribeGrid();
}

void CataloguePage::DescribeGrid() {
  // A screen reader says the hint with the grid's name when the grid gets the focus. The grid
  // gets its accessible only with all its rows, which would otherwise each be announced to it.
  if (!viewBar.RowsShown()) return;
  base.get_accessible()->set_description(emptyHint.get_visible() ? emptyHint.get_text() : "");
}

void CataloguePage::ShowFindBar(bool selectAll) {
  findBar.show();
  EFind.grab_focus();
  if (selectAll) EFind.select_region(0, -1);
}

void CataloguePage::HideFindBar() {
  findBar.hide();
  base.grab_focus();
}

bool CataloguePage::FindInCatalogue(const Catalogue& catalogue, bool forward, bool includeCurrent) {
  auto* model = dynamic_cast<CatalogueModel*>(base.get_model().get());
  if (!model) return false;
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  base.get_cursor(path, column);
  const int cursorRow = path.empty() ? 0 : std::max(model->GridRow(model->get_iter(path)), 0);
  const CatalogueSearch search(EFind.get_text().raw());
  auto row = search.Next(catalogue, cursorRow, forward, includeCurrent);
  // A match the filter hides is passed over; once round the records is enough.
  const auto first = row;
  while (row && model->PathOf(*row).empty()) {
    row = search.Next(catalogue, *row, forward, false);
    if (row == first) row.reset();
  }
  if (row) {
    const auto found = model->PathOf(*row);
    base.set_cursor(found);
    base.scroll_to_row(found, 0.5);
  }
  findStatus.set_text(row || EFind.get_text().empty() ? "" : "Не найдено");
  return row.has_value();
}

void CataloguePage::ClearNewRecord() {
  EURL.set_text("http://www.");
  Zamet.set_text("");
  CType.set_active(0);
}

std::vector<std::string> CataloguePage::Types() {
  std::vector<std::string> types;
  for (const auto& row : CType.get_model()->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    types.push_back(text);
  }
  return types;
}

void CataloguePage::ShowCount(const Glib::ustring& text) { Memo1.get_buffer()->set_text(text); }

void CataloguePage::ShowRemaining(const Glib::ustring& text) { Label5.set_text(text); }

}  // namespace tarvik
