#include "app/AddressListDialog.h"

#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/filechoosernative.h>

#include <stdexcept>

#include "browser/AccessibleName.h"
#include "catalogue/AddressList.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/ListReader.h"
#include "text/HandlerGuard.h"

namespace tarvik {
namespace {

// Rows checked per step of the main loop: a millisecond or two, so that the window paints and
// takes keys between steps.
constexpr size_t kStep = 1000;
constexpr auto kProgressAfter = std::chrono::milliseconds(500);
// Lists of more lines show their progress from the start.
constexpr size_t kBigList = 50000;
// A file bigger than this is not put into the box: a text view takes seconds and many times the
// file's size in memory for it.
constexpr size_t kBigFile = 1 << 20;

constexpr const char* kHint =
    "По одному адресу в строке, или столбцы «адрес, тип, заметки» в этом порядке (или под "
    "строкой заголовка с их названиями): через табуляцию, как их копирует таблица, или через "
    "«;» либо «,», как в файле CSV; поле в кавычках может содержать и разделитель. Другие "
    "столбцы не берутся, и отчёт называет такие строки. Адрес без http:// получит его; строки с "
    "# в начале пропускаются.";

}  // namespace

AddressListDialog::AddressListDialog(Gtk::Window& owner, Catalogue& catalogue,
                                     const CatalogueIndex& index,
                                     const std::vector<std::string>& types, CatalogueStore& store,
                                     std::function<void(const std::string&)> showFailure)
    : Gtk::Dialog("Список адресов", owner, true),
      catalogue_(catalogue),
      index_(index),
      store_(store),
      showFailure_(std::move(showFailure)) {
  set_default_size(520, 420);
  set_border_width(8);

  ListLabel.set_text_with_mnemonic("_Адреса или строки таблицы (адрес, тип, заметки):");
  ListLabel.set_mnemonic_widget(ListText);
  ListLabel.set_halign(Gtk::ALIGN_START);
  ListHint.set_text(kHint);
  ListHint.set_line_wrap(true);
  ListHint.set_xalign(0);
  ListHint.set_max_width_chars(70);
  ListText.set_wrap_mode(Gtk::WRAP_NONE);
  ListText.get_accessible()->set_name("Адреса или строки таблицы");
  // What the hint says, for a screen reader at the box.
  ListText.get_accessible()->set_description(kHint);
  ListText.set_accepts_tab(false);
  listScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  listScroll_.set_shadow_type(Gtk::SHADOW_IN);
  listScroll_.add(ListText);
  listScroll_.get_accessible()->set_name("Прокрутка списка адресов");

  TypeLabel.set_text_with_mnemonic("_Тип:");
  TypeLabel.set_mnemonic_widget(ListType);
  for (const auto& type : types) ListType.append(type);
  ListType.set_active(0);
  AccessibleName::Set(ListType, "Тип");
  typeRow_.pack_start(TypeLabel, Gtk::PACK_SHRINK);
  typeRow_.pack_start(ListType, Gtk::PACK_EXPAND_WIDGET);

  FileButton.set_label("_Из файла…");
  FileButton.set_use_underline(true);
  FileButton.set_tooltip_text(
      "Прочитать адреса из текстового файла: по адресу в строке или таблица CSV (адрес, тип, "
      "заметки); UTF-8, UTF-16 или Windows-1251");
  AddButton.set_label("_Добавить");
  AddButton.set_use_underline(true);
  AddButton.set_image_from_icon_name("object-select", Gtk::ICON_SIZE_BUTTON);
  AddButton.set_always_show_image(true);
  CloseButton.set_label("_Закрыть");
  CloseButton.set_use_underline(true);
  StopButton.set_label("О_становить");
  StopButton.set_use_underline(true);
  StopButton.set_tooltip_text("Прервать добавление; каталог останется как был (Escape)");
  StopButton.set_no_show_all(true);
  buttonRow_.pack_start(FileButton, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(CloseButton, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(StopButton, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(AddButton, Gtk::PACK_SHRINK);
  FileNote.set_halign(Gtk::ALIGN_START);
  FileNote.set_line_wrap(true);
  FileNote.set_no_show_all(true);

  Progress.set_show_text(true);
  Progress.set_no_show_all(true);
  Progress.get_accessible()->set_name("Ход добавления");
  Report.set_halign(Gtk::ALIGN_START);
  Report.set_selectable(true);
  // Selectable to copy from it, but no stop of Tab while it says nothing.
  Report.set_can_focus(false);
  Report.property_label().signal_changed().connect(
      [this] { Report.set_can_focus(!Report.get_text().empty()); });
  RefusedLabel.set_text_with_mnemonic("_Отклонённые строки:");
  RefusedLabel.set_mnemonic_widget(RefusedText);
  RefusedLabel.set_halign(Gtk::ALIGN_START);
  RefusedText.set_editable(false);
  RefusedText.get_accessible()->set_name("Отклонённые строки");
  RefusedText.set_cursor_visible(false);
  // A row's reason stands after the row's text: long rows wrap, so that it is seen.
  RefusedText.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  refusedScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  refusedScroll_.set_shadow_type(Gtk::SHADOW_IN);
  refusedScroll_.set_size_request(-1, 90);
  // The list of refused rows shares what a bigger dialog gives with the box above.
  refusedScroll_.add(RefusedText);
  refusedScroll_.get_accessible()->set_name("Прокрутка отклонённых строк");
  RefusedLabel.set_no_show_all(true);
  refusedScroll_.set_no_show_all(true);
  RefusedText.show();

  Gtk::Box* content = get_content_area();
  content->set_spacing(6);
  content->pack_start(ListLabel, Gtk::PACK_SHRINK);
  content->pack_start(ListHint, Gtk::PACK_SHRINK);
  content->pack_start(FileNote, Gtk::PACK_SHRINK);
  content->pack_start(listScroll_, Gtk::PACK_EXPAND_WIDGET);
  content->pack_start(typeRow_, Gtk::PACK_SHRINK);
  content->pack_start(buttonRow_, Gtk::PACK_SHRINK);
  content->pack_start(Progress, Gtk::PACK_SHRINK);
  content->pack_start(Report, Gtk::PACK_SHRINK);
  content->pack_start(RefusedLabel, Gtk::PACK_SHRINK);
  content->pack_start(refusedScroll_, Gtk::PACK_EXPAND_WIDGET);
  content->show_all();

  // The list box takes Enter for its lines; Escape closes the dialog as "Закрыть" does.
  FileButton.signal_clicked().connect([this] { FileButtonClick(); });
  AddButton.signal_clicked().connect([this] { AddButtonClick(); });
  StopButton.signal_clicked().connect([this] { StopButtonClick(); });
  CloseButton.signal_clicked().connect([this] {
    if (!Busy()) hide();
  });
}

AddressListDialog::~AddressListDialog() {
  step_.disconnect();
  pulse_.disconnect();
  // Waits for a save under way; its records stay in the grid for the close's own save.
  saving_.reset();
}

bool AddressListDialog::on_delete_event(GdkEventAny*) {
  // Escape and the close box: the import under way stops; otherwise the dialog goes.
  if (Busy()) {
    StopButtonClick();
  } else {
    hide();
  }
  return true;
}

void AddressListDialog::on_response(int responseId) {
  // A close comes as a delete event, which has told what to do already.
  if (responseId != Gtk::RESPONSE_DELETE_EVENT && !Busy()) hide();
}

void AddressListDialog::LoadFile(const std::string& path) {
  const std::string name = Glib::path_get_basename(path);
  std::string bytes = AddressList::ReadFile(path);
  std::string text = AddressList::DecodeTextFile(std::move(bytes), name);
  fromCsv_ = AddressList::IsCsvName(path);
  if (text.size() > kBigFile) {
    HoldFile(std::move(text), name);
    return;
  }
  DropFile();
  ListText.get_buffer()->set_text(text);
}

void AddressListDialog::HoldFile(std::string text, const std::string& name) {
  const size_t lines = ListReader::CountLines(text);
  fileText_ = std::move(text);
  ListText.get_buffer()->set_text("");
  ListText.set_sensitive(false);
  FileNote.set_text("Файл «" + name + "»: строк " + std::to_string(lines) +
                    ". Он слишком велик, чтобы показать его здесь; «Добавить» добавит его "
                    "адреса.");
  FileNote.show();
}

void AddressListDialog::DropFile() {
  std::string().swap(fileText_);
  ListText.set_sensitive(true);
  FileNote.hide();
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
  StopButton.set_visible(busy);
  if (busy) {
    StopButton.grab_focus();
  } else {
    Progress.hide();
  }
}

void AddressListDialog::AddButtonClick() {
  if (Busy()) return;
  const bool made = HandlerGuard::Run(showFailure_, [&] {
    const std::string type = ListType.get_entry_text().raw();
    CatalogueEntry::ToCell(type, "Тип");  // a refused type leaves a held file held
    // A held file's text goes to the import whole; the box's is copied out of it.
    std::string list =
        fileText_.empty() ? ListText.get_buffer()->get_text().raw() : std::move(fileText_);
    import_ =
        std::make_unique<CatalogueImport>(catalogue_, index_, std::move(list), fromCsv_, type);
  });
  if (!made) return;
  Report.set_text("");
  started_ = std::chrono::steady_clock::now();
  SetBusy(true);
  if (import_->Total() > kBigList) ShowProgress(false);
  step_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &AddressListDialog::Step));
}

void AddressListDialog::StopButtonClick() {
  if (!Busy()) return;
  if (Saving()) {
    // The worker stops at its next file; Saved() tells how it ended.
    saving_->Stop();
    Progress.set_text("Остановка записи…");
    return;
  }
  step_.disconnect();
  // A held file's text is held again, for another "Добавить".
  std::string list = import_->ReleaseList();
  if (FileNote.get_visible()) fileText_ = std::move(list);
  import_.reset();
  SetBusy(false);
  Report.set_text("Остановлено: ничего не добавлено.");
}

void AddressListDialog::ShowProgress(bool saving) {
  const double total = static_cast<double>(import_->Total());
  Progress.set_fraction(total > 0 ? import_->Checked() / total : 1.0);
  Progress.set_text(saving ? "Запись каталога…"
                           : "Проверено " + std::to_string(import_->Checked()) + " из " +
                                 std::to_string(import_->Total()));
  Progress.show();
}

bool AddressListDialog::Step() {
  const bool checked = import_->Check(kStep);
  if (Progress.get_visible() || std::chrono::steady_clock::now() - started_ > kProgressAfter)
    ShowProgress(checked);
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
  CatalogueImport::Result result;
  std::string failure;
  const bool added = HandlerGuard::Run([&](const std::string& m) { failure = m; },
                                       [&] { result = import_->Add(catalogue_); });
  if (!added) {
    // The report line stands before the message box, which tells why.
    import_.reset();
    SetBusy(false);
    Report.set_text("Ничего не добавлено: каталог не удалось записать.");
    if (showFailure_) showFailure_(failure);
    return;
  }
  if (result.added == 0) {
    std::unique_ptr<CatalogueImport> import = std::move(import_);
    SetBusy(false);
    return ShowResult(result, import->Header());
  }
  ShowProgress(true);
  saving_ = std::make_unique<BackgroundSave>(
      store_, catalogue_, [this, result](const std::string& failure, bool stopped) {
        Saved(result, failure, stopped);
      });
  // The bar moves while the files are written, so that the wait is seen to go on.
  pulse_ = Glib::signal_timeout().connect(
      [this] {
        Progress.pulse();
        return true;
      },
      100);
}

void AddressListDialog::Saved(const CatalogueImport::Result& result, const std::string& failure,
                              bool stopped) {
  pulse_.disconnect();
  std::unique_ptr<CatalogueImport> import = std::move(import_);
  if (stopped || !failure.empty()) {
    // The files are as they were: so is the grid.
    import->TakeBack(catalogue_);
    SetBusy(false);
    // The list's text went before its records went in: a held file is to be read again.
    const bool held = FileNote.get_visible();
    DropFile();
    if (stopped) {
      Report.set_text(held ? "Остановлено: ничего не добавлено. Чтобы добавить адреса, прочитайте "
                             "файл снова."
                           : "Остановлено: ничего не добавлено.");
    } else {
      Report.set_text("Ничего не добавлено: каталог не удалось записать.");
      if (showFailure_) showFailure_(failure);
    }
    return;
  }
  SetBusy(false);
  ShowResult(result, import->Header());
}

void AddressListDialog::ShowResult(const CatalogueImport::Result& result,
                                   const std::string& header) {
  Report.set_text(CatalogueImport::ReportText(result));
  RefusedText.get_buffer()->set_text(CatalogueImport::DetailText(result));
  const bool told = !result.refused.empty() || !result.repeats.empty() || !result.extra.empty();
  RefusedLabel.set_visible(told);
  refusedScroll_.set_visible(told);
  // What was refused stays in the box to be mended, under the list's header row so that it is
  // read the same way again; the rest is in the catalogue now.
  std::string again;
  if (!result.refused.empty() && !header.empty()) again = header + "\n";
  // A row told by its start only is not given back: added again, that start could pass.
  for (const auto& r : result.refused) {
    if (r.whole) again += r.text + "\n";
  }
  DropFile();
  ListText.get_buffer()->set_text(again);
  // A header row given back says how to read the rows; without one, a CSV file's rows stay CSV.
  fromCsv_ = fromCsv_ && !result.refused.empty() && header.empty();
}

}  // namespace tarvik
