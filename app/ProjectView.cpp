/*
 * Builds the window's three pages for one Project and owns every part that acts on them. The
 * constructor makes the project and three web views and appends the catalogue, profile and browser
 * pages. It then makes the controllers (MakeParts), connects the signals (ConnectHandlers),
 * registers the shortcuts (BuildKeys) and loads the data (FormCreate). The profile and browser
 * pages are built afterwards through later_. Each handler the user triggers runs inside Guard,
 * which shows a thrown failure on the owner window. The destructor takes the page control back out
 * of its place and disconnects from the font.
 */
#include "app/ProjectView.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <utility>
#include <vector>

#include "app/AccountControls.h"
#include "app/AddressListDialog.h"
#include "app/CatalogueEditing.h"
#include "app/CatalogueExporter.h"
#include "app/CheckControls.h"
#include "app/DuplicateQuestion.h"
#include "app/FailureDisplay.h"
#include "app/FillControls.h"
#include "app/FormLayout.h"
#include "app/LiveStartPage.h"
#include "app/ProfileCloseQuestion.h"
#include "app/SiteTextControls.h"
#include "app/TraitControls.h"
#include "app/VariantControls.h"
#include "app/WalkRecording.h"
#include "app/WindowFont.h"
#include "browser/AccessibleName.h"
#include "browser/AddressCompletion.h"
#include "browser/BrowserNavigation.h"
#include "browser/Promotion.h"
#include "browser/PublisherSite.h"
#include "browser/SubmissionWalk.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/GridWidths.h"
#include "profile/QuickCopy.h"
#include "text/AnsiCodec.h"
#include "text/HandlerGuard.h"
#include "text/ProgramSettings.h"

namespace tarvik {

ProjectView::ProjectView(Gtk::Window& owner, const std::string& dataDir, WindowFont& font,
                         const ProgramSettings& settings, Gtk::Box* place)
    : owner_(owner),
      settings_(settings),
      place_(place),
      project_(std::make_unique<tarvik::Project>(dataDir)) {
  // The main browser keeps site data in the project's WebFolders, so each project has its own
  // cookies.
  CppWebBrowser1 = std::make_unique<TCppWebBrowser>(project_->WebFolders());
  // The panels never see the cookies and storage of the sites where the user registers.
  CppWebBrowser2 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);
  CppWebBrowser3 = std::make_unique<TCppWebBrowser>(TCppWebBrowser::WebsiteData::Ephemeral);

  // Only the first page is built now; it needs the panel's web view.
  catalogue_.BuildCataloguePage(*CppWebBrowser2);
  PageControl1.append_page(catalogue_.Tab(), "База адресов");
  PageControl1.append_page(profile_.Tab(), "Проект");
  PageControl1.append_page(browser_.Tab(), "Браузер");
  // In the window before anything is measured: the pages take their style and scale from it.
  if (place_) {
    place_->pack_start(PageControl1, Gtk::PACK_EXPAND_WIDGET);
  } else {
    owner_.add(PageControl1);
  }

  // MakeParts must come before ConnectHandlers and BuildKeys, which use navigation_, walk_,
  // editing_ and the other parts made there.
  MakeParts();
  ConnectHandlers();
  BuildKeys();
  PageControl1.show_all();
  PageControl1.set_current_page(kCataloguePage);
  // The first paint waits for no size or style of the pages behind the first one.
  later_.Add([this] { Guard([this] { BuildLaterPages(); }); });
  // Attach uses baseView_ and recording_, both made in MakeParts.
  catalogue_.ViewBar().Attach(*baseView_, GridWidths(settings_), later_, *recording_);
  fontChanged_ = font.signal_changed().connect(
      sigc::mem_fun(catalogue_.ViewBar(), &GridViewBar::FollowTextSize));
  // The load runs after ConnectCatalogue, so count changes and store notices raised while loading
  // reach the labels and the window.
  FormCreate();
  // After the load: a grid with an accessible announces every cell to it when it gets its rows.
  NameControls();
}

ProjectView::~ProjectView() {
  if (place_) {
    // PageControl1 is handed back to the box it was packed into, or removed as the window's single
    // child.
    place_->remove(PageControl1);
  } else {
    owner_.remove();
  }
  fontChanged_.disconnect();
  comboBox1Changed_.disconnect();
  // The web view may serve one more request while it goes: none reaches what is gone by then.
  CppWebBrowser1->SetStartPage(nullptr);
}

void ProjectView::MakeParts() {
  tarvik::Project& p = *project_;
  // The failure callback shared by the parts shows messages on the owner window.
  const auto failure = [this](const std::string& message) { ShowFailure(message); };
  baseView_ = std::make_unique<CatalogueView>(catalogue_.Grid(), p.Base());
  profile_.ShowProfile(p.Texts());
  promotion_ = std::make_unique<Promotion>(*CppWebBrowser2, *CppWebBrowser3);
  navigation_ = std::make_unique<BrowserNavigation>(browser_.AddressBox(), browser_.BackButton(),
                                                    browser_.ForwardButton(), *CppWebBrowser1,
                                                    browser_.StatusBar(), *promotion_);
  fill_ = std::make_unique<FillControls>(owner_, browser_, *CppWebBrowser1, p.Texts(), settings_,
                                         failure);
  // accounts_ and variants_ are made later in this function, so the callback checks them before
  // use.
  walk_ = std::make_unique<SubmissionWalk>(p.Base(), [this](const std::string& address) {
    browser_.SetAddress(address);
    fill_->WalkSiteOpened(address);
    // The walk's current grid row is turned into the record's id for the accounts and variants.
    if (accounts_) accounts_->WalkSiteOpened(Base().IdOf(walk_->Row()), address);
    if (variants_) variants_->WalkSiteOpened(Base().IdOf(walk_->Row()), address);
    navigation_->NavigateAll();
  });
  walk_->Follow(p.Edits());
  // keys_ is shared with the check controls, which add their own shortcuts to it.
  check_ = std::make_unique<CheckControls>(owner_, catalogue_.GridColumn(), *baseView_, *walk_, p,
                                           settings_, keys_);
  editing_ = std::make_unique<CatalogueEditing>(
      owner_, catalogue_.GridColumn(), *baseView_, p.Edits(), p.Index(),
      [this](const std::string& address) {
        PageControl1.set_current_page(kBrowserPage);
        browser_.SetAddress(address);
        navigation_->NavigateAll();
      },
      failure);
  accounts_ = std::make_unique<AccountControls>(owner_, p, browser_, *CppWebBrowser1, *fill_,
                                                *editing_, copier_, failure);
  variants_ = std::make_unique<VariantControls>(owner_, p.Texts(), *fill_, *CppWebBrowser1,
                                                p.Base(), p.DataDir(), failure);
  siteTexts_ = std::make_unique<SiteTextControls>(owner_, profile_, profile_.SiteTextsButton());
  completion_ = std::make_unique<AddressCompletion>(browser_.AddressBox(), navigation_->History());
  recording_ = std::make_unique<WalkRecording>(p, *walk_, *navigation_, *CppWebBrowser1, failure);
  // The main browser's start page is whatever HTML the recording gives at that moment; the
  // destructor clears this callback.
  CppWebBrowser1->SetStartPage([this] { return recording_->StartPageHtml(); });
  check_->FollowUnreachable(sigc::mem_fun(*recording_, &WalkRecording::MarkUnreachable));
  traitControls_ = std::make_unique<TraitControls>(check_->checkBar, check_->checkSkip, *baseView_,
                                                   *walk_, *CppWebBrowser1, p, settings_, failure);
  // What the catalogue answered tells what it asks for (a return link, money, closed).
  recording_->signal_answer_read().connect(
      sigc::mem_fun(*traitControls_, &TraitControls::Answered));
  liveStart_ = std::make_unique<LiveStartPage>(*CppWebBrowser1, p.Base());
  // The live start page is refreshed when a check ends and when the walk records an answer.
  check_->signal_finished().connect([this] { liveStart_->Changed(); });
  walk_->signal_answered().connect(
      [this](int, const std::string&, WalkAnswer) { liveStart_->Changed(); });
}

void ProjectView::SetForm2(TForm2& form2) {
  // form2 is captured by reference, so it must outlive the walk's use of the asker.
  walk_->SetAsker([&form2](const WalkQuestion& question) { return form2.Ask(question); });
}

void ProjectView::ConnectHandlers() {
  catalogue_.signal_add().connect([this] { Guard([this] { BitBtn1Click(); }); });
  profile_.signal_save().connect([this] { Guard([this] { BitBtn2Click(); }); });
  browser_.signal_next().connect([this] { Guard([this] { BitBtn3Click(); }); });
  // Every "Выход" closes the window, as its close button does.
  const auto close = [this] { owner_.close(); };
  catalogue_.signal_exit().connect(close);
  profile_.signal_exit().connect(close);
  browser_.signal_exit().connect(close);
  // The connection is kept so QuickCopyClick can block it.
  comboBox1Changed_ =
      browser_.signal_selector_changed().connect([this] { Guard([this] { ComboBox1Change(); }); });
  for (const auto& c : BrowserPage::kQuickCopyButtons) {
    // Each button's lambda captures its own field by value.
    const ProfileField f = c.field;
    browser_.QuickCopyButtonOf(f).signal_clicked().connect(
        [this, f] { Guard([this, f] { QuickCopyClick(f); }); });
  }
  ConnectBrowser();
  ConnectCatalogue();
}

void ProjectView::ConnectBrowser() {
  browser_.AddressBox().get_entry()->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // false lets GTK go on handling the key, including when the handler throws inside Guard.
        bool handled = false;
        Guard([&] { handled = navigation_->CBURLKeyDown(event); });
        return handled;
      },
      false);
  browser_.BackButton().signal_clicked().connect(
      [this] { Guard([this] { navigation_->TBBackClick(); }); });
  browser_.ForwardButton().signal_clicked().connect(
      [this] { Guard([this] { navigation_->TBForwardClick(); }); });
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
  // A second handler on the same signal: the sandbox notice is checked only on the first
  // navigation, since the flag is set before the check.
  CppWebBrowser1->OnBeforeNavigate2().connect([this](const Glib::ustring&) {
    if (sandboxNoticeGiven_) return;
    sandboxNoticeGiven_ = true;
    if (!TCppWebBrowser::SandboxEnabled()) browser_.ShowSandboxNotice();
  });
  // The browser page's counter follows each change of the walk.
  walk_->signal_changed().connect([this] { browser_.ShowCounter(walk_->CounterText()); });
  walk_->signal_notice().connect(
      [this](const std::string& message) { FailureDisplay::Inform(&owner_, message); });
}

void ProjectView::ConnectCatalogue() {
  tarvik::Project& p = *project_;
  p.Base().signal_count_text_changed().connect(sigc::mem_fun(*this, &ProjectView::ShowCountText));
  // Called once now because the signal reports later changes only.
  ShowCountText();
  p.Base().signal_row_count_changed().connect(
      [this](int, int) { catalogue_.ShowEmptyHint(Base()); });
  // The hint is shown once now, then again at each row count change.
  catalogue_.ShowEmptyHint(p.Base());
  p.Store().signal_notice().connect(
      [this](const std::string& message) { FailureDisplay::Inform(&owner_, message); });
  profile_.FollowKeyring(p.Profile(), [this](const std::string& message) { ShowFailure(message); });

  catalogue_.signal_list().connect([this] { Guard([this] { BitBtn19Click(); }); });
  exporter_ = std::make_unique<CatalogueExporter>(
      owner_, catalogue_.ExportButton(), baseView_->Model(),
      [this]() -> const RowStates& { return recording_->States(); },
      [this](const std::string& m) { ShowFailure(m); });
  // As the user types, the current record stays while it still matches.
  catalogue_.signal_find_changed().connect(
      [this] { Guard([this] { catalogue_.FindInCatalogue(Base(), true, true); }); });
  // Counts change by the hundred in an import: the labels follow once the main loop is idle.
  // The idle slots are bound to the view, so they go with it.
  p.Index().signal_remaining_changed().connect([this] {
    // A hundred changes before the loop idles queue a single ShowRemaining, which clears the flag
    // so the next change queues again.
    if (remainingQueued_) return;
    remainingQueued_ = true;
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ProjectView::ShowRemaining),
                                     Glib::PRIORITY_HIGH_IDLE);
  });
  // The labels are filled once at start, before any change comes.
  ShowRemaining();
}

void ProjectView::BuildLaterPages() {
  // The sandbox check runs meanwhile; the first navigation, which comes next, waits for it.
  TCppWebBrowser::StartEngineCheck();
  profile_.BuildProfilePage();
  // The variant controls are placed on the profile sheet next to the name, description and short
  // description fields, which exist only once the page is built.
  variants_->PlaceOn(profile_.Sheet(), {&profile_.Field(ProfileField::PName),
                                        &profile_.Field(ProfileField::PDescription),
                                        &profile_.Field(ProfileField::PsmallDiscription)});
  browser_.BuildBrowserPage(*CppWebBrowser1, *CppWebBrowser3);
  // These pages were built after PageControl1.show_all(), so their new widgets are shown here.
  profile_.Tab().show_all();
  browser_.Tab().show_all();
}

void ProjectView::BuildKeys() {
  using K = WindowKeys;
  // on(page) gives a condition that holds only while that page is current.
  const auto on = [this](Page page) {
    return [this, page] { return PageControl1.get_current_page() == page; };
  };
  const auto inFind = [this] {
    return PageControl1.get_current_page() == kCataloguePage && catalogue_.FindHasFocus();
  };
  editing_->AddKeys(keys_, on(kCataloguePage));
  keys_.Add({GDK_KEY_l, K::kCtrlShift, on(kBrowserPage), [this] {
               browser_.PressFill();
               return true;
             }});
  keys_.Add({GDK_KEY_f, K::kCtrl, on(kCataloguePage), [this] {
               catalogue_.ShowFindBar(true);
               return true;
             }});
  // F3 searches forward and Shift+F3 backward; the find bar opens without focus if it is hidden.
  for (const guint mods : {K::kNone, K::kShift}) {
    keys_.Add({GDK_KEY_F3, mods, on(kCataloguePage), [this, mods] {
                 if (!catalogue_.FindBarShown()) catalogue_.ShowFindBar(false);
                 Guard([&] { FindNext(mods == K::kNone); });
                 return true;
               }});
    // Return in the find box repeats the search in the same directions.
    keys_.Add({GDK_KEY_Return, mods, inFind, [this, mods] {
                 Guard([&] { FindNext(mods == K::kNone); });
                 return true;
               }});
  }
  keys_.Add({GDK_KEY_Escape, K::kNone, inFind, [this] {
               catalogue_.HideFindBar();
               return true;
             }});
  for (const guint mods : {K::kCtrl, K::kCtrlShift}) {
    // A null condition makes the key work on any page.
    keys_.Add({GDK_KEY_Tab, mods, nullptr, [this, mods] {
                 const int pages = PageControl1.get_n_pages();
                 // With three pages, Ctrl+Shift+Tab steps by 2: from page 0, (0+2)%3 is 2, one
                 // page back.
                 const int step = mods == K::kCtrlShift ? pages - 1 : 1;
                 PageControl1.set_current_page((PageControl1.get_current_page() + step) % pages);
                 return true;
               }});
  }
  // The panel's buttons from the top; they work anywhere in the window, web views included.
  for (const auto& c : BrowserPage::kQuickCopyButtons) {
    // Digit 0 marks a button with no shortcut.
    if (c.shortcutDigit == 0) continue;
    Gtk::Button* button = &browser_.QuickCopyButtonOf(c.field);
    // A digit of 1 gives Ctrl+1; clicking the button runs its own guarded handler.
    keys_.Add({static_cast<guint>(GDK_KEY_0 + c.shortcutDigit), K::kCtrl, nullptr, [button] {
                 button->clicked();
                 return true;
               }});
  }
  // Return presses the current page's default button; a false from PressDefaultButton lets the key
  // go on.
  keys_.Add({GDK_KEY_Return, K::kNone, nullptr, [this] { return PressDefaultButton(); }});
}

bool ProjectView::PressDefaultButton() {
  Gtk::Widget* focus = owner_.get_focus();
  // A focused button takes Enter itself; the address box navigates; a web page gets its key.
  if (focus && (dynamic_cast<Gtk::Button*>(focus) || browser_.HoldsAddressBox(focus) ||
                FormLayout::IsInside(focus, *CppWebBrowser1) ||
                FormLayout::IsInside(focus, *CppWebBrowser2) ||
                FormLayout::IsInside(focus, *CppWebBrowser3))) {
    return false;
  }
  switch (PageControl1.get_current_page()) {
    case kCataloguePage:
      catalogue_.PressAdd();
      return true;
    case kProfilePage:
      profile_.PressSave();
      return true;
    case kBrowserPage:
      // The browser page's default is the first quick-copy button.
      browser_.QuickCopyButtonOf(BrowserPage::kQuickCopyButtons.front().field).clicked();
      return true;
    default:
      // Any other page leaves Enter unhandled.
      return false;
  }
}

void ProjectView::FormCreate() {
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

void ProjectView::FirstNavigation() {
  browser_.SetAddress(PublisherSite::StartPage());
  navigation_->NavigateAll();
}

bool ProjectView::MayClose() {
  // The save runs inside Guard, so a failed save is shown and reported as false to the close
  // question.
  const auto save = [this] { return Guard([this] { BitBtn2Click(); }); };
  // The close-time work runs only when the profile question allows closing.
  return ProfileCloseQuestion::MayClose(owner_, project_->Texts(), save) && CloseTimeWork();
}

bool ProjectView::CloseTimeWork() {
  // When EndForClose returns false, the catalogue files are not written and the window stays open.
  return check_->EndForClose() && Guard([this] { project_->CloseTimeWork(); });
}

void ProjectView::BitBtn1Click() {
  const std::string address = catalogue_.NewAddress();
  CatalogueEntry::CheckAddress(address, "Адрес");
  // A declined duplicate returns before the record is cleared, so the typed address stays in the
  // fields.
  if (!DuplicateQuestion::MayStore(owner_, project_->Index(), Base(), address)) return;
  CatalogueEntry::Add(Base(), address, catalogue_.NewType(), catalogue_.NewNotes());
  catalogue_.ClearNewRecord();
  // The catalogue is written after each added record.
  project_->Store().SaveCatalogue(Base());
}

void ProjectView::BitBtn2Click() {
  profile_.SaveProfileAndSay([this] { project_->SaveProfile(); });
  // If saving throws, Guard shows the failure and this status message is not pushed.
  browser_.StatusBar().push("Профиль сохранён");
}

void ProjectView::BitBtn3Click() { walk_->Next(recording_->Reached()); }

void ProjectView::ComboBox1Change() {
  const int item = browser_.SelectorItem();
  // Indexes outside the selector's items, such as -1 for no selection, copy nothing.
  if (item < 0 || item >= static_cast<int>(kSelectorItemCount)) return;
  CopyToClipboard(FieldForSelectorItem(item));
}

void ProjectView::QuickCopyClick(ProfileField field) {
  // The selector shows the button's item; its change handler must not copy a second time.
  comboBox1Changed_.block();
  browser_.ShowSelectorItem(SelectorItemForField(field));
  comboBox1Changed_.unblock();
  CopyToClipboard(field);
}

void ProjectView::CopyToClipboard(ProfileField field) {
  // The copier's result text goes to the status bar under the "copy" context.
  browser_.SayInStatusBar("copy", copier_.Copy(profile_.Field(field), field));
}

void ProjectView::Timer1Timer() { promotion_->Timer1Timer(); }

void ProjectView::BitBtn19Click() {
  // The dialog is made on the first use and then kept and presented again.
  if (!listDialog_) {
    listDialog_ = std::make_unique<AddressListDialog>(
        owner_, Base(), project_->Index(), catalogue_.Types(), project_->Store(),
        [this](const std::string& message) { ShowFailure(message); });
  }
  // The list's type box starts with the type typed for the new record.
  if (auto* type = listDialog_->ListType.get_entry()) type->set_text(catalogue_.NewType());
  listDialog_->present();
  listDialog_->ListText.grab_focus();
}

bool ProjectView::FindNext(bool forward) {
  // The third argument is false here, unlike the find box's typing handler, so the search moves on
  // from the current record.
  return catalogue_.FindInCatalogue(Base(), forward, false);
}

void ProjectView::ShowRemaining() {
  // Cleared first, so a change raised while showing queues another update.
  remainingQueued_ = false;
  const std::string text = project_->Index().RemainingText();
  catalogue_.ShowRemaining(text);
  browser_.ShowRemaining(text);
}

void ProjectView::ShowCountText() {
  // The memo holds the count file's whole text, as read.
  catalogue_.ShowCount(AnsiCodec::ToUtf8(Base().CountText()));
}

void ProjectView::NameControls() {
  // Accessible names are set after FormCreate, so the grid's rows from the load are not announced
  // one by one.
  AccessibleName::Set(PageControl1, "Страницы");
  catalogue_.NameCatalogueControls();
  profile_.NameProfileControls();
  browser_.NameBrowserControls();
  CppWebBrowser1->SetAccessibleName("Веб-страница");
  CppWebBrowser2->SetAccessibleName("Советы");
  CppWebBrowser3->SetAccessibleName("Советы");
}

template <typename Work>
bool ProjectView::Guard(Work&& work) {
  // Returns whether the work finished without throwing; a thrown failure is shown on the owner
  // window.
  return HandlerGuard::Run([this](const std::string& message) { ShowFailure(message); },
                           std::forward<Work>(work));
}

void ProjectView::ShowFailure(const std::string& message) {
  FailureDisplay::Show(&owner_, message);
}

}  // namespace tarvik
