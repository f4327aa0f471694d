#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/infobar.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/statusbar.h>
#include <gtkmm/textview.h>
#include <gtkmm/toolbar.h>
#include <gtkmm/toolitem.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "browser/AddressCompletion.h"
#include "browser/BrowserNavigation.h"
#include "browser/Promotion.h"
#include "browser/SubmissionWalk.h"
#include "browser/TCppWebBrowser.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueView.h"
#include "formfill/FillSettings.h"
#include "formfill/FormFillBridge.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileField.h"
#include "profile/ProfileStore.h"

class TForm2;
namespace tarvik {
class AddressListDialog;
}

// The main window. It builds every control with the form's names and places, runs the start-up
// positions, and connects each handler to the subsystem that does the work; every handler runs
// inside Guard(), so that no failure crosses the main loop unshown.
class TForm1 : public Gtk::Window {
 public:
  // `dataDir` is where the catalogue files and the folder `project` lie: the one the command line
  // chose for the program, a temporary one for tests.
  explicit TForm1(const std::string& dataDir = ".");
  ~TForm1() override;

  // Given by main() once the dialog exists; the walk opens it.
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
  void BitBtn20Click();  // "Заполнить": the page's forms from the profile, password included
  void CheckBox1Toggled();  // "Заполнять сам"
  void BitBtn19Click();     // "Список…"
  bool EFindKeyDown(GdkEventKey* event);
  void EFindChange();
  // The find field on the catalogue page: the next (or previous) record whose address or notes
  // hold its text. False when there is none.
  bool FindNext(bool forward);
  bool FindFrom(bool forward, bool includeCurrent);

  // Whether the last close request ended in the window's closing (for tests and main()).
  bool Closed() const { return closed_; }

  tarvik::Catalogue& Base() { return catalogue_; }
  tarvik::CatalogueStore& Store() { return store_; }
  tarvik::BrowserNavigation& Navigation() { return *navigation_; }
  tarvik::Promotion& Promo() { return *promotion_; }
  tarvik::SubmissionWalk& Walk() { return *walk_; }
  tarvik::ProfileStore& Profile() { return *profile_; }
  tarvik::FormFillBridge& FormFill() { return *formFill_; }
  tarvik::CatalogueIndex& Index() { return *index_; }
  // The list dialog once "Список…" has opened it.
  tarvik::AddressListDialog* ListDialog() { return listDialog_.get(); }
  Gtk::Entry& Field(tarvik::ProfileField field);
  Gtk::Button& QuickCopyButton(tarvik::ProfileField field);

  // One row a profile field: its entry on the profile page and its quick-copy button. The rows go
  // in the buttons' keyboard order (the order of their names), which is the panel's focus chain.
  struct FieldControls {
    tarvik::ProfileField field;
    Gtk::Entry TForm1::*entry;
    Gtk::Button TForm1::*button;
    const char* caption;  // the button's
    int top;              // the button's place in the panel, pixels; left edge 8, size 129 x 25
    int shortcutDigit;    // Ctrl+digit presses the button; 0: no shortcut
  };
  static const std::array<FieldControls, tarvik::kProfileFieldCount> kFieldControls;

  // Page 1 "База адресов"
  Gtk::Notebook PageControl1;
  Gtk::Box TabSheet1{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Fixed Panel1;
  Gtk::Button BitBtn1;
  Gtk::TextView Memo1;
  Gtk::Label EURLLabel;
  Gtk::Entry EURL;
  Gtk::ComboBoxText CType{true};
  Gtk::Label ZametLabel;
  Gtk::Entry Zamet;
  Gtk::Button BitBtn4;
  Gtk::Label Label1;
  Gtk::Label Label2;
  Gtk::ScrolledWindow baseScroll;
  Gtk::TreeView base;
  Gtk::Button BitBtn19;  // "Список…"
  Gtk::Label Label5;     // "Осталось: P из N" under the count
  Gtk::Box gridColumn{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box findBar{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label EFindLabel;
  Gtk::Entry EFind;
  Gtk::Label findStatus;

  // Page 2 "Проект"
  Gtk::Fixed TabSheet2;
  Gtk::Entry PURL, PName, PDescription, PsmallDiscription, Pkeywords, Pkeywords2, PVName, PVSName,
      PMail, PLogin, PPassword, PPage;
  std::array<Gtk::Label, tarvik::kProfileFieldCount> fieldLabels;
  Gtk::Button BitBtn2;
  Gtk::Button BitBtn5;
  Gtk::TextView Memo2;  // never shown: the profile files go through the RTF reader and writer

  // Page 3 "Браузер"
  Gtk::Box TabSheet3{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box CoolBar1{Gtk::ORIENTATION_VERTICAL};
  Gtk::Toolbar ToolBar1, ToolBar2, ToolBar3;
  Gtk::ToolItem toolItem1, toolItem2, toolItem3;
  Gtk::Fixed band1, band2, band3;
  Gtk::Button TBBack, TBForward;
  Gtk::Label Label3;
  Gtk::ComboBoxText ComboBox1{true};
  Gtk::Label band2Text;
  Gtk::ComboBoxText CBURL{true};
  Gtk::Button BitBtn3;
  Gtk::Entry Edit2;
  Gtk::Button BitBtn6;
  Gtk::Button BitBtn20;        // "Заполнить"
  Gtk::CheckButton CheckBox1;  // "Заполнять сам"
  Gtk::Label Label6;           // "Осталось: P из N" beside the counter
  Gtk::Box browserRow{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Fixed Panel2;
  Gtk::Label Label4;
  Gtk::Button BitBtn7, BitBtn13, BitBtn8, BitBtn14, BitBtn9, BitBtn15, BitBtn10, BitBtn16, BitBtn11,
      BitBtn17, BitBtn12, BitBtn18;
  Gtk::Statusbar StatusBar1;
  // Above the main browser: said once when web pages run without the sandbox.
  Gtk::InfoBar sandboxNotice;
  Gtk::Label sandboxNoticeText;

  // The three web views are made after the window's own controls; the promotional two are
  // placed in their panels.
  std::unique_ptr<TCppWebBrowser> CppWebBrowser1, CppWebBrowser2, CppWebBrowser3;

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void BuildCataloguePage();
  void BuildProfilePage();
  void BuildBrowserPage();
  void ConnectHandlers();
  void BuildSandboxNotice();
  void ConnectBrowserBoundaries();
  void BuildCatalogueTools();
  void ConnectCatalogueTools();
  void ShowRemaining();
  void PrepareIndex();
  // Add's question when the site is in the catalogue already; true when Add may go on.
  bool ConfirmNewSite();
  void ShowCountText();
  // Runs a handler's work; a failure is shown, and the result says whether there was none.
  bool Guard(const std::function<void()>& work);
  void ShowFailure(const std::string& message);
  void CopyToClipboard(tarvik::ProfileField field);
  // The program's own start page, from the catalogue as it stands.
  void BuildOwnPages();
  std::string StartPageHtml() const;
  // What a screen reader says for every control that takes the focus.
  void NameControls();
  // The password field follows the keyring's answer: read-only, saying why, until it has come.
  void ConnectPasswordField();
  void ShowPasswordState();
  void BuildFillControls();
  bool FillKeyDown(const GdkEventKey* event);
  void WalkNavigateAll();
  void FillPageLoaded(const std::string& uri);
  void FormFilled(int count);

  std::string dataDir_;
  tarvik::Catalogue catalogue_;
  tarvik::CatalogueStore store_;
  std::unique_ptr<tarvik::CatalogueIndex> index_;
  std::unique_ptr<tarvik::CatalogueView> baseView_;
  std::unique_ptr<tarvik::AddressListDialog> listDialog_;
  bool remainingQueued_ = false;
  std::unique_ptr<tarvik::PasswordStore> passwords_;
  std::unique_ptr<tarvik::ProfileStore> profile_;
  std::unique_ptr<tarvik::Promotion> promotion_;
  std::unique_ptr<tarvik::BrowserNavigation> navigation_;
  std::unique_ptr<tarvik::SubmissionWalk> walk_;
  std::unique_ptr<tarvik::AddressCompletion> completion_;
  std::unique_ptr<tarvik::FormFillBridge> formFill_;
  tarvik::FillSettings fillSettings_;
  std::string walkSite_;  // the site the walk opened last, for filling by itself
  sigc::connection checkBox1Toggled_;
  sigc::connection comboBox1Changed_;
  sigc::connection timer1_;
  sigc::connection firstMap_;
  bool closed_ = false;
  bool sandboxNoticeGiven_ = false;
};
