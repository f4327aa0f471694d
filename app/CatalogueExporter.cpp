/*
 * Exports the grid's shown records to a CSV file. A click runs ButtonClick under HandlerGuard, so
 * a thrown failure goes to `showFailure_`. ButtonClick asks for a file name with a native save
 * dialog, hands it to ExportTo and reports the count with FailureDisplay::Inform. ExportTo walks
 * the model's rows in their shown order, writes them with the states `states_` returns at that
 * moment, and remembers the file's folder for the next dialog.
 */
#include "app/CatalogueExporter.h"

#include <glibmm/miscutils.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filechoosernative.h>

#include <vector>

#include "app/FailureDisplay.h"
#include "catalogue/CatalogueExport.h"
#include "text/HandlerGuard.h"

namespace tarvik {

CatalogueExporter::CatalogueExporter(Gtk::Window& owner, Gtk::Button& button,
                                     Glib::RefPtr<CatalogueModel> model,
                                     std::function<const RowStates&()> states,
                                     std::function<void(const std::string&)> showFailure)
    : owner_(owner),
      model_(std::move(model)),
      states_(std::move(states)),
      showFailure_(std::move(showFailure)) {
  clicked_ = button.signal_clicked().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { ButtonClick(); }); });
}

// The connection's handler holds `this`, so it is cut here; a click after destruction would
// otherwise reach a freed object.
CatalogueExporter::~CatalogueExporter() { clicked_.disconnect(); }

std::pair<std::string, int> CatalogueExporter::ExportTo(const std::string& path) {
  std::vector<int> rows;
  const Catalogue& catalogue = model_->GetCatalogue();
  // Only grid rows 1 to RowCount() - 2 are written. With RowCount() 12, rows 1 to 10 go out, and
  // model rows mapped outside that range are left out.
  const int last = catalogue.RowCount() - 2;
  for (const auto& row : model_->children()) {
    const int gridRow = model_->GridRow(row);
    if (gridRow >= 1 && gridRow <= last) rows.push_back(gridRow);
  }
  const std::string target = CatalogueExport::WithCsvExtension(path);
  CatalogueExport::Write(target, CatalogueExport::Csv(catalogue, states_(), rows));
  folder_ = Glib::path_get_dirname(target);
  return {target, static_cast<int>(rows.size())};
}

std::string CatalogueExporter::DoneText(int records, const std::string& path) {
  return "Записано записей: " + std::to_string(records) + " в файл «" +
         Glib::path_get_basename(path) + "»";
}

void CatalogueExporter::ButtonClick() {
  auto chooser = Gtk::FileChooserNative::create(
      "Экспорт каталога в CSV", owner_, Gtk::FILE_CHOOSER_ACTION_SAVE, "_Сохранить", "_Отмена");
  chooser->set_do_overwrite_confirmation(true);
  chooser->set_current_name("каталог.csv");
  if (!folder_.empty()) chooser->set_current_folder(folder_);
  auto csv = Gtk::FileFilter::create();
  csv->set_name("Таблица CSV (*.csv)");
  csv->add_pattern("*.csv");
  chooser->add_filter(csv);
  if (chooser->run() != Gtk::RESPONSE_ACCEPT) return;
  const auto [path, records] = ExportTo(chooser->get_filename());
  FailureDisplay::Inform(&owner_, DoneText(records, path));
}

}  // namespace tarvik
