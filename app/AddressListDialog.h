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

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"

namespace tarvik {

// "Список…": many sites at once. The user pastes or types addresses, one a line, or reads them
// from a text file; "Добавить" adds the new ones as pending records with the chosen type and
// saves once. The checking runs in steps from the main loop, so the window never freezes; a
// progress bar appears when the work takes longer than half a second.
class AddressListDialog : public Gtk::Dialog {
 public:
  AddressListDialog(Gtk::Window& owner, Catalogue& catalogue, const CatalogueIndex& index,
                    const std::vector<std::string>& types, std::function<void()> save,
                    std::function<void(const std::string&)> showFailure);
  ~AddressListDialog() override;

  // Fills the box from a file's bytes, as the file dialog's choice does.
  void LoadFile(const std::string& path);

  Gtk::Label ListLabel;
  Gtk::TextView ListText;
  Gtk::Label TypeLabel;
  Gtk::ComboBoxText ListType{true};
  Gtk::Button FileButton;
  Gtk::Button AddButton;
  Gtk::Button CloseButton;
  Gtk::ProgressBar Progress;
  Gtk::Label Report;
  Gtk::Label RefusedLabel;
  Gtk::TextView RefusedText;

  // Whether an import is under way.
  bool Busy() const { return static_cast<bool>(import_); }

  void FileButtonClick();
  void AddButtonClick();

 protected:
  bool on_delete_event(GdkEventAny* event) override;
  void on_response(int responseId) override;

 private:
  bool Step();
  void Finish();
  void SetBusy(bool busy);

  Catalogue& catalogue_;
  const CatalogueIndex& index_;
  std::function<void()> save_;
  std::function<void(const std::string&)> showFailure_;
  bool fromCsv_ = false;
  std::unique_ptr<CatalogueImport> import_;
  std::chrono::steady_clock::time_point started_;
  sigc::connection step_;
  Gtk::ScrolledWindow listScroll_;
  Gtk::ScrolledWindow refusedScroll_;
  Gtk::Box typeRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
};

}  // namespace tarvik
