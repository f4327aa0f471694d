/*
 * Gives the catalogue grid its editing: a bar of Изменить, Удалить and Отменить under the grid, a
 * right-click and keyboard menu, key bindings, and typing into cells of the typed columns. Most
 * actions turn the selection into catalogue record numbers through RowOf and hand the change to
 * RecordEdits. The change signal of RecordEdits calls Updated, which keeps the undo button
 * current. A cell is editable only from the moment an edit is asked for until it is committed or
 * cancelled. Button, menu and key work runs through Guard; deletion from the button and the menu
 * waits for the main loop to be idle.
 */
#include "app/CatalogueEditing.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

#include "app/DeleteQuestion.h"
#include "app/DuplicateQuestion.h"
#include "app/FormLayout.h"
#include "browser/AccessibleName.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Sets both the accessible name and, where the widget has an accessible object, the longer
// description.
void Describe(Gtk::Widget& widget, const Glib::ustring& name, const Glib::ustring& description) {
  AccessibleName::Set(widget, name);
  if (auto accessible = widget.get_accessible()) accessible->set_description(description);
}

}  // namespace

CatalogueEditing::CatalogueEditing(Gtk::Window& parent, Gtk::Box& gridColumn, CatalogueView& view,
                                   RecordEdits& edits, CatalogueIndex& index, Open open,
                                   HandlerGuard::Show showFailure)
    : parent_(parent),
      view_(view),
      base_(view.View()),
      edits_(edits),
      index_(index),
      open_(std::move(open)),
      showFailure_(std::move(showFailure)) {
  BuildBar(gridColumn);
  BuildMenu();
  ConnectGrid();
  // track_obj ties the slot to this object, so the signal stops calling it once this object is
  // destroyed; the call below sets the undo button before any change arrives.
  edits_.signal_changed().connect(sigc::track_obj([this] { Updated(); }, *this));
  Updated();
}

void CatalogueEditing::BuildBar(Gtk::Box& gridColumn) {
  const struct {
    Gtk::Button* button;
    const char* label;
    const char* name;
    const char* description;
  } buttons[] = {
      {&editButton, "_Изменить", "Изменить", "Изменить ячейку выбранной записи (F2, Enter)"},
      {&deleteButton, "_Удалить…", "Удалить", "Удалить выбранные записи (Delete)"},
      {&undoButton, "_Отменить", "Отменить", "Отменить последнее изменение каталога (Ctrl+Z)"},
  };
  // The mnemonic label, the tooltip and the accessible description come from one row of the table.
  for (const auto& b : buttons) {
    b.button->set_label(b.label);
    b.button->set_use_underline(true);
    b.button->set_tooltip_text(b.description);
    Describe(*b.button, b.name, b.description);
    editBar.pack_start(*b.button, Gtk::PACK_SHRINK);
  }
  editStatus.set_xalign(0);
  editStatus.set_ellipsize(Pango::ELLIPSIZE_END);
  editBar.pack_start(editStatus, Gtk::PACK_EXPAND_WIDGET);
  editBar.set_border_width(2);
  // pack_end puts the bar at the bottom of the grid's column.
  gridColumn.pack_end(editBar, Gtk::PACK_SHRINK);

  editButton.signal_clicked().connect([this] { Guard([this] { StartEdit(); }); });
  // Unlike the other two buttons, deletion is queued with Later and runs only when the main loop
  // is next idle.
  deleteButton.signal_clicked().connect([this] { Later([this] { DeleteSelected(); }); });
  undoButton.signal_clicked().connect([this] { Guard([this] { Undo(); }); });
}

void CatalogueEditing::BuildMenu() {
  const struct {
    Gtk::MenuItem* item;
    const char* label;
    const char* name;
    std::function<void()> work;
    bool later;
  } items[] = {
      {&openItem, "_Открыть на странице «Браузер»", "Открыть сайт на странице «Браузер»",
       [this] { OpenInBrowser(); }, false},
      {&copyItem, "_Копировать адрес", "Копировать адрес", [this] { CopyAddresses(); }, false},
      {&editItem, "_Изменить", "Изменить", [this] { StartEdit(); }, false},
      {&deleteItem, "_Удалить…", "Удалить", [this] { DeleteSelected(); }, true},
      {&pendingItem, "_Вернуть в ожидающие", "Вернуть в ожидающие", [this] { SetPending(); },
       false},
      {&doneItem, "Отметить _сделанной сегодня", "Отметить сделанной сегодня",
       [this] { MarkDoneToday(); }, false},
      {&undoItem, "_Отменить", "Отменить последнее изменение", [this] { Undo(); }, false},
  };
  for (const auto& i : items) {
    i.item->set_label(i.label);
    i.item->set_use_underline(true);
    AccessibleName::Set(*i.item, i.name);
    // `items` lives only for this call, so each handler keeps its own copy of the work rather than
    // a reference into the table.
    const auto work = i.work;
    if (i.later) {
      i.item->signal_activate().connect([this, work] { Later(work); });
    } else {
      i.item->signal_activate().connect([this, work] { Guard(work); });
    }
    // The separators split the menu into three groups: opening and copying, changing records, and
    // undo.
    if (i.item == &editItem) menu.append(menuLine1);
    if (i.item == &undoItem) menu.append(menuLine2);
    menu.append(*i.item);
  }
  menu.show_all();
  AccessibleName::Set(menu, "Действия с записями");
  menu.attach_to_widget(base_);
}

void CatalogueEditing::ConnectGrid() {
  // Connected before the default handler (false) so that it runs first, and it returns true to
  // keep that handler from running.
  base_.signal_button_press_event().connect(
      sigc::track_obj(
          [this](GdkEventButton* event) {
            if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY)
              return false;
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* column = nullptr;
            int cellX = 0, cellY = 0;
            // A right-click on a row outside the selection moves the cursor there, so the menu
            // acts on that row. A right-click on a selected row keeps a multi-row selection
            // intact.
            if (base_.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path,
                                      column, cellX, cellY) &&
                !base_.get_selection()->is_selected(path)) {
              base_.set_cursor(path);
            }
            ShowMenu(reinterpret_cast<const GdkEvent*>(event));
            return true;
          },
          *this),
      false);
  // Shift+F10 and the menu key.
  base_.signal_popup_menu().connect(sigc::track_obj(
      [this] {
        // A null event makes ShowMenu place the menu on the grid rather than at the pointer.
        ShowMenu(nullptr);
        return true;
      },
      *this));
  base_.signal_row_activated().connect(sigc::track_obj(
      [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column) {
        // Only an activation in a typed column starts an edit; other columns ignore it.
        for (int c = 0; c < Catalogue::kColumnCount; ++c) {
          if (column == &view_.Column(c) && RecordEdits::Typed(c))
            Guard([&] { StartEditAt(path, c); });
        }
      },
      *this));
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    if (!RecordEdits::Typed(c)) continue;
    Gtk::CellRendererText& renderer = view_.Renderer(c);
    renderer.signal_edited().connect(sigc::track_obj(
        [this, c](const Glib::ustring& path, const Glib::ustring& text) {
          // Made read-only again before the commit, so a later click on the row does not reopen
          // the cell.
          view_.Renderer(c).property_editable() = false;
          Guard([&] { Commit(path, c, text); });
        },
        *this));
    // A cancelled edit also leaves the cell read-only.
    renderer.signal_editing_canceled().connect(
        sigc::track_obj([this, c] { view_.Renderer(c).property_editable() = false; }, *this));
  }
}

void CatalogueEditing::AddKeys(WindowKeys& keys, std::function<bool()> onPage) {
  using K = WindowKeys;
  // F2, Enter and Delete act on the grid only while the grid itself has focus.
  const auto inGrid = [this] { return base_.has_focus(); };
  // Enter in the cell being edited ends the edit there; it never reaches "Добавить".
  keys.Add({GDK_KEY_Return, K::kNone,
            [this] {
              // The focused entry inside the grid is the cell's editor; activating it ends the
              // edit and fires the renderer's edited signal.
              auto* focus = dynamic_cast<Gtk::Entry*>(parent_.get_focus());
              return focus && FormLayout::IsInside(focus, base_);
            },
            [this] {
              dynamic_cast<Gtk::Entry*>(parent_.get_focus())->activate();
              return true;
            }});
  for (const guint key : {GDK_KEY_F2, GDK_KEY_Return}) {
    keys.Add({key, K::kNone, inGrid, [this] {
                Guard([this] { StartEdit(); });
                return true;
              }});
  }
  keys.Add({GDK_KEY_Delete, K::kNone, inGrid, [this] {
              Guard([this] { DeleteSelected(); });
              return true;
            }});
  // Ctrl+Z is not taken while any text entry has focus, nor off this page.
  keys.Add({GDK_KEY_z, K::kCtrl,
            [this, onPage] { return onPage() && !dynamic_cast<Gtk::Entry*>(parent_.get_focus()); },
            [this] {
              Guard([this] { Undo(); });
              return true;
            }});
}

// Returns the record number shown at `path`, or 0 when there is no such row or record, so callers
// can test the result as false.
int CatalogueEditing::RowOf(const Gtk::TreeModel::Path& path) const {
  const auto& model = view_.Model();
  const auto iter = model->get_iter(path);
  const int row = iter ? model->GridRow(iter) : -1;
  return Records(model->GetCatalogue()).Has(row) ? row : 0;
}

std::vector<int> CatalogueEditing::SelectedRecords() const {
  std::vector<int> records;
  for (const auto& path : base_.get_selection()->get_selected_rows()) {
    if (const int row = RowOf(path)) records.push_back(row);
  }
  // With no selected record, the record under the cursor is used instead.
  if (records.empty()) {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    base_.get_cursor(path, column);
    if (!path.empty() && RowOf(path)) records.push_back(RowOf(path));
  }
  // Ascending order, so the first element is the lowest record number.
  std::sort(records.begin(), records.end());
  return records;
}

// Uses the cursor's row, or the first selected row when there is no cursor. A negative `column`
// means the cursor's column when that column is typed, otherwise the address column.
bool CatalogueEditing::StartEdit(int column) {
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* cursorColumn = nullptr;
  base_.get_cursor(path, cursorColumn);
  if (path.empty()) {
    const auto selected = base_.get_selection()->get_selected_rows();
    if (selected.empty()) return false;
    path = selected.front();
  }
  if (!RowOf(path)) return false;
  if (column < 0) {
    column = Catalogue::kUrl;
    for (int c = 0; c < Catalogue::kColumnCount; ++c) {
      if (cursorColumn == &view_.Column(c) && RecordEdits::Typed(c)) column = c;
    }
  }
  StartEditAt(path, column);
  return true;
}

void CatalogueEditing::StartEditAt(const Gtk::TreeModel::Path& path, int column) {
  if (!RecordEdits::Typed(column) || !RowOf(path)) return;
  // Cells are typed only when asked for: a click on a selected row must not start an edit.
  view_.Renderer(column).property_editable() = true;
  // Focus goes to the grid first; set_cursor with true then opens the cell's editor.
  base_.grab_focus();
  base_.set_cursor(path, view_.Column(column), true);
}

void CatalogueEditing::Commit(const Glib::ustring& path, int column, const Glib::ustring& text) {
  // The row may have gone since the edit began; then nothing is stored.
  const int number = RowOf(Gtk::TreeModel::Path(path));
  if (!number) return;
  if (column == Catalogue::kUrl) {
    // As Add asks: the same site twice in one catalogue can get it banned there.
    CatalogueEntry::CheckAddress(text, Records::kTitles[Catalogue::kUrl]);
    // The record's own number is passed along with the new address to the duplicate check; the
    // edit is dropped when the check does not allow storing it.
    if (!DuplicateQuestion::MayStore(parent_, index_, view_.Model()->GetCatalogue(), text.raw(),
                                     number))
      return;
  }
  // The status line reports only an edit that RecordEdits accepted.
  if (edits_.Edit(number, column, text.raw())) {
    editStatus.set_text("Запись " + std::to_string(number) + " изменена и сохранена");
  }
}

void CatalogueEditing::DeleteSelected() {
  const std::vector<int> records = SelectedRecords();
  if (records.empty()) return;
  if (!DeleteQuestion::Delete(parent_, static_cast<int>(records.size()))) return;
  // The cursor goes where the first of them stood: on the record that follows them now, and
  // the rows shown there are no longer selected.
  const auto selected = base_.get_selection()->get_selected_rows();
  // The cursor goes to the first selected row, or stays where it is when nothing is selected.
  Gtk::TreeModel::Path place;
  Gtk::TreeViewColumn* column = nullptr;
  base_.get_cursor(place, column);
  if (!selected.empty()) place = selected.front();
  base_.get_selection()->unselect_all();
  // The status line is set before the delete.
  editStatus.set_text("Удалено записей: " + std::to_string(records.size()) + "; Ctrl+Z — вернуть");
  edits_.Delete(records);
  // The remembered row index is clamped to the rows left; for example, with 10 rows and rows 8 and
  // 9 deleted, 8 rows remain, so index 8 becomes 7.
  const int shown = static_cast<int>(view_.Model()->children().size());
  if (!place.empty() && shown > 0) {
    if (place[0] >= shown) place[0] = shown - 1;
    base_.set_cursor(place);
  }
}

void CatalogueEditing::Undo() {
  // Read before Undo, because afterwards the name refers to the next step back.
  const std::string name = edits_.UndoName();
  if (!edits_.Undo()) return;
  editStatus.set_text("Отменено: " + name);
}

void CatalogueEditing::SetPending() {
  edits_.SetPending(SelectedRecords());
  editStatus.set_text("Записи снова ожидают");
}

void CatalogueEditing::MarkDoneToday() {
  edits_.MarkDoneToday(SelectedRecords());
  editStatus.set_text("Записи отмечены сделанными сегодня");
}

void CatalogueEditing::CopyAddresses() {
  const Catalogue& catalogue = view_.Model()->GetCatalogue();
  std::string text;
  for (int number : SelectedRecords()) {
    if (!text.empty()) text += "\n";
    // Cells are converted to UTF-8 for the clipboard, one address a line.
    text += AnsiCodec::ToUtf8(catalogue.Cell(Catalogue::kUrl, number));
  }
  // The clipboard is left as it was when nothing is selected.
  if (!text.empty()) Gtk::Clipboard::get()->set_text(text);
}

void CatalogueEditing::OpenInBrowser() {
  const std::vector<int> records = SelectedRecords();
  if (records.empty()) return;
  // Only the lowest-numbered selected record is opened.
  open_(AnsiCodec::ToUtf8(view_.Model()->GetCatalogue().Cell(Catalogue::kUrl, records.front())));
}

void CatalogueEditing::ShowMenu(const GdkEvent* event) {
  const bool any = !SelectedRecords().empty();
  for (Gtk::MenuItem* item :
       {&openItem, &copyItem, &editItem, &deleteItem, &pendingItem, &doneItem})
    item->set_sensitive(any);
  undoItem.set_sensitive(edits_.CanUndo());
  // Emitted after the items' sensitivity is set and before the menu appears.
  menuOpening_.emit();
  if (event) {
    menu.popup_at_pointer(event);
  } else {
    menu.popup_at_widget(&base_, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
}

void CatalogueEditing::Later(std::function<void()> work) {
  // Runs once; track_obj drops the queued work if this object is destroyed first.
  Glib::signal_idle().connect_once(sigc::track_obj([this, work] { Guard(work); }, *this));
}

// The tooltip names the step Ctrl+Z would undo, or says there is none.
void CatalogueEditing::Updated() {
  undoButton.set_sensitive(edits_.CanUndo());
  const std::string name = edits_.UndoName();
  undoButton.set_tooltip_text(name.empty() ? "Отменять пока нечего"
                                           : "Отменить: " + name + " (Ctrl+Z)");
}

}  // namespace tarvik
