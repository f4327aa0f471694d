/*
 * Builds and runs the modal dialog that asks how registration at a site went. Ask fills the three
 * boxes from a WalkQuestion, sets the default button and focus, and runs the dialog. Each button
 * click goes through HandlerGuard::Run with showFailure_ and reaches Close. Close stores the
 * answer and boxes in reply_ and calls response(), which on_response turns into hide(), ending
 * run(). The close box ends the run without Close, so Ask returns the reply it reset at the start.
 */
#include "browser/Unit2.h"

#include <gtkmm/image.h>

#include "browser/AccessibleName.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/SingleLineEntry.h"
#include "text/HandlerGuard.h"

namespace {

void SetIcon(Gtk::Button& button, const char* iconName) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_always_show_image(true);
}

}  // namespace

// The entries of the type box, appended in this order by the constructor, with the first one made
// active.
const char* const TForm2::kTypes[3] = {"каталог", "поисковик", "счетчик(рейтинг)"};

// ComboBoxText(true) gives the type box an entry of its own, so a type outside kTypes can be
// typed, and get_entry() below finds it.
TForm2::TForm2(Gtk::Window& owner, std::function<void(const std::string&)> showFailure)
    : Gtk::Dialog("Form2", owner, true),
      Label1("Удалось зарегестрировать?"),
      ComboBox1(true),
      BitBtn1("Да"),
      BitBtn2("Нет"),
      BitBtn3("Не буду"),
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
  answerText.set_halign(Gtk::ALIGN_START);
  answerText.set_xalign(0);
  answerText.set_line_wrap(true);
  answerText.set_max_width_chars(60);
  boxes_.pack_start(Edit1, Gtk::PACK_EXPAND_WIDGET);
  boxes_.pack_start(ComboBox1, Gtk::PACK_EXPAND_WIDGET);
  boxes_.pack_start(Edit2, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn1, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn2, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(BitBtn3, Gtk::PACK_EXPAND_WIDGET);

  Gtk::Box* content = get_content_area();
  content->set_spacing(8);
  content->pack_start(Label1, Gtk::PACK_SHRINK);
  content->pack_start(answerText, Gtk::PACK_SHRINK);
  content->pack_start(boxes_, Gtk::PACK_SHRINK);
  content->pack_start(buttons_, Gtk::PACK_SHRINK);
  content->show_all();
  // show_all() also showed the answer line; it stays hidden until Ask has an answer text to put in
  // it.
  answerText.hide();

  // A button must be allowed to be the default before set_default() can pick it, here or in Ask.
  for (Gtk::Button* button : {&BitBtn1, &BitBtn2, &BitBtn3}) button->set_can_default(true);
  set_default(BitBtn1);

  // A failure thrown by a click handler goes to showFailure_ rather than out of the signal.
  BitBtn1.signal_clicked().connect(
      [this] { tarvik::HandlerGuard::Run(showFailure_, [this] { BitBtn1Click(); }); });
  BitBtn2.signal_clicked().connect(
      [this] { tarvik::HandlerGuard::Run(showFailure_, [this] { BitBtn2Click(); }); });
  BitBtn3.signal_clicked().connect(
      [this] { tarvik::HandlerGuard::Run(showFailure_, [this] { BitBtn3Click(); }); });
  NameControls();
}

void TForm2::NameControls() {
  tarvik::AccessibleName::Set(Edit1, "Адрес");
  tarvik::AccessibleName::Set(ComboBox1, "Тип");
  tarvik::AccessibleName::Set(Edit2, "Заметки");
  // The question is the dialog's description; the buttons answer it.
  get_accessible()->set_description(Label1.get_text());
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

void TForm2::Close(tarvik::WalkAnswer answer, bool withBoxes) {
  tarvik::WalkReply reply;
  reply.answer = answer;
  if (withBoxes) {
    reply.address = Edit1.get_text();
    reply.type = ComboBox1.get_entry_text();
    reply.notes = Edit2.get_text();
    // What the catalogue cannot hold is refused here, naming the box, while the user can still
    // mend it.
    tarvik::CatalogueEntry::ToCell(reply.address, "Адрес");
    tarvik::CatalogueEntry::ToCell(reply.type, "Тип");
    tarvik::CatalogueEntry::ToCell(reply.notes, "Заметки");
  }
  reply_ = std::move(reply);
  // Only "Нет" gives RESPONSE_NO; on_response hides the dialog either way, which returns run() in
  // Ask.
  response(answer == tarvik::WalkAnswer::kNo ? Gtk::RESPONSE_NO : Gtk::RESPONSE_OK);
}

tarvik::WalkReply TForm2::Ask(const tarvik::WalkQuestion& question) {
  // A close through the close box never reaches Close, so this reset is what Ask returns then.
  reply_ = tarvik::WalkReply();
  Edit1.set_text(question.address);
  if (Gtk::Entry* entry = ComboBox1.get_entry()) entry->set_text(question.type);
  Edit2.set_text(question.notes);
  // A suggestion counts only with an answer text; ButtonOf(kNone) gives nullptr, which leaves "Да"
  // as the default.
  Gtk::Button* suggested = question.answerText.empty() ? nullptr : ButtonOf(question.suggested);
  if (question.answerText.empty()) {
    answerText.hide();
    get_accessible()->set_description(Label1.get_text());
  } else {
    answerText.set_text(question.answerText);
    tarvik::AccessibleName::Set(answerText, question.answerText);
    answerText.show();
    get_accessible()->set_description(Label1.get_text() + " " + question.answerText);
  }
  set_default(suggested ? *suggested : BitBtn1);
  // The last grab wins: the suggested button when there is one, otherwise the address box.
  BitBtn1.grab_focus();
  Edit1.grab_focus();
  if (suggested) suggested->grab_focus();
  run();
  hide();
  return reply_;
}

Gtk::Button* TForm2::ButtonOf(tarvik::WalkAnswer answer) {
  switch (answer) {
    case tarvik::WalkAnswer::kYes:
      return &BitBtn1;
    case tarvik::WalkAnswer::kNo:
      return &BitBtn2;
    case tarvik::WalkAnswer::kWontDo:
      return &BitBtn3;
    case tarvik::WalkAnswer::kNone:
      break;
  }
  return nullptr;
}

void TForm2::BitBtn1Click() { Close(tarvik::WalkAnswer::kYes, true); }

void TForm2::BitBtn3Click() { Close(tarvik::WalkAnswer::kWontDo, true); }

// The boxes are neither read nor checked, so a text the catalogue cannot hold never blocks "Нет".
void TForm2::BitBtn2Click() { Close(tarvik::WalkAnswer::kNo, false); }
