#include "app/Unit1.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/main.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/AddressListDialog.h"
#include "app/DataDirectory.h"
#include "app/DuplicateQuestion.h"
#include "app/FailureDisplay.h"
#include "app/Glyph.h"
#include "browser/AccessibleName.h"
#include "browser/BrowserNotice.h"
#include "browser/OwnPages.h"
#include "browser/PublisherSite.h"
#include "browser/StartPage.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueSummary.h"
#include "catalogue/SingleLineEntry.h"
#include "formfill/FillGlyph.h"
#include "formfill/FillScope.h"
#include "profile/LengthLimit.h"
#include "profile/QuickCopy.h"
#include "text/AnsiCodec.h"

using tarvik::ProfileField;

namespace {

// The window's controls were laid out in pixels for a small 8-point font; GTK's default theme
// pads entries and buttons to about 34 pixels. This brings them back to the given sizes.
const char* const kStyle = R"css(
window.tarvik, window.tarvik * { font-family: "Liberation Sans", Arial, Sans; font-size: 8pt; }
window.tarvik entry { min-height: 0; padding: 1px 3px; }
window.tarvik button { min-height: 0; min-width: 0; padding: 0 4px; }
window.tarvik button image { margin: 0; }
window.tarvik combobox entry { padding: 1px 3px; }
window.tarvik combobox button { padding: 0 2px; }
window.tarvik toolbar { padding: 0; }
window.tarvik textview.memo { border: 1px solid @borders; }
window.tarvik statusbar { padding: 0; margin: 0; min-height: 19px; }
window.tarvik notebook tab { padding: 2px 8px; min-height: 0; }
)css";

void MakeButton(Gtk::Button& button, const char* icon, const Glib::ustring& caption) {
  if (icon) {
    auto* image = Gtk::manage(new Gtk::Image());
    image->set_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
    button.set_image(*image);
    button.set_always_show_image(true);
  }
  if (!caption.empty()) button.set_label(caption);
}

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width = -1, int height = -1) {
  widget.set_size_request(width, height);
  fixed.put(widget, x, y);
}

bool IsEnter(const GdkEventKey* event) {
  return event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
         event->keyval == GDK_KEY_ISO_Enter;
}

bool IsInside(const Gtk::Widget* focus, const Gtk::Widget& container) {
  for (const Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == &container) return true;
  }
  return false;
}

}  // namespace

const std::array<TForm1::FieldControls, tarvik::kProfileFieldCount> TForm1::kFieldControls = {{
    {ProfileField::PURL, &TForm1::PURL, &TForm1::BitBtn7, "URL проекта", 32, 1},
    {ProfileField::PDescription, &TForm1::PDescription, &TForm1::BitBtn8, "Описание", 80, 3},
    {ProfileField::Pkeywords, &TForm1::Pkeywords, &TForm1::BitBtn9, "Ключевые слова", 128, 5},
    {ProfileField::PMail, &TForm1::PMail, &TForm1::BitBtn10, "e-mail", 184, 7},
    {ProfileField::PVSName, &TForm1::PVSName, &TForm1::BitBtn11, "Фамилия", 232, 9},
    {ProfileField::PLogin, &TForm1::PLogin, &TForm1::BitBtn12, "Логин", 280, 0},
    {ProfileField::PName, &TForm1::PName, &TForm1::BitBtn13, "Название", 56, 2},
    {ProfileField::PsmallDiscription, &TForm1::PsmallDiscription, &TForm1::BitBtn14,
     "Короткое описание", 104, 4},
    {ProfileField::Pkeywords2, &TForm1::Pkeywords2, &TForm1::BitBtn15, "Ключевые, слова", 152, 6},
    {ProfileField::PVName, &TForm1::PVName, &TForm1::BitBtn16, "Имя владельца", 208, 8},
    {ProfileField::PPage, &TForm1::PPage, &TForm1::BitBtn17, "Страница", 256, 0},
    {ProfileField::PPassword, &TForm1::PPassword, &TForm1::BitBtn18, "Пароль", 304, 0},
}};

TForm1::TForm1(const std::string& dataDir) : dataDir_(dataDir), store_(dataDir) {
  TCppWebBrowser::StartEngineCheck();
  set_title("Tarvik");
  get_style_context()->add_class("tarvik");
  // One style for the screen, whichever window is made first.
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kStyle);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)styled;
  // Bounds as the window has always had them: not centred, not maximised.
  set_default_size(1024, 722);
  move(-4, -4);

  CppWebBrowser1 = std::make_unique<TCppWebBrowser>();
  // The panels never see the cookies and storage of the sites where the user registers.
  CppWebBrowser2 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);
  CppWebBrowser3 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);

  BuildCataloguePage();
  BuildProfilePage();
  BuildBrowserPage();
  BuildSandboxNotice();
  PageControl1.append_page(TabSheet1, "База адресов");
  PageControl1.append_page(TabSheet2, "Проект");
  PageControl1.append_page(TabSheet3, "Браузер");
  add(PageControl1);

  index_ = std::make_unique<tarvik::CatalogueIndex>(catalogue_);
  baseView_ = std::make_unique<tarvik::CatalogueView>(base, catalogue_);
  catalogue_.signal_count_text_changed().connect(sigc::mem_fun(*this, &TForm1::ShowCountText));
  ShowCountText();
  store_.signal_notice().connect(
      [this](const std::string& message) { tarvik::FailureDisplay::Inform(this, message); });

  passwords_ = std::make_unique<tarvik::PasswordStore>(dataDir_);
  profile_ = std::make_unique<tarvik::ProfileStore>(dataDir_, *passwords_);
  promotion_ = std::make_unique<tarvik::Promotion>(*CppWebBrowser2, *CppWebBrowser3);
  navigation_ = std::make_unique<tarvik::BrowserNavigation>(
      CBURL, TBBack, TBForward, *CppWebBrowser1, StatusBar1, *promotion_);
  walk_ = std::make_unique<tarvik::SubmissionWalk>(catalogue_, Edit2, CBURL,
                                                   [this] { WalkNavigateAll(); });
  walk_->signal_notice().connect(
      [this](const std::string& message) { tarvik::FailureDisplay::Inform(this, message); });
  completion_ = std::make_unique<tarvik::AddressCompletion>(CBURL, navigation_->History());
  BuildOwnPages();

  BuildFillControls();
  ConnectHandlers();
  NameControls();
  ConnectPasswordField();
  ConnectCatalogueTools();
  show_all_children();
  Memo2.hide();
  PageControl1.set_current_page(0);

  FormCreate();
}

TForm1::~TForm1() {
  tarvik::OwnPages::SetStartPage(nullptr);
  checkBox1Toggled_.disconnect();
  firstMap_.disconnect();
  timer1_.disconnect();
  comboBox1Changed_.disconnect();
}

void TForm1::SetForm2(TForm2& form2) { walk_->SetDialog(form2); }

void TForm1::BuildCataloguePage() {
  // Entry panel at the page's right edge.
  Panel1.set_size_request(163, 694);
  EURLLabel.set_text("Адрес");
  ZametLabel.set_text("Заметки");
  Label1.set_text("Тип");
  Label2.set_text("Всего записей");
  EURL.set_text("http://");
  for (const char* type : {"каталог", "поисковик", "рейтинг(счетчик)"}) CType.append(type);
  CType.set_active(0);
  // A combo box asks for the width of its longest item; the panel gives it 161 pixels.
  CType.get_entry()->set_width_chars(1);
  MakeButton(BitBtn1, "object-select", "Добавить");
  MakeButton(BitBtn4, "application-exit", "Выход");
  Memo1.set_editable(false);
  Memo1.set_cursor_visible(false);
  Memo1.get_style_context()->add_class("memo");

  // Labels stand 3 pixels above their edits.
  Place(Panel1, EURLLabel, 1, 16);
  Place(Panel1, EURL, 1, 32, 161, 21);
  Place(Panel1, Label1, 1, 64);
  Place(Panel1, CType, 1, 80, 161, 21);
  Place(Panel1, ZametLabel, 1, 112);
  Place(Panel1, Zamet, 1, 128, 161, 21);
  Place(Panel1, BitBtn1, 1, 160, 75, 25);
  Place(Panel1, BitBtn4, 80, 160, 75, 25);
  BuildCatalogueTools();
  Place(Panel1, Label2, 1, 228);
  Place(Panel1, Memo1, 89, 220, 49, 25);
  Place(Panel1, *CppWebBrowser2, 8, 264, 145, 425);
  Panel1.set_focus_chain(
      {&BitBtn1, &Memo1, &EURL, &CType, &Zamet, &BitBtn4, &BitBtn19, CppWebBrowser2.get()});

  tarvik::SingleLineEntry::Attach(EURL);
  tarvik::SingleLineEntry::Attach(*CType.get_entry());
  tarvik::SingleLineEntry::Attach(Zamet);

  baseScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  baseScroll.set_shadow_type(Gtk::SHADOW_IN);
  baseScroll.set_size_request(-1, -1);
  baseScroll.add(base);
  gridColumn.pack_start(findBar, Gtk::PACK_SHRINK);
  gridColumn.pack_start(baseScroll, Gtk::PACK_EXPAND_WIDGET);
  TabSheet1.pack_start(gridColumn, Gtk::PACK_EXPAND_WIDGET);
  TabSheet1.pack_end(Panel1, Gtk::PACK_SHRINK);
  TabSheet1.set_focus_chain({&Panel1, &gridColumn});
}

void TForm1::BuildProfilePage() {
  // The fields load in the page's order: the left column top to bottom, then the right one.
  for (std::size_t i = 0; i < tarvik::kProfileFieldCount; ++i) {
    const auto& info = tarvik::ProfileFields()[i];
    const int left = i < 6 ? 8 : 216;
    const int top = 16 + 40 * static_cast<int>(i % 6);
    auto& label = fieldLabels[i];
    label.set_text(info.caption);
    label.set_xalign(0);
    // The caption's text is 13 pixels high; 3 pixels above the edit.
    Place(TabSheet2, label, left, top - 16);
    Place(TabSheet2, Field(info.field), left, top, 185, 21);
    if (info.maxChars > 0) tarvik::LengthLimit::Attach(Field(info.field), info.maxChars);
  }
  PPassword.set_visibility(false);
  MakeButton(BitBtn2, "object-select", "Сохранить");
  MakeButton(BitBtn5, "application-exit", "Выход");
  Place(TabSheet2, BitBtn2, 424, 96, 81, 25);
  Place(TabSheet2, BitBtn5, 424, 136, 75, 25);
  Memo2.set_no_show_all(true);
  Place(TabSheet2, Memo2, 0, 0, 1000, 694);
  TabSheet2.set_focus_chain({&BitBtn2, &PURL, &PName, &PDescription, &PsmallDiscription, &Pkeywords,
                             &Pkeywords2, &PPassword, &PPage, &PLogin, &PMail, &PVSName, &PVName,
                             &BitBtn5});
}

void TForm1::BuildBrowserPage() {
  // Band 1: Back, Forward, the field selector.
  tarvik::Glyph::Attach(TBBack, "back");
  tarvik::Glyph::Attach(TBForward, "forward");
  TBBack.set_tooltip_text("Назад");
  TBForward.set_tooltip_text("Вперёд");
  TBBack.set_sensitive(false);
  TBForward.set_sensitive(false);
  Label3.set_text("Скопировать в буфер");
  Label3.set_size_request(120, 21);
  for (const auto& item : tarvik::kSelectorItems) ComboBox1.append(item.text);
  ComboBox1.get_entry()->set_width_chars(1);
  CBURL.get_entry()->set_width_chars(1);
  Place(band1, TBBack, 0, 2, 75, 21);
  Place(band1, TBForward, 75, 2, 75, 21);
  Place(band1, Label3, 150, 2, 120, 21);
  Place(band1, ComboBox1, 270, 2, 267, 21);
  band1.set_size_request(999, 25);
  band1.set_focus_chain({&TBBack, &TBForward, &ComboBox1});

  // Band 2: the address box behind its band text.
  band2Text.set_text("Адрес:");
  Place(band2, band2Text, 4, 2, -1, 21);
  Place(band2, CBURL, 51, 2, 497, 21);
  band2.set_size_request(1012, 25);
  band2.set_focus_chain({&CBURL});
  // An address is typed over the whole width of the box; the completion from history stays on.
  CBURL.get_entry()->set_text(tarvik::PublisherSite::StartPage());

  // Band 3: the walk counter, Next, and "Выход".
  Edit2.set_text("0");
  Edit2.set_editable(false);
  tarvik::Glyph::Attach(BitBtn3, "next");
  BitBtn3.set_tooltip_text("Следующий сайт");
  MakeButton(BitBtn6, "application-exit", "Выход");
  Place(band3, Edit2, 0, 2, 38, 21);
  Place(band3, BitBtn3, 38, 2, 75, 21);
  Place(band3, BitBtn6, 113, 2, 75, 21);
  band3.set_size_request(999, 25);
  // Right of "Заполнить" and "Заполнять сам".
  Place(band3, Label6, 383, 2, -1, 21);
  band3.set_focus_chain({&BitBtn3, &Edit2, &BitBtn6});

  Gtk::Toolbar* bars[] = {&ToolBar1, &ToolBar2, &ToolBar3};
  Gtk::ToolItem* items[] = {&toolItem1, &toolItem2, &toolItem3};
  Gtk::Fixed* bands[] = {&band1, &band2, &band3};
  for (int i = 0; i < 3; ++i) {
    items[i]->add(*bands[i]);
    bars[i]->append(*items[i]);
    bars[i]->set_show_arrow(false);
    CoolBar1.pack_start(*bars[i], Gtk::PACK_SHRINK);
  }
  CoolBar1.set_size_request(1016, -1);

  // The quick-copy panel. Its buttons go into it from the top down, as screen readers list them.
  Label4.set_text("Быстрые клавиши:");
  Place(Panel2, Label4, 8, 8);
  std::vector<const FieldControls*> fromTop;
  std::vector<Gtk::Widget*> focusChain;
  for (const auto& c : kFieldControls) {
    fromTop.push_back(&c);
    focusChain.push_back(&(this->*c.button));
  }
  std::sort(fromTop.begin(), fromTop.end(),
            [](const FieldControls* a, const FieldControls* b) { return a->top < b->top; });
  for (const FieldControls* c : fromTop) {
    Gtk::Button& button = this->*c->button;
    MakeButton(button, "object-select", c->caption);
    if (c->shortcutDigit > 0) button.set_tooltip_text("Ctrl+" + std::to_string(c->shortcutDigit));
    Place(Panel2, button, 8, c->top, 129, 25);
  }
  Place(Panel2, *CppWebBrowser3, 8, 336, 129, 249);
  Panel2.set_size_request(144, 592);
  focusChain.push_back(CppWebBrowser3.get());
  Panel2.set_focus_chain(focusChain);

  CppWebBrowser1->set_size_request(200, 150);
  browserRow.pack_start(*CppWebBrowser1, Gtk::PACK_EXPAND_WIDGET);
  browserRow.pack_end(Panel2, Gtk::PACK_SHRINK);

  StatusBar1.set_size_request(-1, 19);
  StatusBar1.set_can_focus(false);
  TabSheet3.pack_start(CoolBar1, Gtk::PACK_SHRINK);
  TabSheet3.pack_start(browserRow, Gtk::PACK_EXPAND_WIDGET);
  TabSheet3.pack_end(StatusBar1, Gtk::PACK_SHRINK);
  TabSheet3.set_focus_chain({&CoolBar1, &browserRow});
}

void TForm1::BuildSandboxNotice() {
  // Shown once, when the first page is asked for, if pages have to run without the sandbox.
  sandboxNotice.set_message_type(Gtk::MESSAGE_WARNING);
  sandboxNoticeText.set_text(tarvik::BrowserNotice::kNoSandbox);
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
  TabSheet3.set_focus_chain({&CoolBar1, &sandboxNotice, &browserRow});
}

void TForm1::ConnectBrowserBoundaries() {
  // Refused addresses of all three views and what the main browser has to tell go to the status
  // bar; the first navigation asked for tells whether pages run without the sandbox.
  for (TCppWebBrowser* view : {CppWebBrowser1.get(), CppWebBrowser2.get(), CppWebBrowser3.get()}) {
    view->OnRefused().connect(
        [this](const Glib::ustring& url) { Guard([&] { navigation_->BrowserRefused(url); }); });
  }
  CppWebBrowser1->OnNotice().connect([this](const Glib::ustring& text) {
    Guard([&] { navigation_->CppWebBrowser1Notice(text); });
  });
  CppWebBrowser1->OnBeforeNavigate2().connect([this](const Glib::ustring&) {
    if (sandboxNoticeGiven_) return;
    sandboxNoticeGiven_ = true;
    if (!TCppWebBrowser::SandboxEnabled()) sandboxNotice.show();
  });
}

void TForm1::ConnectHandlers() {
  // Key preview: the window's handler runs before the focused control sees the key.
  signal_key_press_event().connect(sigc::mem_fun(*this, &TForm1::FormKeyDown), false);

  BitBtn1.signal_clicked().connect([this] { Guard([this] { BitBtn1Click(); }); });
  BitBtn2.signal_clicked().connect([this] { Guard([this] { BitBtn2Click(); }); });
  BitBtn3.signal_clicked().connect([this] { Guard([this] { BitBtn3Click(); }); });
  for (Gtk::Button* exit : {&BitBtn4, &BitBtn5, &BitBtn6}) {
    exit->signal_clicked().connect(sigc::mem_fun(*this, &TForm1::BitBtn4Click));
  }
  comboBox1Changed_ =
      ComboBox1.signal_changed().connect([this] { Guard([this] { ComboBox1Change(); }); });
  for (const auto& c : kFieldControls) {
    const ProfileField f = c.field;
    (this->*c.button).signal_clicked().connect([this, f] {
      Guard([this, f] { QuickCopyClick(f); });
    });
  }

  CBURL.get_entry()->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        bool handled = false;
        Guard([&] { handled = navigation_->CBURLKeyDown(event); });
        return handled;
      },
      false);
  TBBack.signal_clicked().connect([this] { Guard([this] { navigation_->TBBackClick(); }); });
  TBForward.signal_clicked().connect([this] { Guard([this] { navigation_->TBForwardClick(); }); });
  CppWebBrowser1->OnBeforeNavigate2().connect([this](const Glib::ustring& url) {
    Guard([&] { navigation_->CppWebBrowser1BeforeNavigate2(url); });
  });
  CppWebBrowser1->OnProgressChange().connect([this](int progress, int progressMax) {
    Guard([&] { navigation_->CppWebBrowser1ProgressChange(progress, progressMax); });
  });

  ConnectBrowserBoundaries();

  // The timer runs from the window's creation to the end of the run.
  timer1_ = Glib::signal_timeout().connect(
      [this] {
        Guard([this] { Timer1Timer(); });
        return true;
      },
      60000);
}

void TForm1::FormCreate() {
  // A failure at one position is shown and skips the later ones; the window still opens.
  const bool loaded = Guard([this] {
    promotion_->FillPromoPages();
    store_.SetupGrid(catalogue_);
    store_.LoadCatalogue(catalogue_);
    profile_->LoadProfile([this](ProfileField field, const Glib::ustring& text) {
      tarvik::LengthLimit::SetTextUnlimited(Field(field), text);
    });
  });
  if (!loaded) return;
  // The first navigation starts the web engine, which takes a second: it comes right after the
  // window is first on screen, so that the catalogue is there to see and use at once.
  firstMap_ = signal_map_event().connect(
      [this](GdkEventAny*) {
        firstMap_.disconnect();
        Glib::signal_idle().connect_once([this] { Guard([this] { FirstNavigation(); }); },
                                         Glib::PRIORITY_LOW);
        return false;
      },
      true);
}

void TForm1::FirstNavigation() {
  CBURL.get_entry()->set_text(tarvik::PublisherSite::StartPage());
  navigation_->NavigateAll();
}

bool TForm1::FormClose() {
  return Guard([this] { store_.CloseTimeWork(catalogue_); });
}

bool TForm1::on_delete_event(GdkEventAny*) {
  if (!FormClose()) return true;  // the close-time work failed: the window stays open
  closed_ = true;
  hide();
  if (Gtk::Main::level() > 0) Gtk::Main::quit();
  return true;
}

void TForm1::BitBtn4Click() { close(); }

bool TForm1::FormKeyDown(GdkEventKey* event) {
  if (FillKeyDown(event)) return true;
  if (EFindKeyDown(event)) return true;
  const guint mods = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
  if (mods == GDK_CONTROL_MASK || mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) {
    if (event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab) {
      const int pages = PageControl1.get_n_pages();
      const int step = (mods & GDK_SHIFT_MASK) ? pages - 1 : 1;
      PageControl1.set_current_page((PageControl1.get_current_page() + step) % pages);
      return true;
    }
  }
  if (mods == GDK_CONTROL_MASK && event->keyval >= GDK_KEY_1 && event->keyval <= GDK_KEY_9) {
    // The panel's buttons from the top; they work anywhere in the window, web views included.
    const int digit = static_cast<int>(event->keyval - GDK_KEY_0);
    for (const auto& c : kFieldControls) {
      if (c.shortcutDigit == digit) (this->*c.button).clicked();
    }
    return true;
  }
  if (!IsEnter(event) || mods != 0) return false;

  Gtk::Widget* focus = get_focus();
  // A focused button takes Enter itself; the address box navigates; a web page gets its key.
  if (focus && (dynamic_cast<Gtk::Button*>(focus) || IsInside(focus, CBURL) ||
                IsInside(focus, *CppWebBrowser1) || IsInside(focus, *CppWebBrowser2) ||
                IsInside(focus, *CppWebBrowser3))) {
    return false;
  }
  switch (PageControl1.get_current_page()) {
    case 0:
      BitBtn1.clicked();
      return true;
    case 1:
      BitBtn2.clicked();
      return true;
    case 2:
      BitBtn7.clicked();
      return true;
    default:
      return false;
  }
}

void TForm1::BitBtn1Click() {
  if (!ConfirmNewSite()) return;
  tarvik::CatalogueEntry::Add(catalogue_, EURL.get_text(), CType.get_entry_text(),
                              Zamet.get_text());
  EURL.set_text("http://www.");
  Zamet.set_text("");
  CType.set_active(0);
  store_.SaveCatalogue(catalogue_);
}

void TForm1::BitBtn2Click() {
  profile_->SaveProfile([this](ProfileField field) { return Field(field).get_text(); });
}

void TForm1::BitBtn3Click() { walk_->BitBtn3Click(); }

void TForm1::ComboBox1Change() {
  const int item = ComboBox1.get_active_row_number();
  if (item < 0 || item >= static_cast<int>(tarvik::kSelectorItemCount)) return;
  CopyToClipboard(tarvik::FieldForSelectorItem(item));
}

void TForm1::QuickCopyClick(ProfileField field) {
  // The selector shows the button's item; its change handler must not copy a second time.
  comboBox1Changed_.block();
  ComboBox1.set_active(tarvik::SelectorItemForField(field));
  comboBox1Changed_.unblock();
  CopyToClipboard(field);
}

void TForm1::CopyToClipboard(ProfileField field) {
  tarvik::QuickCopy::CopyField(Field(field), field == ProfileField::PPassword);
}

void TForm1::Timer1Timer() { promotion_->Timer1Timer(); }

void TForm1::ConnectPasswordField() {
  profile_->signal_password().connect([this](const Glib::ustring& text) {
    tarvik::LengthLimit::SetTextUnlimited(PPassword, text);
  });
  profile_->signal_password_state().connect([this] { ShowPasswordState(); });
  // Going to the field asks the keyring again; the field stays focusable for that, so it is
  // made read-only rather than insensitive.
  PPassword.property_is_focus().signal_changed().connect([this] {
    if (PPassword.is_focus()) Guard([this] { profile_->RetryPasswordLookup(); });
  });
  ShowPasswordState();
}

void TForm1::ShowPasswordState() {
  using State = tarvik::ProfileStore::PasswordState;
  const State state = profile_->Password();
  PPassword.set_editable(state == State::kReady);
  Glib::ustring hint;
  if (state == State::kPending) {
    PPassword.set_placeholder_text("читается из хранилища…");
    hint = "Пароль ещё читается из хранилища паролей; «Сохранить» его не изменит";
  } else if (state == State::kUnavailable) {
    PPassword.set_placeholder_text("хранилище недоступно");
    hint = "Пароль не удалось прочитать из хранилища паролей: " + profile_->PasswordProblem() +
           ". «Сохранить» оставит сохранённый пароль как есть. Перейдите в это поле или нажмите "
           "«Сохранить», чтобы прочитать его снова";
  } else {
    PPassword.set_placeholder_text("");
  }
  if (hint.empty()) {
    gtk_widget_set_tooltip_text(GTK_WIDGET(PPassword.gobj()), nullptr);
  } else {
    PPassword.set_tooltip_text(hint);
  }
  // A screen reader tells the reason as the field's description.
  if (auto accessible = PPassword.get_accessible()) accessible->set_description(hint);
}

namespace {

const TForm1::FieldControls& ControlsOf(ProfileField field) {
  for (const auto& c : TForm1::kFieldControls) {
    if (c.field == field) return c;
  }
  throw std::out_of_range("no controls for a profile field");
}

}  // namespace

Gtk::Entry& TForm1::Field(ProfileField field) { return this->*ControlsOf(field).entry; }

Gtk::Button& TForm1::QuickCopyButton(ProfileField field) { return this->*ControlsOf(field).button; }

void TForm1::ShowCountText() {
  // The memo holds the count file's whole text, as read.
  Memo1.get_buffer()->set_text(tarvik::AnsiCodec::ToUtf8(catalogue_.CountText()));
}

bool TForm1::Guard(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    ShowFailure(e.what());
  } catch (const Glib::Exception& e) {
    ShowFailure(e.what());
  }
  return false;
}

void TForm1::ShowFailure(const std::string& message) {
  tarvik::FailureDisplay::Show(this, message);
}

void TForm1::BuildOwnPages() {
  tarvik::OwnPages::SetStartPage([this] { return StartPageHtml(); });
}

std::string TForm1::StartPageHtml() const {
  tarvik::StartPage::Facts facts;
  facts.summary = tarvik::CatalogueSummary::Of(catalogue_, tarvik::RegistrationDate::Today(),
                                               tarvik::RegistrationDate::LocaleOrder());
  facts.dataDir = tarvik::DataDirectory::Shown(dataDir_);
  const std::string project = dataDir_ + "/project";
  facts.projectExists = g_file_test(project.c_str(), G_FILE_TEST_IS_DIR);
  return tarvik::StartPage::Html(facts);
}

void TForm1::NameControls() {
  tarvik::AccessibleName::Set(PageControl1, "Страницы");
  tarvik::AccessibleName::Caption(EURLLabel, EURL, "Адрес");
  tarvik::AccessibleName::Caption(Label1, CType, "Тип");
  tarvik::AccessibleName::Caption(ZametLabel, Zamet, "Заметки");
  tarvik::AccessibleName::Caption(Label2, Memo1, "Всего записей");
  tarvik::AccessibleName::Set(base, "База адресов");
  // The grid inside takes the focus; its scrolled frame is no stop of its own.
  baseScroll.set_can_focus(false);
  CppWebBrowser2->SetAccessibleName("Советы");

  for (std::size_t i = 0; i < tarvik::kProfileFieldCount; ++i) {
    const auto& info = tarvik::ProfileFields()[i];
    tarvik::AccessibleName::Caption(fieldLabels[i], Field(info.field), info.caption);
  }

  tarvik::AccessibleName::Set(TBBack, "Назад");
  tarvik::AccessibleName::Set(TBForward, "Вперёд");
  tarvik::AccessibleName::Caption(Label3, ComboBox1, "Скопировать в буфер");
  tarvik::AccessibleName::Caption(band2Text, CBURL, "Адрес");
  tarvik::AccessibleName::Set(BitBtn3, "Следующий сайт");
  tarvik::AccessibleName::Set(Edit2, "Номер записи");
  CppWebBrowser1->SetAccessibleName("Веб-страница");
  CppWebBrowser3->SetAccessibleName("Советы");
  // Two captions read alike ("Ключевые слова", "Ключевые, слова"): the buttons are named after
  // the field they copy, as the field selector names it.
  for (const auto& c : kFieldControls) {
    tarvik::AccessibleName::Set(
        this->*c.button, std::string("Копировать: ") +
                             tarvik::kSelectorItems[tarvik::SelectorItemForField(c.field)].text);
  }
}

void TForm1::BuildFillControls() {
  // Band 3 goes on right of "Выход": "Заполнить" and the choice of filling by itself.
  // The caption and its glyph fit the given 75 pixels only with narrower padding.
  BitBtn20.get_style_context()->add_class("fill");
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data("window.tarvik button.fill { padding: 0 2px; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    return true;
  }();
  (void)styled;
  if (auto glyph = tarvik::FillGlyph(14)) {
    auto* image = Gtk::manage(new Gtk::Image(glyph));
    BitBtn20.set_image(*image);
    BitBtn20.set_always_show_image(true);
  }
  BitBtn20.set_label("Заполнить");
  BitBtn20.set_tooltip_text("Заполнить форму на странице из профиля (Ctrl+Shift+L)");
  BitBtn20.get_accessible()->set_name("Заполнить форму");
  CheckBox1.set_label("Заполнять сам");
  CheckBox1.set_tooltip_text(
      "Заполнять формы сайтов обхода сразу после загрузки, без пароля; пароль — только по "
      "кнопке «Заполнить»");
  Place(band3, BitBtn20, 188, 2, 75, 21);
  Place(band3, CheckBox1, 267, 2, 110, 21);
  band3.set_focus_chain({&BitBtn3, &Edit2, &BitBtn6, &BitBtn20, &CheckBox1});

  const std::string problem = fillSettings_.Load();
  CheckBox1.set_active(fillSettings_.FillByItself());
  if (!problem.empty()) {
    Glib::signal_idle().connect_once(
        [this, problem] { tarvik::FailureDisplay::Inform(this, problem); });
  }

  formFill_ = std::make_unique<tarvik::FormFillBridge>(*CppWebBrowser1, [this] {
    tarvik::ProfileTexts texts;
    for (const auto& info : tarvik::ProfileFields()) {
      texts[static_cast<std::size_t>(info.field)] = Field(info.field).get_text();
    }
    return texts;
  });
  formFill_->signal_filled().connect([this](int count) { Guard([&] { FormFilled(count); }); });
  CppWebBrowser1->OnPageLoaded().connect(
      [this](const Glib::ustring& uri) { Guard([&] { FillPageLoaded(uri); }); });
  BitBtn20.signal_clicked().connect([this] { Guard([this] { BitBtn20Click(); }); });
  checkBox1Toggled_ =
      CheckBox1.signal_toggled().connect([this] { Guard([this] { CheckBox1Toggled(); }); });
}

bool TForm1::FillKeyDown(const GdkEventKey* event) {
  const guint mods = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
  if (mods != (GDK_CONTROL_MASK | GDK_SHIFT_MASK) || PageControl1.get_current_page() != 2) {
    return false;
  }
  // The letter's place on the keyboard counts, so that Ctrl+Shift+L works in a Russian layout.
  guint latin = 0;
  gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(get_display()->gobj()),
                                      event->hardware_keycode, GdkModifierType(event->state), 0,
                                      &latin, nullptr, nullptr, nullptr);
  const bool l = event->keyval == GDK_KEY_l || event->keyval == GDK_KEY_L || latin == GDK_KEY_l ||
                 latin == GDK_KEY_L;
  if (!l) return false;
  BitBtn20.clicked();
  return true;
}

void TForm1::BitBtn20Click() { formFill_->Fill(true); }

void TForm1::CheckBox1Toggled() {
  const bool on = CheckBox1.get_active();
  try {
    fillSettings_.SetFillByItself(on);
  } catch (...) {
    // The box shows what is kept.
    checkBox1Toggled_.block();
    CheckBox1.set_active(fillSettings_.FillByItself());
    checkBox1Toggled_.unblock();
    throw;
  }
}

void TForm1::WalkNavigateAll() {
  walkSite_ = tarvik::FillScope::SiteOf(CBURL.get_entry_text());
  navigation_->NavigateAll();
}

void TForm1::FillPageLoaded(const std::string& uri) {
  // By itself only on the walk's site, and never the password.
  if (CheckBox1.get_active() && tarvik::FillScope::OnSite(walkSite_, uri)) formFill_->Fill(false);
}

void TForm1::FormFilled(int count) {
  const guint context = StatusBar1.get_context_id("formfill");
  StatusBar1.remove_all_messages(context);
  StatusBar1.push("Заполнено полей: " + std::to_string(count), context);
}

void TForm1::BuildCatalogueTools() {
  // "Список…" under "Добавить" and "Выход"; the remaining count under "Всего записей".
  BitBtn19.set_label("_Список…");
  BitBtn19.set_use_underline(true);
  BitBtn19.set_tooltip_text("Добавить сразу много адресов: вставить список или прочитать из файла");
  Place(Panel1, BitBtn19, 1, 189, 154, 25);
  Label5.set_xalign(0);
  Place(Panel1, Label5, 1, 247, 161, -1);

  // The find field above the grid, shown by Ctrl+F.
  EFindLabel.set_text_with_mnemonic("_Найти:");
  EFindLabel.set_mnemonic_widget(EFind);
  EFind.set_tooltip_text(
      "Адрес или заметки; Enter или F3 — следующая, Shift+F3 — предыдущая, "
      "Escape — закрыть");
  EFind.set_width_chars(30);
  EFind.get_accessible()->set_name("Поиск в каталоге");
  findBar.set_border_width(2);
  findBar.pack_start(EFindLabel, Gtk::PACK_SHRINK);
  findBar.pack_start(EFind, Gtk::PACK_SHRINK);
  findBar.pack_start(findStatus, Gtk::PACK_SHRINK);
  findBar.show_all_children();
  findBar.set_no_show_all(true);
}

void TForm1::ConnectCatalogueTools() {
  BitBtn19.signal_clicked().connect([this] { Guard([this] { BitBtn19Click(); }); });
  EFind.signal_changed().connect([this] { Guard([this] { EFindChange(); }); });
  // Counts change by the hundred in an import: the labels follow once the main loop is idle.
  // The idle slots are bound to the window, so they go with it.
  index_->signal_remaining_changed().connect([this] {
    if (remainingQueued_) return;
    remainingQueued_ = true;
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TForm1::ShowRemaining),
                                     Glib::PRIORITY_HIGH_IDLE);
  });
  ShowRemaining();
  // The load has made the grid by the time the main loop runs; the keys follow when it is idle.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TForm1::PrepareIndex), Glib::PRIORITY_LOW);
}

void TForm1::PrepareIndex() { index_->Prepare(); }

void TForm1::ShowRemaining() {
  remainingQueued_ = false;
  const std::string text = index_->RemainingText();
  Label5.set_text(text);
  Label6.set_text(text);
}

bool TForm1::ConfirmNewSite() {
  const std::string address = EURL.get_text();
  const auto record = index_->FindAddress(address);
  if (!record) return true;
  const std::string stored =
      tarvik::AnsiCodec::ToUtf8(catalogue_.Cell(tarvik::Catalogue::kUrl, *record));
  return tarvik::DuplicateQuestion::AddAgain(*this, *record, stored);
}

void TForm1::BitBtn19Click() {
  if (!listDialog_) {
    std::vector<std::string> types;
    for (const auto& row : CType.get_model()->children()) {
      Glib::ustring text;
      row.get_value(0, text);
      types.push_back(text);
    }
    listDialog_ = std::make_unique<tarvik::AddressListDialog>(
        *this, catalogue_, *index_, types, [this] { store_.SaveCatalogue(catalogue_); },
        [this](const std::string& message) { ShowFailure(message); });
  }
  if (auto* type = listDialog_->ListType.get_entry()) type->set_text(CType.get_entry_text());
  listDialog_->present();
  listDialog_->ListText.grab_focus();
}

bool TForm1::EFindKeyDown(GdkEventKey* event) {
  const guint mods = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
  if (PageControl1.get_current_page() != 0) return false;
  const guint key = event->keyval;
  // Ctrl+F whatever the keyboard layout: on a Russian one the key gives "а".
  const bool ctrlF =
      mods == GDK_CONTROL_MASK && (key == GDK_KEY_f || key == GDK_KEY_F ||
                                   key == GDK_KEY_Cyrillic_a || key == GDK_KEY_Cyrillic_A);
  if (ctrlF) {
    findBar.show();
    EFind.grab_focus();
    EFind.select_region(0, -1);
    return true;
  }
  if (key == GDK_KEY_F3 && (mods == 0 || mods == GDK_SHIFT_MASK)) {
    if (!findBar.get_visible()) {
      findBar.show();
      EFind.grab_focus();
    }
    Guard([&] { FindNext(mods == 0); });
    return true;
  }
  if (!EFind.has_focus()) return false;
  if (key == GDK_KEY_Escape && mods == 0) {
    findBar.hide();
    base.grab_focus();
    return true;
  }
  if (IsEnter(event) && (mods == 0 || mods == GDK_SHIFT_MASK)) {
    Guard([&] { FindNext(mods == 0); });
    return true;
  }
  return false;
}

namespace {

// The grid row under the view's cursor, or 0.
int CursorRow(Gtk::TreeView& view) {
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  view.get_cursor(path, column);
  return path.empty() ? 0 : path[0] + 1;
}

}  // namespace

// As the user types, the current record stays while it still matches.
void TForm1::EFindChange() { FindFrom(true, true); }

bool TForm1::FindNext(bool forward) { return FindFrom(forward, false); }

bool TForm1::FindFrom(bool forward, bool includeCurrent) {
  const tarvik::CatalogueSearch search(EFind.get_text().raw());
  const auto row = search.Next(catalogue_, CursorRow(base), forward, includeCurrent);
  if (row) {
    const auto path = tarvik::CatalogueView::PathOfRow(*row);
    base.set_cursor(path);
    base.scroll_to_row(path, 0.5);
  }
  findStatus.set_text(row || EFind.get_text().empty() ? "" : "Не найдено");
  return row.has_value();
}
