#pragma once

#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "catalogue/CatalogueModel.h"
#include "catalogue/RowStates.h"

namespace tarvik {

// "Экспорт…" on the catalogue page: asks where, then writes the records the grid shows, in the
// order shown, as a CSV file (CatalogueExport) and says how many went where. The rows are taken
// from the grid's model, so a sorted or filtered view exports what it shows; their states are
// the ones the grid shows, which `states` gives when the export runs.
class CatalogueExporter {
 public:
  CatalogueExporter(Gtk::Window& owner, Gtk::Button& button, Glib::RefPtr<CatalogueModel> model,
                    std::function<const RowStates&()> states,
                    std::function<void(const std::string&)> showFailure);
  ~CatalogueExporter();
  CatalogueExporter(const CatalogueExporter&) = delete;
  CatalogueExporter& operator=(const CatalogueExporter&) = delete;

  // Writes the shown records to `path` (".csv" added to a name without an extension); returns
  // the file's path and the number of records written.
  std::pair<std::string, int> ExportTo(const std::string& path);

  // The button's work: the file dialog, the export, the notice.
  void ButtonClick();

  // "Записано записей: N в файл «name»".
  static std::string DoneText(int records, const std::string& path);

 private:
  Gtk::Window& owner_;
  Glib::RefPtr<CatalogueModel> model_;
  std::function<const RowStates&()> states_;
  std::function<void(const std::string&)> showFailure_;
  sigc::connection clicked_;
  std::string folder_;  // where the last export went, for the next one
};

}  // namespace tarvik
