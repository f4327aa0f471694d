#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/BackgroundSave.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"

namespace tarvik {

// "Список…": many sites at once. The user pastes or types addresses, one a line, pastes rows
// from a spreadsheet, or reads a text or CSV file (the dialog says which columns it takes);
// "Добавить" adds the new ones as pending records with their own type and notes (the chosen type
// where a row has none) and saves once. The checking runs in short steps from the main loop, so the
// window goes on painting; a progress bar appears when the work takes longer than half a second (at
// once for a big list), and "Остановить" or Escape ends the work with nothing added. The records go
// in on the main loop and are saved on a worker thread (BackgroundSave), the bar moving meanwhile;
// a stop then takes them out again unless the new files are already being put in place. A big file
// is kept as read rather than put into the box, which would take longer than the import itself.
class AddressListDialog : public Gtk::Dialog {
 public:
  AddressListDialog(Gtk::Window& owner, Catalogue& catalogue, const CatalogueIndex& index,
                    const std::vector<std::string>& types, CatalogueStore& store,
                    std::function<void(const std::string&)> showFailure);
  ~AddressListDialog() override;

  // Fills the box from a file's bytes, as the file dialog's choice does.
  void LoadFile(const std::string& path);

  Gtk::Label ListLabel;
  Gtk::Label ListHint;  // which columns are taken, and how they are told apart
  Gtk::TextView ListText;
  Gtk::Label TypeLabel;
  Gtk::ComboBoxText ListType{true};
  Gtk::Button FileButton;
  Gtk::Button AddButton;
  Gtk::Button CloseButton;
  Gtk::Button StopButton;
  Gtk::Label FileNote;  // instead of a big file's text in the box
  Gtk::ProgressBar Progress;
  Gtk::Label Report;
  Gtk::Label RefusedLabel;
  Gtk::TextView RefusedText;

  // Whether an import is under way, and whether its records are being saved.
  bool Busy() const { return static_cast<bool>(import_); }
  bool Saving() const { return saving_ && saving_->Running(); }

  void FileButtonClick();
  void AddButtonClick();
  // Ends the import under way, if any, with nothing added.
  void StopButtonClick();

 protected:
  bool on_delete_event(GdkEventAny* event) override;
  void on_response(int responseId) override;

 private:
  bool Step();
  void ShowProgress(bool saving);
  void Finish();
  void Saved(const CatalogueImport::Result& result, const std::string& failure, bool stopped);
  void ShowResult(const CatalogueImport::Result& result, const std::string& header);
  void SetBusy(bool busy);
  void HoldFile(std::string text, const std::string& name);
  void DropFile();

  Catalogue& catalogue_;
  const CatalogueIndex& index_;
  CatalogueStore& store_;
  std::function<void(const std::string&)> showFailure_;
  bool fromCsv_ = false;
  // A big file's text, imported from here instead of from the box.
  std::string fileText_;
  std::unique_ptr<CatalogueImport> import_;
  std::chrono::steady_clock::time_point started_;
  sigc::connection step_;
  std::unique_ptr<BackgroundSave> saving_;
  sigc::connection pulse_;
  Gtk::ScrolledWindow listScroll_;
  Gtk::ScrolledWindow refusedScroll_;
  Gtk::Box typeRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
};

}  // namespace tarvik
