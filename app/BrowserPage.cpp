#include "app/BrowserPage.h"

#include <atkmm/object.h>
#include <gtkmm/dialog.h>
#include <gtkmm/image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "app/Glyph.h"
#include "app/WindowStyle.h"
#include "browser/AccessibleName.h"
#include "browser/BrowserNotice.h"
#include "browser/PublisherSite.h"
#include "browser/TCppWebBrowser.h"
#include "formfill/FillGlyph.h"
#include "profile/QuickCopy.h"

namespace tarvik {

using P = BrowserPage;
using C = BrowserPageControls;

const std::array<P::QuickCopyButton, kProfileFieldCount> P::kQuickCopyButtons = {{
    {ProfileField::PURL, &C::BitBtn7, "URL проекта", 32, 1},
    {ProfileField::PDescription, &C::BitBtn8, "Описание", 80, 3},
    {ProfileField::Pkeywords, &C::BitBtn9, "Ключевые слова", 128, 5, "через запятую"},
    {ProfileField::PMail, &C::BitBtn10, "e-mail", 184, 7},
    {ProfileField::PVSName, &C::BitBtn11, "Фамилия", 232, 9},
    {ProfileField::PLogin, &C::BitBtn12, "Логин", 280, 0},
    {ProfileField::PName, &C::BitBtn13, "Название", 56, 2},
    {ProfileField::PsmallDiscription, &C::BitBtn14, "Короткое описание", 104, 4},
    {ProfileField::Pkeywords2, &C::BitBtn15, "Ключевые, слова", 152, 6, "через пробел"},
    {ProfileField::PVName, &C::BitBtn16, "Имя владельца", 208, 8},
    {ProfileField::PPage, &C::BitBtn17, "Страница", 256, 0},
    {ProfileField::PPassword, &C::BitBtn18, "Пароль", 304, 0},
}};

Gtk::Button& BrowserPage::QuickCopyButtonOf(ProfileField field) {
  for (const auto& c : kQuickCopyButtons) {
    if (c.field == field) return this->*c.button;
  }
  return BitBtn7;  // the table names every field
}

void BrowserPage::BuildBrowserPage(TCppWebBrowser& main, TCppWebBrowser& promo) {
  BuildBands();
  BuildFillControls();
  Gtk::Toolbar* bars[] = {&ToolBar1, &ToolBar2, &ToolBar3};
  Gtk::ToolItem* items[] = {&toolItem1, &toolItem2, &toolItem3};
  Gtk::Fixed* bands[] = {&band1, &band2, &band3};
  for (int i = 0; i < 3; ++i) {
    items[i]->add(*bands[i]);
    bars[i]->append(*items[i]);
    bars[i]->set_show_arrow(false);
    // A toolbar is one stop of Tab, its items reached by the arrow keys; a band here is a row of
    // controls, and Tab goes through them as through any panel's.
    bars[i]->signal_focus().connect(
        [item = items[i]](Gtk::DirectionType direction) {
          if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD) return false;
          return item->child_focus(direction);
        },
        false);
    CoolBar1.pack_start(*bars[i], Gtk::PACK_SHRINK);
  }
  CoolBar1.set_size_request(1016, -1);
  FormLayout::ScrollWhenNarrow(coolBarScroll, coolBarView, CoolBar1);

  BuildQuickCopyPanel(promo);
  main.set_size_request(200, 150);
  browserRow.pack_start(main, Gtk::PACK_EXPAND_WIDGET);
  FormLayout::ScrollWhenShort(panel2Scroll, panel2View, Panel2);
  browserRow.pack_end(panel2Scroll, Gtk::PACK_SHRINK);

  FormLayout::Size(StatusBar1, -1, 19);
  StatusBar1.set_can_focus(false);
  undoLesson.set_label("Отменить");
  undoLesson.get_style_context()->add_class(WindowStyle::kNarrowButton);
  undoLesson.set_no_show_all(true);
  StatusBar1.pack_end(undoLesson, Gtk::PACK_SHRINK);
  TabSheet3.pack_start(coolBarScroll, Gtk::PACK_SHRINK);
  TabSheet3.pack_start(browserRow, Gtk::PACK_EXPAND_WIDGET);
  TabSheet3.pack_end(StatusBar1, Gtk::PACK_SHRINK);
  BuildSandboxNotice();
  FormLayout::ScrollWhenSmall(sheet3Scroll, sheet3View, TabSheet3);
}

void BrowserPage::BuildBands() {
  // Band 1: Back, Forward, the field selector.
  Glyph::Attach(TBBack, "back");
  Glyph::Attach(TBForward, "forward");
  TBBack.set_tooltip_text("Назад");
  TBForward.set_tooltip_text("Вперёд");
  TBBack.set_sensitive(false);
  TBForward.set_sensitive(false);
  Label3.set_text("Скопировать в буфер");
  FormLayout::Size(Label3, 120, 21);
  for (const auto& item : kSelectorItems) ComboBox1.append(item.text);
  ComboBox1.get_entry()->set_width_chars(1);
  CBURL.get_entry()->set_width_chars(1);
  FormLayout::Place(band1, TBBack, 0, 2, 75, 21);
  FormLayout::Place(band1, TBForward, 75, 2, 75, 21);
  FormLayout::Place(band1, Label3, 150, 2, 120, 21);
  FormLayout::Place(band1, ComboBox1, 270, 2, 267, 21);
  band1.set_size_request(999, -1);
  FormLayout::Height(band1, 25);
  band1.set_focus_chain({&TBBack, &TBForward, &ComboBox1});

  // Band 2: the address box behind its band text.
  band2Text.set_text("Адрес:");
  FormLayout::Place(band2, band2Text, 4, 2, -1, 21);
  FormLayout::Place(band2, CBURL, 51, 2, 497, 21);
  band2.set_size_request(1012, -1);
  FormLayout::Height(band2, 25);
  band2.set_focus_chain({&CBURL});
  // An address is typed over the whole width of the box; the completion from history stays on.
  CBURL.get_entry()->set_text(PublisherSite::StartPage());

  // Band 3: the walk counter, Next, and "Выход".
  Edit2.set_text("0");
  Edit2.set_editable(false);
  // As narrow as the form has it, not as wide as GTK makes an entry without a width in characters.
  Edit2.set_width_chars(1);
  Glyph::Attach(BitBtn3, "next");
  BitBtn3.set_tooltip_text("Следующий сайт");
  nextTip = std::make_unique<FocusTip>(BitBtn3);
  FormLayout::MakeButton(BitBtn6, "application-exit", "Выход");
  FormLayout::Place(band3, Edit2, 0, 2, 38, 21);
  FormLayout::Place(band3, BitBtn3, 38, 2, 75, 21);
  FormLayout::Place(band3, BitBtn6, 113, 2, 75, 21);
  band3.set_size_request(999, -1);
  FormLayout::Height(band3, 25);
  // Right of "Заполнить" and "Заполнять сам".
  FormLayout::Place(band3, Label6, 383, 2, -1, 21);
}

void BrowserPage::BuildFillControls() {
  // Band 3 goes on right of "Выход": "Заполнить" and the choice of filling by itself.
  // The caption and its glyph fit the given 75 pixels only with narrower padding.
  BitBtn20.get_style_context()->add_class(WindowStyle::kNarrowButton);
  if (auto glyph = FillGlyph(14)) {
    auto* image = Gtk::manage(new Gtk::Image(glyph));
    BitBtn20.set_image(*image);
    BitBtn20.set_always_show_image(true);
  }
  BitBtn20.set_label("Заполнить");
  BitBtn20.set_tooltip_text("Заполнить форму на странице из профиля (Ctrl+Shift+L)");
  CheckBox1.set_label("Заполнять сам");
  CheckBox1.set_tooltip_text(
      "Заполнять формы сайтов обхода сразу после загрузки, без пароля; пароль — только по "
      "кнопке «Заполнить»");
  FormLayout::Place(band3, BitBtn20, 188, 2, 75, 21);
  FormLayout::Place(band3, CheckBox1, 267, 2, 110, 21);
  // Right of the walk's "Осталось: P из N", with room for its longest text.
  forgetCorrections.set_label("Забыть исправления для этой формы");
  forgetCorrections.get_style_context()->add_class(WindowStyle::kNarrowButton);
  forgetCorrections.set_tooltip_text(
      "Заполнять формы этого вида снова без ваших исправлений, на всех сайтах");
  FormLayout::Place(band3, forgetCorrections, 600, 2, 230, 21);
  band3.set_focus_chain({&BitBtn3, &Edit2, &BitBtn6, &BitBtn20, &CheckBox1, &forgetCorrections});
}

void BrowserPage::BuildQuickCopyPanel(TCppWebBrowser& promo) {
  // The buttons go into the panel from the top down, as screen readers list them.
  Label4.set_text("Быстрые клавиши:");
  FormLayout::Place(Panel2, Label4, 8, 8);
  std::vector<const QuickCopyButton*> fromTop;
  std::vector<Gtk::Widget*> focusChain;
  for (const auto& c : kQuickCopyButtons) {
    fromTop.push_back(&c);
    focusChain.push_back(&(this->*c.button));
  }
  std::sort(fromTop.begin(), fromTop.end(),
            [](const QuickCopyButton* a, const QuickCopyButton* b) { return a->top < b->top; });
  for (const QuickCopyButton* c : fromTop) {
    Gtk::Button& button = this->*c->button;
    FormLayout::MakeButton(button, "object-select", c->caption);
    std::string tip = c->hint ? c->hint : "";
    if (c->shortcutDigit > 0)
      tip += (tip.empty() ? "" : "\n") + std::string("Ctrl+") + std::to_string(c->shortcutDigit);
    if (!tip.empty()) button.set_tooltip_text(tip);
    // 24 pixels apart: a pixel less high than the form's 25, so that no two overlap.
    FormLayout::Place(Panel2, button, 8, c->top, 129, 24);
  }
  FormLayout::Place(Panel2, promo, 8, 336, 129, 249);
  FormLayout::Size(Panel2, 144, 592);
  focusChain.push_back(&promo);
  Panel2.set_focus_chain(focusChain);
}

void BrowserPage::BuildSandboxNotice() {
  // Shown once, when the first page is asked for, if pages have to run without the sandbox.
  sandboxNotice.set_message_type(Gtk::MESSAGE_WARNING);
  sandboxNoticeText.set_text(BrowserNotice::kNoSandbox);
  sandboxNoticeText.set_line_wrap(true);
  sandboxNoticeText.set_xalign(0);
  sandboxNoticeText.set_selectable(true);
  auto* content = dynamic_cast<Gtk::Container*>(sandboxNotice.get_content_area());
  if (content) content->add(sandboxNoticeText);
  Gtk::Button* close = sandboxNotice.add_button("Закрыть", Gtk::RESPONSE_CLOSE);
  close->get_accessible()->set_name("Закрыть предупреждение о песочнице");
  sandboxNotice.signal_response().connect([this](int) { sandboxNotice.hide(); });
  sandboxNotice.set_no_show_all(true);
  sandboxNoticeText.show();
  close->show();
  TabSheet3.pack_start(sandboxNotice, Gtk::PACK_SHRINK);
  TabSheet3.reorder_child(sandboxNotice, 1);
  TabSheet3.set_focus_chain({&coolBarScroll, &sandboxNotice, &browserRow, &StatusBar1});
}

void BrowserPage::ShowSandboxNotice() { sandboxNotice.show(); }

void BrowserPage::SayInStatusBar(const char* context, const Glib::ustring& text) {
  const guint id = StatusBar1.get_context_id(context);
  StatusBar1.remove_all_messages(id);
  StatusBar1.push(text, id);
}

void BrowserPage::NameBrowserControls() {
  AccessibleName::Set(TBBack, "Назад");
  AccessibleName::Set(TBForward, "Вперёд");
  AccessibleName::Caption(Label3, ComboBox1, "Скопировать в буфер");
  AccessibleName::Caption(band2Text, CBURL, "Адрес");
  AccessibleName::Set(BitBtn3, "Следующий сайт");
  AccessibleName::Set(Edit2, "Номер записи");
  BitBtn20.get_accessible()->set_name("Заполнить форму");
  AccessibleName::Set(forgetCorrections, "Забыть исправления заполнения для форм этой страницы");
  // Named anew for each lesson it undoes (FillControls).
  AccessibleName::Set(undoLesson, "Отменить запомненное заполнение");
  // Two captions read alike ("Ключевые слова", "Ключевые, слова"): the buttons are named after
  // the field they copy, as the field selector names it.
  for (const auto& c : kQuickCopyButtons) {
    AccessibleName::Set(this->*c.button, std::string("Копировать: ") +
                                             kSelectorItems[SelectorItemForField(c.field)].text);
  }
}

bool BrowserPage::HoldsAddressBox(const Gtk::Widget* widget) const {
  return FormLayout::IsInside(widget, CBURL);
}

void BrowserPage::OfferUndoLesson(const Glib::ustring& what) {
  AccessibleName::Set(undoLesson, "Отменить: " + what);
  undoLesson.set_tooltip_text("Забыть этот урок: " + what);
  undoLesson.show();
}

void BrowserPage::WithdrawUndoLesson() {
  if (undoLesson.has_focus()) BitBtn20.grab_focus();
  undoLesson.hide();
}

}  // namespace tarvik
