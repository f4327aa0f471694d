// The grid as a list the user corrects, through the real window and real keys: a cell typed in
// place, records deleted after the question and put back with Ctrl+Z, the context menu, and the
// seven files after each step as a catalogue holding those records is written.
#include "app/CatalogueEditing.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/messagedialog.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Texts.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::CatalogueStore;
using tarvik::test::Ansi;
using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;
using tarvik::test::QuestionAnswerer;
using tarvik::test::ReadCatalogueFiles;
using tarvik::test::SendKey;
using tarvik::test::TempDir;

namespace {

using Files = tarvik::test::CatalogueFiles;

struct Site {
  std::string url, type, notes, date;
};

// The files of a catalogue holding `sites` as records 1, 2 ..., put in by Add, saved, loaded and
// saved again, as a run that starts on them leaves them.
void WriteSites(const TempDir& dir, const std::vector<Site>& sites) {
  CatalogueStore store(dir.Path());
  Catalogue grid;
  store.SetupGrid(grid);
  for (const Site& s : sites) {
    tarvik::CatalogueEntry::Add(grid, s.url, s.type, s.notes);
    if (!s.date.empty()) grid.SetCell(Catalogue::kDate, grid.RowCount() - 2, Ansi(s.date));
  }
  store.SaveCatalogue(grid);
  Catalogue loaded;
  store.LoadCatalogue(loaded);
  store.SaveCatalogue(loaded);
}

Files Expected(const std::vector<Site>& sites) {
  TempDir dir;
  WriteSites(dir, sites);
  return ReadCatalogueFiles(dir);
}

const std::vector<Site> kSites = {
    {"http://alpha-catalog.test/add", "каталог", "первый", "02.03.2024"},
    {"http://beta-catalog.test/", "поисковик", "", "05.03.2024"},
    {"http://gamma-catalog.test/", "каталог", "третий", ""},
    {"http://delta-catalog.test/", "рейтинг(счетчик)", "", ""},
    {"http://epsilon-catalog.test/", "каталог", "пятый", ""},
};

class CatalogueEditingTest : public tarvik::test::WindowTest {
 protected:
  CatalogueEditingTest() {
    WriteSites(dir, kSites);
    original = ReadCatalogueFiles(dir);
    form = Open();
  }

  // The grid's cursor on record `number` (the records are shown in their order here).
  void CursorOn(int number, int column = Catalogue::kUrl) {
    OnCatalogue(*form).base.grab_focus();
    OnCatalogue(*form).base.set_cursor(Gtk::TreeModel::Path(std::to_string(number - 1)),
                                       *OnCatalogue(*form).base.get_column(column), false);
    PumpPending();
  }
  Gtk::Entry* CellEditor() {
    auto* entry = dynamic_cast<Gtk::Entry*>(form->get_focus());
    return entry && entry->is_ancestor(OnCatalogue(*form).base) ? entry : nullptr;
  }
  // Types `text` into the cell being edited and ends the edit with Enter.
  void TypeIntoCell(const std::string& text) {
    Gtk::Entry* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->set_text(text);
    SendKey(*editor, GDK_KEY_Return);
    PumpPending();
  }

  Files original;
  std::unique_ptr<TForm1> form;
};

TEST_F(CatalogueEditingTest, F2EnterAndADoubleClickEditCellsThatAreSavedAtOnceAndUndone) {
  tarvik::test::MessageBoxWatcher boxes;
  CursorOn(3);
  SendKey(OnCatalogue(*form).base, GDK_KEY_F2);
  TypeIntoCell("http://gamma-catalog.test/submit");
  ASSERT_EQ(CellEditor(), nullptr);

  CursorOn(2, Catalogue::kType);
  SendKey(OnCatalogue(*form).base, GDK_KEY_Return);
  TypeIntoCell("свой тип");
  // Enter in the cell ended the edit and added nothing.
  EXPECT_EQ(form->View().Base().RowCount(), 7);

  // The number and the date are not typed: a double click there starts nothing.
  OnCatalogue(*form).base.row_activated(Gtk::TreeModel::Path("4"),
                                        *OnCatalogue(*form).base.get_column(Catalogue::kDate));
  EXPECT_EQ(CellEditor(), nullptr);
  OnCatalogue(*form).base.row_activated(Gtk::TreeModel::Path("4"),
                                        *OnCatalogue(*form).base.get_column(Catalogue::kNotes));
  TypeIntoCell("пятый, ответили");

  std::vector<Site> sites = kSites;
  sites[2].url = "http://gamma-catalog.test/submit";
  sites[1].type = "свой тип";
  sites[4].notes = "пятый, ответили";
  EXPECT_EQ(ReadCatalogueFiles(dir), Expected(sites));
  EXPECT_TRUE(boxes.Boxes().empty());

  // Ctrl+Z from the grid, and again under a Russian layout (the key of Z gives "я").
  CursorOn(1);
  SendKey(OnCatalogue(*form).base, GDK_KEY_z, GDK_CONTROL_MASK);
  sites[4].notes = "пятый";
  EXPECT_EQ(ReadCatalogueFiles(dir), Expected(sites));
  tarvik::test::SendKeyAt(OnCatalogue(*form).base, GDK_KEY_Cyrillic_ya, GDK_KEY_z,
                          GDK_CONTROL_MASK);
  SendKey(OnCatalogue(*form).base, GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_EQ(ReadCatalogueFiles(dir), original);
  EXPECT_FALSE(form->View().Editing().undoButton.get_sensitive());
}

TEST_F(CatalogueEditingTest, AnAddressGoesThroughAddsChecksAndTheDuplicateQuestion) {
  {
    QuestionAnswerer no(Gtk::RESPONSE_NO);
    CursorOn(4);
    SendKey(OnCatalogue(*form).base, GDK_KEY_F2);
    TypeIntoCell("http://www.alpha-catalog.test/add/");
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0],
              "Этот сайт уже есть в базе: запись 1, http://alpha-catalog.test/add Добавить ещё "
              "раз?");
  }
  EXPECT_EQ(ReadCatalogueFiles(dir), original);

  tarvik::test::MessageBoxWatcher boxes;
  CursorOn(4);
  SendKey(OnCatalogue(*form).base, GDK_KEY_F2);
  TypeIntoCell("http://www.");
  EXPECT_EQ(boxes.Texts(),
            std::vector<std::string>{"В поле «Адрес (URL)» только «http://www.»: допишите адрес "
                                     "сайта; ничего не сохранено."});
  EXPECT_EQ(ReadCatalogueFiles(dir), original);
  EXPECT_FALSE(form->View().Editing().undoButton.get_sensitive());
}

TEST_F(CatalogueEditingTest, DeleteAsksRenumbersFollowsTheWalkAndCtrlZPutsTheRecordsBack) {
  // Records 1 and 2 are done: the first Next loads record 3.
  OnBrowser(*form).BitBtn3.clicked();
  ASSERT_EQ(OnBrowser(*form).Edit2.get_text(), "3");

  CursorOn(1);
  OnCatalogue(*form).base.get_selection()->select(Gtk::TreeModel::Path("0"));
  OnCatalogue(*form).base.get_selection()->select(Gtk::TreeModel::Path("3"));
  {
    QuestionAnswerer cancel(Gtk::RESPONSE_CANCEL);
    SendKey(OnCatalogue(*form).base, GDK_KEY_Delete);
    EXPECT_EQ(cancel.texts, std::vector<std::string>{"Удалить записей: 2?"});
    EXPECT_EQ(cancel.focused, "_Отмена");
    EXPECT_EQ(cancel.pressed, std::vector<std::string>{"Отмена"});
  }
  EXPECT_EQ(ReadCatalogueFiles(dir), original);
  {
    QuestionAnswerer remove(Gtk::RESPONSE_ACCEPT);
    SendKey(OnCatalogue(*form).base, GDK_KEY_Delete);
    EXPECT_EQ(remove.pressed, std::vector<std::string>{"Удалить"});
  }
  EXPECT_EQ(ReadCatalogueFiles(dir), Expected({kSites[1], kSites[2], kSites[4]}));
  EXPECT_EQ(OnCatalogue(*form).Memo1.get_buffer()->get_text(), "3\r\n");
  EXPECT_EQ(OnCatalogue(*form).Label5.get_text(), "Осталось: 2 из 3");
  EXPECT_EQ(OnBrowser(*form).Edit2.get_text(), "2");
  // The cursor is where the first of them stood, on the record after it, alone.
  EXPECT_EQ(form->View().Editing().SelectedRecords(), std::vector<int>{1});

  // The bar's button, as an accessibility action presses it: the question comes once it returns.
  EXPECT_EQ(form->View().Editing().deleteButton.get_accessible()->get_name(), "Удалить");
  {
    QuestionAnswerer remove(Gtk::RESPONSE_ACCEPT);
    form->View().Editing().deleteButton.clicked();
    EXPECT_TRUE(remove.texts.empty());
    ASSERT_TRUE(PumpUntil([&] { return !remove.texts.empty(); }));
    PumpPending();
  }
  EXPECT_EQ(ReadCatalogueFiles(dir), Expected({kSites[2], kSites[4]}));
  EXPECT_EQ(OnBrowser(*form).Edit2.get_text(), "1");

  SendKey(OnCatalogue(*form).base, GDK_KEY_z, GDK_CONTROL_MASK);
  SendKey(OnCatalogue(*form).base, GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_EQ(ReadCatalogueFiles(dir), original);
  EXPECT_EQ(OnBrowser(*form).Edit2.get_text(), "3");
  EXPECT_EQ(OnCatalogue(*form).Label5.get_text(), "Осталось: 3 из 5");
}

TEST_F(CatalogueEditingTest, TheContextMenuOpensCopiesAndSetsTheState) {
  auto& editing = form->View().Editing();
  CursorOn(2);
  // A right click on record 4 selects it alone and shows the menu.
  Gdk::Rectangle cell;
  OnCatalogue(*form).base.get_cell_area(Gtk::TreeModel::Path("3"),
                                        *OnCatalogue(*form).base.get_column(1), cell);
  GdkEvent* click = gdk_event_new(GDK_BUTTON_PRESS);
  click->button.window = GDK_WINDOW(g_object_ref(OnCatalogue(*form).base.get_bin_window()->gobj()));
  click->button.button = GDK_BUTTON_SECONDARY;
  click->button.x = cell.get_x() + 5;
  click->button.y = cell.get_y() + 5;
  gdk_event_set_device(
      click, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(click);
  gdk_event_free(click);
  ASSERT_TRUE(PumpUntil([&] { return editing.menu.get_visible(); }));
  EXPECT_EQ(editing.SelectedRecords(), std::vector<int>{4});
  for (Gtk::MenuItem* item : {&editing.openItem, &editing.copyItem, &editing.editItem,
                              &editing.deleteItem, &editing.pendingItem, &editing.doneItem}) {
    EXPECT_TRUE(item->get_sensitive());
    EXPECT_FALSE(item->get_accessible()->get_name().empty());
  }
  EXPECT_FALSE(editing.undoItem.get_sensitive());
  editing.menu.popdown();

  editing.doneItem.activate();
  OnCatalogue(*form).base.get_selection()->unselect_all();
  OnCatalogue(*form).base.get_selection()->select(Gtk::TreeModel::Path("0"));
  editing.pendingItem.activate();
  OnCatalogue(*form).base.get_selection()->select(Gtk::TreeModel::Path("3"));
  std::vector<Site> sites = kSites;
  sites[0].date = "";
  sites[3].date = tarvik::test::Today();
  EXPECT_EQ(ReadCatalogueFiles(dir), Expected(sites));

  editing.copyItem.activate();
  EXPECT_TRUE(PumpUntil([] {
    return Gtk::Clipboard::get()->wait_for_text() ==
           "http://alpha-catalog.test/add\nhttp://delta-catalog.test/";
  }));

  OnCatalogue(*form).base.get_selection()->unselect_all();
  CursorOn(5);
  editing.openItem.activate();
  EXPECT_EQ(InView(*form).PageControl1.get_current_page(), tarvik::ProjectView::kBrowserPage);
  EXPECT_EQ(OnBrowser(*form).CBURL.get_entry()->get_text(), "http://epsilon-catalog.test/");

  editing.undoItem.activate();
  editing.undoItem.activate();
  EXPECT_EQ(ReadCatalogueFiles(dir), original);
}

}  // namespace
