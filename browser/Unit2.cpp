#include "browser/Unit2.h"

#include <glib.h>
#include <gtkmm/image.h>

#include <memory>
#include <stdexcept>

#include "browser/AccessibleName.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/SingleLineEntry.h"
#include "text/AnsiCodec.h"
#include "text/GlibPtr.h"
#include "text/TextRules.h"

namespace {

// Today in the user's locale short date format, as catalogue bytes.
std::string TodayAnsi() {
  std::unique_ptr<GDateTime, tarvik::GlibFree<g_date_time_unref>> now(g_date_time_new_now_local());
  tarvik::GCharPtr text(g_date_time_format(now.get(), "%x"));
  if (!text) throw std::runtime_error("Today's date cannot be formatted");
  return tarvik::AnsiCodec::FromUtf8(text.get());
}

void SetIcon(Gtk::Button& button, const char* iconName) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_always_show_image(true);
}

}  // namespace

const char* const TForm2::kTypes[3] = {"каталог", "поисковик", "счетчик(рейтинг)"};

TForm2::TForm2(Gtk::Window& owner, tarvik::Catalogue& base, Gtk::Entry& counter,
               std::function<void(const std::string&)> showFailure)
    : Gtk::Dialog("Form2", owner, true),
      Label1("Удалось зарегестрировать?"),
      ComboBox1(true),
      BitBtn1("Да"),
      BitBtn2("Нет"),
      BitBtn3("Не буду"),
      base_(base),
      counter_(counter),
      showFailure_(std::move(showFailure)) {
  set_default_size(477, 164);
  set_border_width(8);

  for (const char* type : kTypes) ComboBox1.append(type);
  ComboBox1.set_active(0);

  // Enter in a box presses "Да".
  Edit1.set_activates_default(true);
  Edit2.set_activates_default(true);
  if (Gtk::Entry* entry = ComboBox1.get_entry()) entry->set_activates_default(true);
  // What the answers write are catalogue cells: a pasted line break would split a file's lines.
  tarvik::SingleLineEntry::Attach(Edit1);
  tarvik::SingleLineEntry::Attach(Edit2);
  if (Gtk::Entry* entry = ComboBox1.get_entry()) tarvik::SingleLineEntry::Attach(*entry);

  SetIcon(BitBtn1, "object-select");
  SetIcon(BitBtn2, "window-close");
  SetIcon(BitBtn3, "go-jump");

  Label1.set_halign(Gtk::ALIGN_START);
  boxes_.pack_start(Edit1, Gtk::PACK_EXPAND_WIDGET);
  boxes_.pack_start(ComboBox1, Gtk::PACK_EXPAND_WIDGET);
  boxes_.pack_start(Edit2, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn1, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn2, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn3, Gtk::PACK_EXPAND_WIDGET);

  Gtk::Box* content = get_content_area();
  content->set_spacing(8);
  content->pack_start(Label1, Gtk::PACK_SHRINK);
  content->pack_start(boxes_, Gtk::PACK_SHRINK);
  content->pack_start(buttons_, Gtk::PACK_SHRINK);
  content->show_all();

  BitBtn1.set_can_default(true);
  set_default(BitBtn1);

  BitBtn1.signal_clicked().connect([this] { Guarded(&TForm2::BitBtn1Click); });
  BitBtn2.signal_clicked().connect([this] { Guarded(&TForm2::BitBtn2Click); });
  BitBtn3.signal_clicked().connect([this] { Guarded(&TForm2::BitBtn3Click); });
  NameControls();
}

void TForm2::NameControls() {
  tarvik::AccessibleName::Set(Edit1, "Адрес");
  tarvik::AccessibleName::Set(ComboBox1, "Тип");
  tarvik::AccessibleName::Set(Edit2, "Заметки");
  // The question is the dialog's description; the buttons answer it.
  get_accessible()->set_description(Label1.get_text());
}

void TForm2::Guarded(void (TForm2::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& failure) {
    if (showFailure_) showFailure_(failure.what());
  }
}

bool TForm2::on_key_press_event(GdkEventKey* event) {
  // The dialog has no cancel button: Escape must not close it.
  if (event->keyval == GDK_KEY_Escape) return true;
  return Gtk::Dialog::on_key_press_event(event);
}

void TForm2::on_response(int) {
  // Every way out, the close box included, ends the modal run with the dialog hidden.
  hide();
}

int TForm2::CounterRow() const {
  const int row = tarvik::TextRules::ToInteger(counter_.get_text().raw());
  // Only a record row takes an answer: never the header row or the trailing row.
  if (row < 1 || row > base_.RowCount() - 2) throw std::runtime_error("Grid index out of range");
  return row;
}

void TForm2::WriteAnswer() {
  const int row = CounterRow();
  // Everything is converted first, so that a character the catalogue cannot hold writes nothing.
  std::string url = tarvik::CatalogueEntry::ToCell(Edit1.get_text().raw(), "Адрес");
  std::string type = tarvik::CatalogueEntry::ToCell(ComboBox1.get_entry_text().raw(), "Тип");
  std::string notes = tarvik::CatalogueEntry::ToCell(Edit2.get_text().raw(), "Заметки");
  std::string date = TodayAnsi();
  base_.SetCell(tarvik::Catalogue::kUrl, row, std::move(url));
  base_.SetCell(tarvik::Catalogue::kType, row, std::move(type));
  base_.SetCell(tarvik::Catalogue::kNotes, row, std::move(notes));
  base_.SetCell(tarvik::Catalogue::kDate, row, std::move(date));
  response(Gtk::RESPONSE_OK);
}

void TForm2::Ask(const Glib::ustring& url, const Glib::ustring& type, const Glib::ustring& notes) {
  Edit1.set_text(url);
  if (Gtk::Entry* entry = ComboBox1.get_entry()) entry->set_text(type);
  Edit2.set_text(notes);
  BitBtn1.grab_focus();
  Edit1.grab_focus();
  run();
  hide();
}

void TForm2::BitBtn1Click() { WriteAnswer(); }

void TForm2::BitBtn3Click() { WriteAnswer(); }

void TForm2::BitBtn2Click() {
  const int row = CounterRow();
  base_.SetCell(tarvik::Catalogue::kDate, row, tarvik::Catalogue::kDeclined);
  response(Gtk::RESPONSE_NO);
}
