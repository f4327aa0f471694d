#include "app/AddressListDialog.h"

#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/filechoosernative.h>

#include <stdexcept>

#include "catalogue/AddressList.h"
#include "text/HandlerGuard.h"

namespace tarvik {
namespace {

// Addresses checked per step of the main loop: a few milliseconds' work.
constexpr size_t kStep = 1000;
constexpr auto kProgressAfter = std::chrono::milliseconds(500);

}  // namespace

AddressListDialog::AddressListDialog(Gtk::Window& owner, Catalogue& catalogue,
                                     const CatalogueIndex& index,
                                     const std::vector<std::string>& types,
                                     std::function<void()> save,
                                     std::function<void(const std::string&)> showFailure)
    : Gtk::Dialog("Список адресов", owner, true),
      catalogue_(catalogue),
      index_(index),
      save_(std::move(save)),
      showFailure_(std::move(showFailure)) {
  set_default_size(520, 420);
  set_border_width(8);

  ListLabel.set_text_with_mnemonic("_Адреса, по одному в строке:");
  ListLabel.set_mnemonic_widget(ListText);
  ListLabel.set_halign(Gtk::ALIGN_START);
  ListText.set_wrap_mode(Gtk::WRAP_NONE);
  ListText.get_accessible()->set_name("Адреса, по одному в строке");
  ListText.set_accepts_tab(false);
  listScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  listScroll_.set_shadow_type(Gtk::SHADOW_IN);
  listScroll_.add(ListText);

  TypeLabel.set_text_with_mnemonic("_Тип:");
  TypeLabel.set_mnemonic_widget(ListType);
  for (const auto& type : types) ListType.append(type);
  ListType.set_active(0);
  ListType.get_accessible()->set_name("Тип");
  typeRow_.pack_start(TypeLabel, Gtk::PACK_SHRINK);
  typeRow_.pack_start(ListType, Gtk::PACK_EXPAND_WIDGET);

  FileButton.set_label("_Из файла…");
  FileButton.set_use_underline(true);
  FileButton.set_tooltip_text("Прочитать адреса из текстового файла (UTF-8 или Windows-1251, CSV)");
  AddButton.set_label("_Добавить");
  AddButton.set_use_underline(true);
  AddButton.set_image_from_icon_name("object-select", Gtk::ICON_SIZE_BUTTON);
  AddButton.set_always_show_image(true);
  CloseButton.set_label("_Закрыть");
  CloseButton.set_use_underline(true);
  buttonRow_.pack_start(FileButton, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(CloseButton, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(AddButton, Gtk::PACK_SHRINK);

  Progress.set_show_text(true);
  Progress.set_no_show_all(true);
  Progress.get_accessible()->set_name("Ход добавления");
  Report.set_halign(Gtk::ALIGN_START);
  Report.set_selectable(true);
  RefusedLabel.set_text_with_mnemonic("_Отклонённые строки:");
  RefusedLabel.set_mnemonic_widget(RefusedText);
  RefusedLabel.set_halign(Gtk::ALIGN_START);
  RefusedText.set_editable(false);
  RefusedText.get_accessible()->set_name("Отклонённые строки");
  RefusedText.set_cursor_visible(false);
  refusedScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  refusedScroll_.set_shadow_type(Gtk::SHADOW_IN);
  refusedScroll_.set_size_request(-1, 90);
  refusedScroll_.add(RefusedText);
  RefusedLabel.set_no_show_all(true);
  refusedScroll_.set_no_show_all(true);
  RefusedText.show();

  Gtk::Box* content = get_content_area();
  content->set_spacing(6);
  content->pack_start(ListLabel, Gtk::PACK_SHRINK);
  content->pack_start(listScroll_, Gtk::PACK_EXPAND_WIDGET);
  content->pack_start(typeRow_, Gtk::PACK_SHRINK);
  content->pack_start(buttonRow_, Gtk::PACK_SHRINK);
  content->pack_start(Progress, Gtk::PACK_SHRINK);
  content->pack_start(Report, Gtk::PACK_SHRINK);
  content->pack_start(RefusedLabel, Gtk::PACK_SHRINK);
  content->pack_start(refusedScroll_, Gtk::PACK_SHRINK);
  content->show_all();

  // The list box takes Enter for its lines; Escape closes the dialog as "Закрыть" does.
  FileButton.signal_clicked().connect([this] { FileButtonClick(); });
  AddButton.signal_clicked().connect([this] { AddButtonClick(); });
  CloseButton.signal_clicked().connect([this] {
    if (!Busy()) hide();
  });
}

AddressListDialog::~AddressListDialog() { step_.disconnect(); }

bool AddressListDialog::on_delete_event(GdkEventAny*) {
  if (!Busy()) hide();
  return true;
}

void AddressListDialog::on_response(int) {
  // Escape: the dialog goes, unless an import is under way.
  if (!Busy()) hide();
}

void AddressListDialog::LoadFile(const std::string& path) {
  std::string bytes;
  try {
    bytes = Glib::file_get_contents(path);
  } catch (const Glib::Error&) {
    throw std::runtime_error("Cannot open file " + Glib::path_get_basename(path));
  }
  const std::string text = AddressList::DecodeFile(bytes);
  fromCsv_ = AddressList::IsCsvName(path);
  ListText.get_buffer()->set_text(text);
}

void AddressListDialog::FileButtonClick() {
  // The desktop's own file dialog (through the portal where there is one).
  auto chooser = Gtk::FileChooserNative::create(
      "Файл со списком адресов", *this, Gtk::FILE_CHOOSER_ACTION_OPEN, "_Открыть", "_Отмена");
  auto text = Gtk::FileFilter::create();
  text->set_name("Текстовые файлы (*.txt, *.csv)");
  text->add_mime_type("text/plain");
  text->add_mime_type("text/csv");
  text->add_pattern("*.txt");
  text->add_pattern("*.csv");
  chooser->add_filter(text);
  auto all = Gtk::FileFilter::create();
  all->set_name("Все файлы");
  all->add_pattern("*");
  chooser->add_filter(all);
  if (chooser->run() != Gtk::RESPONSE_ACCEPT) return;
  HandlerGuard::Run(showFailure_, [&] { LoadFile(chooser->get_filename()); });
}

void AddressListDialog::SetBusy(bool busy) {
  ListText.set_editable(!busy);
  ListType.set_sensitive(!busy);
  FileButton.set_sensitive(!busy);
  AddButton.set_sensitive(!busy);
  CloseButton.set_sensitive(!busy);
  if (!busy) Progress.hide();
}

void AddressListDialog::AddButtonClick() {
  if (Busy()) return;
  const bool made = HandlerGuard::Run(showFailure_, [&] {
    auto lines = AddressList::Lines(ListText.get_buffer()->get_text().raw(), fromCsv_);
    import_ = std::make_unique<CatalogueImport>(catalogue_, index_, std::move(lines),
                                                ListType.get_entry_text().raw());
  });
  if (!made) return;
  Report.set_text("");
  started_ = std::chrono::steady_clock::now();
  SetBusy(true);
  step_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &AddressListDialog::Step));
}

bool AddressListDialog::Step() {
  const bool checked = import_->Check(kStep);
  if (std::chrono::steady_clock::now() - started_ > kProgressAfter) {
    const double total = static_cast<double>(import_->Total());
    Progress.set_fraction(total > 0 ? import_->Checked() / total : 1.0);
    Progress.set_text(checked ? "Запись каталога…"
                              : "Проверено " + std::to_string(import_->Checked()) + " из " +
                                    std::to_string(import_->Total()));
    Progress.show();
  }
  if (!checked) return true;
  // The save is one step of its own, after the progress bar has been drawn.
  step_ = Glib::signal_timeout().connect(
      [this] {
        Finish();
        return false;
      },
      10);
  return false;
}

void AddressListDialog::Finish() {
  std::unique_ptr<CatalogueImport> import = std::move(import_);
  CatalogueImport::Result result;
  std::string failure;
  const bool committed = HandlerGuard::Run([&](const std::string& m) { failure = m; },
                                           [&] { result = import->Commit(catalogue_, save_); });
  if (!committed) {
    // The report line stands before the message box, which tells why.
    SetBusy(false);
    Report.set_text("Ничего не добавлено: каталог не удалось записать.");
    if (showFailure_) showFailure_(failure);
    return;
  }
  SetBusy(false);
  Report.set_text(CatalogueImport::ReportText(result));
  std::string refused;
  std::string again;
  for (const auto& r : result.refused) {
    refused += "строка " + std::to_string(r.line) + ": " + r.text + " — " + r.reason + "\n";
    again += r.text + "\n";
  }
  RefusedText.get_buffer()->set_text(refused);
  RefusedLabel.set_visible(!result.refused.empty());
  refusedScroll_.set_visible(!result.refused.empty());
  // What was refused stays in the box to be mended; the rest is in the catalogue now.
  ListText.get_buffer()->set_text(again);
  fromCsv_ = false;
}

}  // namespace tarvik
