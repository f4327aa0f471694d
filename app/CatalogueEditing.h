#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>
#include <gtkmm/window.h>
#include <sigc++/trackable.h>

#include <functional>
#include <string>
#include <vector>

#include "app/WindowKeys.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/RecordEdits.h"
#include "text/HandlerGuard.h"

namespace tarvik {

// The grid `base` as a list the user corrects: a cell edited in place (F2, Enter, a double
// click), records deleted after a question (Delete), set back to pending or marked done today,
// the last changes undone (Ctrl+Z), all also from the context menu and from the bar under the
// grid. The work is RecordEdits'; this class only asks, shows and maps the view's rows to records.
class CatalogueEditing : public sigc::trackable {
 public:
  using Open = std::function<void(const std::string& utf8Address)>;

  // The bar goes at the foot of `gridColumn`; `open` shows an address on the browser page.
  CatalogueEditing(Gtk::Window& parent, Gtk::Box& gridColumn, CatalogueView& view,
                   RecordEdits& edits, CatalogueIndex& index, Open open,
                   HandlerGuard::Show showFailure);
  CatalogueEditing(const CatalogueEditing&) = delete;
  CatalogueEditing& operator=(const CatalogueEditing&) = delete;

  // The grid's keys: F2, Enter and Delete while the grid has the focus, Enter in a cell being
  // edited, Ctrl+Z on the page while no text box has the focus. `onPage`: the page is shown.
  void AddKeys(WindowKeys& keys, std::function<bool()> onPage);

  // The records selected in the grid (the cursor's when none is), ascending.
  std::vector<int> SelectedRecords() const;
  // Starts editing a typed cell of the cursor's record: `column`, or the cursor's column when it
  // is a typed one, or the address. False when the cursor is on no record.
  bool StartEdit(int column = -1);
  // The question, then the deletion of the selected records.
  void DeleteSelected();
  void Undo();
  void SetPending();
  void MarkDoneToday();
  void CopyAddresses();
  void OpenInBrowser();

  // Told just before the context menu opens, so that items of other parts can show the record.
  sigc::signal<void()>& signal_menu_opening() { return menuOpening_; }

  Gtk::Box editBar{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Button editButton, deleteButton, undoButton;
  Gtk::Label editStatus;
  Gtk::Menu menu;
  Gtk::MenuItem openItem, copyItem, editItem, deleteItem, pendingItem, doneItem, undoItem;
  Gtk::SeparatorMenuItem menuLine1, menuLine2;

 private:
  void BuildBar(Gtk::Box& gridColumn);
  void BuildMenu();
  void ConnectGrid();
  void ShowMenu(const GdkEvent* event);
  void StartEditAt(const Gtk::TreeModel::Path& path, int column);
  void Commit(const Glib::ustring& path, int column, const Glib::ustring& text);
  // A handler that may open a modal question runs once the main loop is idle, so that an
  // accessibility action or a menu activation that started it returns first.
  void Later(std::function<void()> work);
  void Updated();
  int RowOf(const Gtk::TreeModel::Path& path) const;
  template <typename Work>
  void Guard(Work&& work) {
    HandlerGuard::Run(showFailure_, std::forward<Work>(work));
  }

  Gtk::Window& parent_;
  CatalogueView& view_;
  Gtk::TreeView& base_;
  RecordEdits& edits_;
  CatalogueIndex& index_;
  Open open_;
  HandlerGuard::Show showFailure_;
  sigc::signal<void()> menuOpening_;
};

}  // namespace tarvik
