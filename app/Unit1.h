#pragma once

#include <gtkmm/notebook.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/BrowserPage.h"
#include "app/CataloguePage.h"
#include "app/CheckControls.h"
#include "app/LaterSteps.h"
#include "app/LiveStartPage.h"
#include "app/ProfilePage.h"
#include "app/Project.h"
#include "app/TraitControls.h"
#include "app/WalkRecording.h"
#include "app/WindowFont.h"
#include "app/WindowKeys.h"
#include "browser/TCppWebBrowser.h"
#include "profile/ClipboardCopier.h"
#include "profile/ProfileField.h"

class TForm2;
namespace tarvik {
class AccountControls;
class AddressCompletion;
class AddressListDialog;
class CatalogueExporter;
class BrowserNavigation;
class CatalogueEditing;
class CatalogueView;
class FillControls;
class Promotion;
class SubmissionWalk;
class VariantControls;
}  // namespace tarvik

// The main window, made of its three pages, whose controls it has under the form's names. It
// owns the project it shows and the parts that work on it, runs the start-up positions, and
// connects each control to the part that does the work; every handler runs inside Guard(), so
// that no failure crosses the main loop unshown.
class TForm1 : public Gtk::Window,
               public tarvik::CataloguePage,
               public tarvik::ProfilePage,
               public tarvik::BrowserPage {
 public:
  // The pages in the order of their tabs.
  enum Page { kCataloguePage = 0, kProfilePage = 1, kBrowserPage = 2 };

  // `dataDir` is where the catalogue files and the folder `project` lie: the one the command line
  // chose for the program, a temporary one for tests.
  explicit TForm1(const std::string& dataDir = ".");
  ~TForm1() override;

  // Given by main() once the dialog exists; the walk asks it about each site.
  void SetForm2(TForm2& form2);

  // Handlers, named after their control and event.
  void FormCreate();
  void FirstNavigation();  // the last start-up position, once the window is on screen
  bool FormClose();        // true when the window may close
  bool FormKeyDown(GdkEventKey* event);
  void BitBtn1Click();  // Add
  void BitBtn2Click();  // Save the profile
  void BitBtn3Click();  // Next
  void BitBtn4Click();  // every "Выход"
  void ComboBox1Change();
  void QuickCopyClick(tarvik::ProfileField field);
  void Timer1Timer();
  void BitBtn19Click();  // "Список…"
  // The find field on the catalogue page: the next (or previous) record whose address or notes
  // hold its text. False when there is none.
  bool FindNext(bool forward);

  // Whether the last close request ended in the window's closing (for tests and main()).
  bool Closed() const { return closed_; }

  tarvik::Project& Project() { return *project_; }
  tarvik::Catalogue& Base() { return project_->Base(); }
  tarvik::CheckControls& Check() { return *check_; }
  tarvik::TraitControls& Traits() { return *traitControls_; }
  tarvik::LiveStartPage& LiveStart() { return *liveStart_; }
  tarvik::ProfileStore& Profile() { return project_->Profile(); }
  tarvik::BrowserNavigation& Navigation() { return *navigation_; }
  tarvik::Promotion& Promo() { return *promotion_; }
  tarvik::CatalogueEditing& Editing() { return *editing_; }
  // The list dialog once "Список…" has opened it.
  tarvik::AddressListDialog* ListDialog() { return listDialog_.get(); }
  tarvik::CatalogueExporter& Exporter() { return *exporter_; }
  tarvik::AccountControls& Accounts() { return *accounts_; }

  Gtk::Notebook PageControl1;
  // The three web views are made before the pages that hold them; the promotional two stand in
  // their panels.
  std::unique_ptr<TCppWebBrowser> CppWebBrowser1, CppWebBrowser2, CppWebBrowser3;

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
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
  void CopyToClipboard(tarvik::ProfileField field);
  // Runs a handler's work; a failure is shown, and the result says whether there was none.
  template <typename Work>
  bool Guard(Work&& work);
  void ShowFailure(const std::string& message);

  std::unique_ptr<tarvik::Project> project_;
  tarvik::WindowFont font_;  // before the pages are built, which take its style and scale
  std::unique_ptr<tarvik::CatalogueView> baseView_;
  std::unique_ptr<tarvik::CatalogueEditing> editing_;
  std::unique_ptr<tarvik::AddressListDialog> listDialog_;
  std::unique_ptr<tarvik::CatalogueExporter> exporter_;
  std::unique_ptr<tarvik::Promotion> promotion_;
  std::unique_ptr<tarvik::BrowserNavigation> navigation_;
  std::unique_ptr<tarvik::SubmissionWalk> walk_;
  std::unique_ptr<tarvik::AddressCompletion> completion_;
  std::unique_ptr<tarvik::WalkRecording> recording_;
  std::unique_ptr<tarvik::FillControls> fill_;
  std::unique_ptr<tarvik::CheckControls> check_;
  std::unique_ptr<tarvik::TraitControls> traitControls_;
  std::unique_ptr<tarvik::LiveStartPage> liveStart_;
  std::unique_ptr<tarvik::AccountControls> accounts_;
  std::unique_ptr<tarvik::VariantControls> variants_;
  tarvik::WindowKeys keys_;
  tarvik::ClipboardCopier copier_;  // a password copied is gone when the window is
  sigc::connection comboBox1Changed_;
  sigc::connection timer1_;
  bool remainingQueued_ = false;
  bool closed_ = false;
  bool sandboxNoticeGiven_ = false;
  tarvik::LaterSteps later_{*this};
};
