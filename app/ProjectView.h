#pragma once

#include <gtkmm/box.h>
#include <gtkmm/notebook.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>
#include <sigc++/trackable.h>

#include <memory>
#include <string>

#include "app/BrowserPage.h"
#include "app/CataloguePage.h"
#include "app/LaterSteps.h"
#include "app/ProfilePage.h"
#include "app/Project.h"
#include "app/WindowKeys.h"
#include "browser/TCppWebBrowser.h"
#include "profile/ClipboardCopier.h"
#include "profile/ProfileField.h"

class TForm2;

namespace tarvik {

class AccountControls;
class AddressCompletion;
class AddressListDialog;
class BrowserNavigation;
class CatalogueEditing;
class CatalogueExporter;
class CatalogueView;
class CheckControls;
class FillControls;
class LiveStartPage;
class ProgramSettings;
class SiteTextControls;
class VariantControls;
class Promotion;
class SubmissionWalk;
class TraitControls;
class WalkRecording;
class WindowFont;

namespace test {
struct PageAccess;
}

// One data folder on screen: its Project and the three pages that show it (catalogue, profile,
// browser), with everything that works on them: the walk, the check, form filling, the edits and
// their undo, the web views with that folder's website data, and the start page that tells of
// it. The window holds one; another folder is another view, and nothing of this one goes over.
// Every handler runs inside Guard(), so that no failure crosses the main loop unshown.
class ProjectView : public sigc::trackable {
 public:
  // The pages in the order of their tabs.
  enum Page { kCataloguePage = 0, kProfilePage = 1, kBrowserPage = 2 };

  // The view fills `owner`, the window it stands in (the parent of its dialogs), until it goes;
  // `font` is the window's font, which the grid's bar follows.
  // With `place`, the view fills that box of the window instead (below the window's own bar).
  ProjectView(Gtk::Window& owner, const std::string& dataDir, WindowFont& font,
              const ProgramSettings& settings, Gtk::Box* place = nullptr);
  ~ProjectView();
  ProjectView(const ProjectView&) = delete;
  ProjectView& operator=(const ProjectView&) = delete;

  // The walk asks `form2` about each site.
  void SetForm2(TForm2& form2);
  // The window's key preview: true when the key was the view's.
  bool KeyDown(GdkEventKey* event) { return keys_.Handle(event); }

  // Handlers, named after their control and event.
  void FirstNavigation();  // the last start-up position, once the window is on screen
  void BitBtn1Click();     // Add
  void BitBtn2Click();     // Save the profile
  void BitBtn3Click();     // Next
  void ComboBox1Change();
  void QuickCopyClick(ProfileField field);
  void Timer1Timer();
  void BitBtn19Click();  // "Список…"
  // The find field on the catalogue page: the next (or previous) record whose address or notes
  // hold its text. False when there is none.
  bool FindNext(bool forward);

  // Whether the project may be put away: the profile saved or given up as the user answers
  // (false: the user stays with it), then the check stopped and the close-time work done.
  bool MayClose();
  // The check stopped and the close-time work done; false when that failed (shown).
  bool CloseTimeWork();

  tarvik::Project& Project() { return *project_; }
  Catalogue& Base() { return project_->Base(); }
  ProfileStore& Profile() { return project_->Profile(); }
  CheckControls& Check() { return *check_; }
  TraitControls& Traits() { return *traitControls_; }
  LiveStartPage& LiveStart() { return *liveStart_; }
  BrowserNavigation& Navigation() { return *navigation_; }
  Promotion& Promo() { return *promotion_; }
  CatalogueEditing& Editing() { return *editing_; }
  SubmissionWalk& Walk() { return *walk_; }
  // The list dialog once "Список…" has opened it.
  AddressListDialog* ListDialog() { return listDialog_.get(); }
  CatalogueExporter& Exporter() { return *exporter_; }
  AccountControls& Accounts() { return *accounts_; }
  CataloguePage& CatalogueTab() { return catalogue_; }
  ProfilePage& ProfileTab() { return profile_; }
  BrowserPage& BrowserTab() { return browser_; }
  // Which page is in front.
  int CurrentPage() const { return PageControl1.get_current_page(); }
  void ShowPage(Page page) { PageControl1.set_current_page(page); }

 private:
  friend struct test::PageAccess;

  void FormCreate();
  void MakeParts();
  void ConnectHandlers();
  void ConnectBrowser();
  void ConnectCatalogue();
  void BuildLaterPages();  // the profile and browser pages, once the window is on screen
  void BuildKeys();
  bool PressDefaultButton();
  void NameControls();
  void ShowRemaining();
  void ShowCountText();
  void CopyToClipboard(ProfileField field);
  // Runs a handler's work; a failure is shown, and the result says whether there was none.
  template <typename Work>
  bool Guard(Work&& work);
  void ShowFailure(const std::string& message);

  Gtk::Window& owner_;
  const ProgramSettings& settings_;  // the program's: it outlives every view
  Gtk::Box* place_ = nullptr;
  // The pages outlive what is made after them and works on their controls.
  CataloguePage catalogue_;
  ProfilePage profile_;
  BrowserPage browser_;
  Gtk::Notebook PageControl1;
  // The three web views are made before the pages that hold them; the promotional two stand in
  // their panels.
  std::unique_ptr<TCppWebBrowser> CppWebBrowser1, CppWebBrowser2, CppWebBrowser3;
  std::unique_ptr<tarvik::Project> project_;
  std::unique_ptr<CatalogueView> baseView_;
  std::unique_ptr<CatalogueEditing> editing_;
  std::unique_ptr<AddressListDialog> listDialog_;
  std::unique_ptr<CatalogueExporter> exporter_;
  std::unique_ptr<Promotion> promotion_;
  std::unique_ptr<BrowserNavigation> navigation_;
  std::unique_ptr<SubmissionWalk> walk_;
  std::unique_ptr<AddressCompletion> completion_;
  std::unique_ptr<WalkRecording> recording_;
  std::unique_ptr<FillControls> fill_;
  std::unique_ptr<CheckControls> check_;
  std::unique_ptr<TraitControls> traitControls_;
  std::unique_ptr<LiveStartPage> liveStart_;
  std::unique_ptr<AccountControls> accounts_;
  std::unique_ptr<SiteTextControls> siteTexts_;
  std::unique_ptr<VariantControls> variants_;
  WindowKeys keys_;
  ClipboardCopier copier_;  // a password copied is gone when the view is
  sigc::connection comboBox1Changed_, fontChanged_;
  bool remainingQueued_ = false;
  bool sandboxNoticeGiven_ = false;
  LaterSteps later_{owner_};
};

}  // namespace tarvik
