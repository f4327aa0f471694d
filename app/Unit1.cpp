#include "app/Unit1.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>

#include "app/AccountControls.h"
#include "app/AddressListDialog.h"
#include "app/CatalogueEditing.h"
#include "app/CatalogueExporter.h"
#include "app/DuplicateQuestion.h"
#include "app/FailureDisplay.h"
#include "app/FillControls.h"
#include "app/FormLayout.h"
#include "app/ProfileCloseQuestion.h"
#include "app/VariantControls.h"
#include "browser/AccessibleName.h"
#include "browser/AddressCompletion.h"
#include "browser/BrowserNavigation.h"
#include "browser/OwnPages.h"
#include "browser/Promotion.h"
#include "browser/PublisherSite.h"
#include "browser/SubmissionWalk.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueView.h"
#include "profile/QuickCopy.h"
#include "text/AnsiCodec.h"
#include "text/HandlerGuard.h"

using tarvik::ProfileField;

// The window takes the bounds it has always had (1024 x 722 of the form's pixels) where the screen
// holds them: not centred.
TForm1::TForm1(const std::string& dataDir)
    : project_(std::make_unique<tarvik::Project>(dataDir)), font_(*this, 1024, 722) {
  set_title("Tarvik");
  move(-4, -4);

  CppWebBrowser1 = std::make_unique<TCppWebBrowser>(project_->WebFolders());
  // The panels never see the cookies and storage of the sites where the user registers.
  CppWebBrowser2 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);
  CppWebBrowser3 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);

  BuildCataloguePage(*CppWebBrowser2);
  PageControl1.append_page(sheet1Scroll, "База адресов");
  PageControl1.append_page(sheet2Scroll, "Проект");
  PageControl1.append_page(sheet3Scroll, "Браузер");
  add(PageControl1);

  MakeParts();
  ConnectHandlers();
  BuildKeys();
  show_all_children();
  PageControl1.set_current_page(kCataloguePage);
  // The first paint waits for no size or style of the pages behind the first one.
  later_.Add([this] { Guard([this] { BuildLaterPages(); }); });
  viewBar.Attach(*baseView_, project_->Widths(), later_, *recording_);
  font_.signal_changed().connect(sigc::mem_fun(viewBar, &tarvik::GridViewBar::FollowTextSize));
  FormCreate();
  // After the load: a grid with an accessible announces every cell to it when it gets its rows.
  NameControls();
}

TForm1::~TForm1() {
  tarvik::OwnPages::SetStartPage(nullptr);
  timer1_.disconnect();
  comboBox1Changed_.disconnect();
}

void TForm1::MakeParts() {
  tarvik::Project& p = *project_;
  baseView_ = std::make_unique<tarvik::CatalogueView>(base, p.Base());
  ShowProfile(p.Texts());
  promotion_ = std::make_unique<tarvik::Promotion>(*CppWebBrowser2, *CppWebBrowser3);
  navigation_ = std::make_unique<tarvik::BrowserNavigation>(
      CBURL, TBBack, TBForward, *CppWebBrowser1, StatusBar1, *promotion_);
  fill_ = std::make_unique<tarvik::FillControls>(
      *this, *this, *CppWebBrowser1, p.Texts(), p.Settings(),
      [this](const std::string& message) { ShowFailure(message); });
  walk_ = std::make_unique<tarvik::SubmissionWalk>(p.Base(), [this](const std::string& address) {
    CBURL.get_entry()->set_text(address);
    fill_->WalkSiteOpened(address);
    if (accounts_) accounts_->WalkSiteOpened(Base().IdOf(walk_->Row()), address);
    if (variants_) variants_->WalkSiteOpened(Base().IdOf(walk_->Row()), address);
    navigation_->NavigateAll();
  });
  walk_->Follow(p.Edits());
  check_ = std::make_unique<tarvik::CheckControls>(*this, gridColumn, *baseView_, *walk_, p, keys_);
  editing_ = std::make_unique<tarvik::CatalogueEditing>(
      *this, gridColumn, *baseView_, p.Edits(), p.Index(),
      [this](const std::string& address) {
        PageControl1.set_current_page(kBrowserPage);
        CBURL.get_entry()->set_text(address);
        navigation_->NavigateAll();
      },
      [this](const std::string& message) { ShowFailure(message); });
  accounts_ = std::make_unique<tarvik::AccountControls>(
      *this, p, *this, *CppWebBrowser1, *fill_, *editing_, copier_,
      [this](const std::string& message) { ShowFailure(message); });
  variants_ = std::make_unique<tarvik::VariantControls>(
      *this, p.Texts(), *fill_, *CppWebBrowser1, p.Base(), p.DataDir(),
      [this](const std::string& message) { ShowFailure(message); });
  completion_ = std::make_unique<tarvik::AddressCompletion>(CBURL, navigation_->History());
  recording_ = std::make_unique<tarvik::WalkRecording>(
      p, *walk_, *navigation_, *CppWebBrowser1,
      [this](const std::string& message) { ShowFailure(message); });
  tarvik::OwnPages::SetStartPage([this] { return recording_->StartPageHtml(); });
  check_->FollowUnreachable(sigc::mem_fun(*recording_, &tarvik::WalkRecording::MarkUnreachable));
  traitControls_ = std::make_unique<tarvik::TraitControls>(
      check_->checkBar, check_->checkSkip, *baseView_, *walk_, *CppWebBrowser1, p,
      [this](const std::string& message) { ShowFailure(message); });
  // What the catalogue answered tells what it asks for (a return link, money, closed).
  recording_->signal_answer_read().connect(
      sigc::mem_fun(*traitControls_, &tarvik::TraitControls::Answered));
  liveStart_ = std::make_unique<tarvik::LiveStartPage>(*CppWebBrowser1, p.Base());
  check_->signal_finished().connect([this] { liveStart_->Changed(); });
  walk_->signal_answered().connect(
      [this](int, const std::string&, tarvik::WalkAnswer) { liveStart_->Changed(); });
}

void TForm1::SetForm2(TForm2& form2) {
  walk_->SetAsker([&form2](const tarvik::WalkQuestion& question) { return form2.Ask(question); });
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
  for (const auto& c : kQuickCopyButtons) {
    const ProfileField f = c.field;
    (this->*c.button).signal_clicked().connect([this, f] {
      Guard([this, f] { QuickCopyClick(f); });
    });
  }
  // The timer runs from the window's creation to the end of the run.
  timer1_ = Glib::signal_timeout().connect(
      [this] {
        Guard([this] { Timer1Timer(); });
        return true;
      },
      60000);
  ConnectBrowser();
  ConnectCatalogue();
}

void TForm1::ConnectBrowser() {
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
    if (!TCppWebBrowser::SandboxEnabled()) ShowSandboxNotice();
  });
  walk_->signal_changed().connect([this] { Edit2.set_text(walk_->CounterText()); });
  walk_->signal_notice().connect(
      [this](const std::string& message) { tarvik::FailureDisplay::Inform(this, message); });
}

void TForm1::ConnectCatalogue() {
  tarvik::Project& p = *project_;
  p.Base().signal_count_text_changed().connect(sigc::mem_fun(*this, &TForm1::ShowCountText));
  ShowCountText();
  p.Base().signal_row_count_changed().connect([this](int, int) { ShowEmptyHint(Base()); });
  ShowEmptyHint(p.Base());
  p.Store().signal_notice().connect(
      [this](const std::string& message) { tarvik::FailureDisplay::Inform(this, message); });
  FollowKeyring(p.Profile(), [this](const std::string& message) { ShowFailure(message); });

  BitBtn19.signal_clicked().connect([this] { Guard([this] { BitBtn19Click(); }); });
  exporter_ = std::make_unique<tarvik::CatalogueExporter>(
      *this, exportButton, baseView_->Model(),
      [this]() -> const tarvik::RowStates& { return recording_->States(); },
      [this](const std::string& m) { ShowFailure(m); });
  // As the user types, the current record stays while it still matches.
  EFind.signal_changed().connect(
      [this] { Guard([this] { FindInCatalogue(Base(), true, true); }); });
  // Counts change by the hundred in an import: the labels follow once the main loop is idle.
  // The idle slots are bound to the window, so they go with it.
  p.Index().signal_remaining_changed().connect([this] {
    if (remainingQueued_) return;
    remainingQueued_ = true;
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TForm1::ShowRemaining),
                                     Glib::PRIORITY_HIGH_IDLE);
  });
  ShowRemaining();
}

void TForm1::BuildLaterPages() {
  // The sandbox check runs meanwhile; the first navigation, which comes next, waits for it.
  TCppWebBrowser::StartEngineCheck();
  BuildProfilePage();
  variants_->PlaceOn(TabSheet2, {&PName, &PDescription, &PsmallDiscription});
  BuildBrowserPage(*CppWebBrowser1, *CppWebBrowser3);
  sheet2Scroll.show_all();
  sheet3Scroll.show_all();
}

void TForm1::BuildKeys() {
  using K = tarvik::WindowKeys;
  const auto on = [this](Page page) {
    return [this, page] { return PageControl1.get_current_page() == page; };
  };
  const auto inFind = [this] {
    return PageControl1.get_current_page() == kCataloguePage && EFind.has_focus();
  };
  editing_->AddKeys(keys_, on(kCataloguePage));
  keys_.Add({GDK_KEY_l, K::kCtrlShift, on(kBrowserPage), [this] {
               BitBtn20.clicked();
               return true;
             }});
  keys_.Add({GDK_KEY_f, K::kCtrl, on(kCataloguePage), [this] {
               ShowFindBar(true);
               return true;
             }});
  for (const guint mods : {K::kNone, K::kShift}) {
    keys_.Add({GDK_KEY_F3, mods, on(kCataloguePage), [this, mods] {
                 if (!findBar.get_visible()) ShowFindBar(false);
                 Guard([&] { FindNext(mods == K::kNone); });
                 return true;
               }});
    keys_.Add({GDK_KEY_Return, mods, inFind, [this, mods] {
                 Guard([&] { FindNext(mods == K::kNone); });
                 return true;
               }});
  }
  keys_.Add({GDK_KEY_Escape, K::kNone, inFind, [this] {
               HideFindBar();
               return true;
             }});
  for (const guint mods : {K::kCtrl, K::kCtrlShift}) {
    keys_.Add({GDK_KEY_Tab, mods, nullptr, [this, mods] {
                 const int pages = PageControl1.get_n_pages();
                 const int step = mods == K::kCtrlShift ? pages - 1 : 1;
                 PageControl1.set_current_page((PageControl1.get_current_page() + step) % pages);
                 return true;
               }});
  }
  // The panel's buttons from the top; they work anywhere in the window, web views included.
  for (const auto& c : kQuickCopyButtons) {
    if (c.shortcutDigit == 0) continue;
    Gtk::Button* button = &(this->*c.button);
    keys_.Add({static_cast<guint>(GDK_KEY_0 + c.shortcutDigit), K::kCtrl, nullptr, [button] {
                 button->clicked();
                 return true;
               }});
  }
  keys_.Add({GDK_KEY_Return, K::kNone, nullptr, [this] { return PressDefaultButton(); }});
}

bool TForm1::FormKeyDown(GdkEventKey* event) { return keys_.Handle(event); }

bool TForm1::PressDefaultButton() {
  Gtk::Widget* focus = get_focus();
  // A focused button takes Enter itself; the address box navigates; a web page gets its key.
  if (focus && (dynamic_cast<Gtk::Button*>(focus) || tarvik::FormLayout::IsInside(focus, CBURL) ||
                tarvik::FormLayout::IsInside(focus, *CppWebBrowser1) ||
                tarvik::FormLayout::IsInside(focus, *CppWebBrowser2) ||
                tarvik::FormLayout::IsInside(focus, *CppWebBrowser3))) {
    return false;
  }
  Gtk::Button* const defaults[] = {&BitBtn1, &BitBtn2, &BitBtn7};
  const int page = PageControl1.get_current_page();
  if (page < 0 || page > kBrowserPage) return false;
  defaults[page]->clicked();
  return true;
}

void TForm1::FormCreate() {
  // A failure at one position is shown and skips the later ones; the window still opens.
  const bool loaded = Guard([this] {
    promotion_->FillPromoPages();
    project_->LoadCatalogue();
    project_->LoadProfile();
  });
  // The web engine starts with the first navigation, once the catalogue is there to see and use.
  if (loaded) later_.Add([this] { Guard([this] { FirstNavigation(); }); });
  // The keys of what was loaded follow, so that the first Add does not wait for them.
  later_.Add([this] { project_->Index().Prepare(); });
}

void TForm1::FirstNavigation() {
  CBURL.get_entry()->set_text(tarvik::PublisherSite::StartPage());
  navigation_->NavigateAll();
}

bool TForm1::FormClose() {
  return check_->EndForClose() && Guard([this] { project_->CloseTimeWork(); });
}

bool TForm1::on_delete_event(GdkEventAny*) {
  const auto save = [this] { return Guard([this] { BitBtn2Click(); }); };
  if (!tarvik::ProfileCloseQuestion::MayClose(*this, project_->Texts(), save)) return true;
  if (!FormClose()) return true;  // the close-time work failed: the window stays open
  closed_ = true;
  hide();
  if (Gtk::Main::level() > 0) Gtk::Main::quit();
  return true;
}

void TForm1::BitBtn4Click() { close(); }

void TForm1::BitBtn1Click() {
  tarvik::CatalogueEntry::CheckAddress(EURL.get_text(), "Адрес");
  if (!tarvik::DuplicateQuestion::MayStore(*this, project_->Index(), Base(), EURL.get_text()))
    return;
  tarvik::CatalogueEntry::Add(Base(), EURL.get_text(), CType.get_entry_text(), Zamet.get_text());
  EURL.set_text("http://www.");
  Zamet.set_text("");
  CType.set_active(0);
  project_->Store().SaveCatalogue(Base());
}

void TForm1::BitBtn2Click() {
  SaveProfileAndSay([this] { project_->SaveProfile(); });
  StatusBar1.push("Профиль сохранён");
}

void TForm1::BitBtn3Click() { walk_->Next(recording_->Reached()); }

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
  SayInStatusBar("copy", copier_.Copy(Field(field), field));
}

void TForm1::Timer1Timer() { promotion_->Timer1Timer(); }

void TForm1::BitBtn19Click() {
  if (!listDialog_) {
    std::vector<std::string> types;
    for (const auto& row : CType.get_model()->children()) {
      Glib::ustring text;
      row.get_value(0, text);
      types.push_back(text);
    }
    listDialog_ = std::make_unique<tarvik::AddressListDialog>(
        *this, Base(), project_->Index(), types, project_->Store(),
        [this](const std::string& message) { ShowFailure(message); });
  }
  if (auto* type = listDialog_->ListType.get_entry()) type->set_text(CType.get_entry_text());
  listDialog_->present();
  listDialog_->ListText.grab_focus();
}

bool TForm1::FindNext(bool forward) { return FindInCatalogue(Base(), forward, false); }

void TForm1::ShowRemaining() {
  remainingQueued_ = false;
  const std::string text = project_->Index().RemainingText();
  Label5.set_text(text);
  Label6.set_text(text);
}

void TForm1::ShowCountText() {
  // The memo holds the count file's whole text, as read.
  Memo1.get_buffer()->set_text(tarvik::AnsiCodec::ToUtf8(Base().CountText()));
}

void TForm1::NameControls() {
  tarvik::AccessibleName::Set(PageControl1, "Страницы");
  NameCatalogueControls();
  NameProfileControls();
  NameBrowserControls();
  CppWebBrowser1->SetAccessibleName("Веб-страница");
  CppWebBrowser2->SetAccessibleName("Советы");
  CppWebBrowser3->SetAccessibleName("Советы");
}

template <typename Work>
bool TForm1::Guard(Work&& work) {
  return tarvik::HandlerGuard::Run([this](const std::string& message) { ShowFailure(message); },
                                   std::forward<Work>(work));
}

void TForm1::ShowFailure(const std::string& message) {
  tarvik::FailureDisplay::Show(this, message);
}
