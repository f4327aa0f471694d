// The catalogue page's tools through the real window: the question before a site goes in twice,
// "Список…" with a thousand addresses, Ctrl+F in 100,000 records, and the remaining count after
// an answer, an Add and an import.
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/AddressListDialog.h"
#include "app/Unit1.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/browser/DialogAnswers.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::CatalogueStore;
using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;
using tarvik::test::QuestionAnswerer;
using tarvik::test::ReadCatalogueFiles;
using tarvik::test::SendKey;
using tarvik::test::TempDir;

namespace {

using Files = tarvik::test::CatalogueFiles;

// Writes a catalogue of `records` records through the store: record i has the address
// http://siteI.ru/add.php and the notes "заметка I".
void WriteCatalogue(const TempDir& dir, int records, const std::string& specialNotes = "") {
  std::vector<std::string> urls;
  for (int i = 1; i <= records; ++i)
    urls.push_back("http://site" + std::to_string(i) + ".ru/add.php");
  // The callback edits the grid before it is written. The grid has two rows more than records (20
  // records give 22 rows), so row i of a column is record i, and notes[i] is record i's notes.
  tarvik::test::WritePendingCatalogue(dir, urls, [&](Catalogue& grid) {
    grid.EditColumn(Catalogue::kNotes, [&](std::vector<std::string>& notes) {
      for (int i = 1; i <= records; ++i)
        notes[i] = AnsiCodec::FromUtf8("заметка " + std::to_string(i));
    });
    // With 100,000 records this is record 75000, the one the Ctrl+F test expects to find by a word
    // of these notes.
    if (!specialNotes.empty())
      grid.SetCell(Catalogue::kNotes, records * 3 / 4, AnsiCodec::FromUtf8(specialNotes));
  });
}

class CatalogueToolsTest : public tarvik::test::WindowTest {
 protected:
  // Pumps pending events first so both labels have caught up, then checks that the catalogue page
  // and the browser page show the same remaining count.
  static std::string Remaining(TForm1& form) {
    PumpPending();
    EXPECT_EQ(OnCatalogue(form).Label5.get_text(), OnBrowser(form).Label6.get_text());
    return OnCatalogue(form).Label5.get_text();
  }
};

TEST_F(CatalogueToolsTest, AddOfAStoredSiteAsksAndNoWritesNothingWhileYesAdds) {
  WriteCatalogue(dir, 20);
  const Files before = ReadCatalogueFiles(dir);
  auto form = Open();

  // With www added and a trailing slash, the address still matches record 17, and the question
  // quotes the stored form of the address.
  OnCatalogue(*form).EURL.set_text("http://www.site17.ru/add.php/");
  OnCatalogue(*form).Zamet.set_text("ещё раз");
  {
    QuestionAnswerer no(Gtk::RESPONSE_NO);
    OnCatalogue(*form).BitBtn1.clicked();
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0],
              "Этот сайт уже есть в базе: запись 17, http://site17.ru/add.php Добавить ещё раз?");
    EXPECT_TRUE(no.defaultIsNo);
  }
  // 22 rows is still the 20 records plus the two extra rows. "Нет" writes nothing and keeps both
  // boxes filled, so the user can change the entry.
  EXPECT_EQ(form->View().Base().RowCount(), 22);
  EXPECT_EQ(ReadCatalogueFiles(dir), before);
  EXPECT_EQ(OnCatalogue(*form).EURL.get_text(), "http://www.site17.ru/add.php/");
  EXPECT_EQ(OnCatalogue(*form).Zamet.get_text(), "ещё раз");

  // Enter in the address box asks too; "Да" adds the record.
  {
    QuestionAnswerer yes(Gtk::RESPONSE_YES);
    OnCatalogue(*form).EURL.grab_focus();
    SendKey(OnCatalogue(*form).EURL, GDK_KEY_Return);
    // The question may come only after the key is handled, so the loop runs until it is recorded.
    PumpUntil([&] { return !yes.texts.empty(); });
    EXPECT_EQ(yes.texts.size(), 1u);
  }
  ASSERT_EQ(form->View().Base().RowCount(), 23);
  // The new record holds the address exactly as typed, with www and the slash kept.
  EXPECT_EQ(form->View().Base().Cell(Catalogue::kUrl, 21), "http://www.site17.ru/add.php/");
  EXPECT_NE(dir.Read("url.rtf"), before.at("url.rtf"));

  // A new site asks nothing.
  OnCatalogue(*form).EURL.set_text("http://site21.ru/add.php");
  // Armed so that any question would be recorded; none is expected for an address that is not
  // stored yet.
  QuestionAnswerer none(Gtk::RESPONSE_NO);
  OnCatalogue(*form).BitBtn1.clicked();
  PumpPending();
  EXPECT_TRUE(none.texts.empty());
  EXPECT_EQ(form->View().Base().RowCount(), 24);
}

TEST_F(CatalogueToolsTest, AThousandPastedWithAHundredStoredAddsNineHundredPending) {
  WriteCatalogue(dir, 100);
  auto form = Open();
  EXPECT_EQ(Remaining(*form), "Осталось: 100 из 100");

  OnCatalogue(*form).BitBtn19.clicked();
  tarvik::AddressListDialog* dialog = form->View().ListDialog();
  ASSERT_NE(dialog, nullptr);
  PumpUntil([&] { return dialog->get_mapped(); });
  // A "#" line and a blank line after every 250 addresses. The report's "отклонено: 0" shows that
  // they are skipped, not refused.
  std::string text = "# список с форума\r\n";
  for (int i = 1; i <= 1000; ++i) {
    // The stored hundred as people write them: https, no path slash trouble, capitals, www.
    text += i <= 100 ? "HTTPS://WWW.site" + std::to_string(i) + ".RU/add.php\r\n"
                     : "http://new" + std::to_string(i) + ".ru/\r\n";
    if (i % 250 == 0) text += "\r\n";
  }
  dialog->ListText.get_buffer()->set_text(text);
  dialog->ListType.get_entry()->set_text("поисковик");
  dialog->AddButton.clicked();
  // The import runs in steps on the main loop, so the test pumps until the dialog stops being
  // busy.
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }));
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 900, уже были в базе: 100, отклонено: 0");
  // 100 stored, plus 900 new, plus the two extra rows gives 1002.
  EXPECT_EQ(form->View().Base().RowCount(), 1002);
  EXPECT_EQ(Remaining(*form), "Осталось: 1000 из 1000");
  EXPECT_EQ(OnCatalogue(*form).Memo1.get_buffer()->get_text(), "1000\r\n");

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 1002);
  // The new addresses follow in pasted order, new101 at row 101. Each takes the type typed in the
  // dialog and is marked pending.
  for (int row = 101; row <= 1000; ++row) {
    ASSERT_EQ(loaded.Cell(Catalogue::kUrl, row), "http://new" + std::to_string(row) + ".ru/");
    EXPECT_EQ(loaded.Cell(Catalogue::kType, row), AnsiCodec::FromUtf8("поисковик"));
    EXPECT_EQ(loaded.Cell(Catalogue::kDate, row), Catalogue::kPending);
  }

  // A second pass finds them all in the catalogue; refused lines are listed and kept.
  dialog->ListText.get_buffer()->set_text("http://new500.ru\nftp://no-scheme.ru\nhttp://日本.jp\n");
  dialog->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }));
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 0, уже были в базе: 1, отклонено: 2");
  EXPECT_EQ(dialog->ListText.get_buffer()->get_text(), "ftp://no-scheme.ru\nhttp://日本.jp\n");
  const std::string refused = dialog->RefusedText.get_buffer()->get_text();
  EXPECT_NE(refused.find("строка 2: ftp://no-scheme.ru"), std::string::npos) << refused;
  // The catalogue loaded before this pass still has the window's row count, so this pass added
  // nothing.
  EXPECT_EQ(loaded.RowCount(), form->View().Base().RowCount());
}

TEST_F(CatalogueToolsTest, AWindows1251CsvFileWithCrLinesIsReadAndAdded) {
  WriteCatalogue(dir, 2);
  // Converted to the ANSI code page and split by bare CR. It mixes ";" and "," separators, a
  // quoted field holding commas, a blank line and a comment line. site1 is already stored, so 3
  // are added and 2 + 3 + 2 gives 7 rows.
  dir.Write("sites.csv", AnsiCodec::FromUtf8("# адрес;тип\rhttp://пример.рф/;каталог\r"
                                             "http://a.ru,x\r\r\"http://b.ru/?a=1,2\";y\r"
                                             "http://site1.ru/add.php;есть\r"));
  auto form = Open();
  OnCatalogue(*form).BitBtn19.clicked();
  tarvik::AddressListDialog* dialog = form->View().ListDialog();
  dialog->LoadFile(dir.File("sites.csv"));
  dialog->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }));
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 3, уже были в базе: 1, отклонено: 0");
  ASSERT_EQ(form->View().Base().RowCount(), 7);
  EXPECT_EQ(form->View().Base().Cell(Catalogue::kUrl, 3), AnsiCodec::FromUtf8("http://пример.рф/"));
  EXPECT_EQ(form->View().Base().Cell(Catalogue::kUrl, 4), "http://a.ru");
  EXPECT_EQ(form->View().Base().Cell(Catalogue::kUrl, 5), "http://b.ru/?a=1,2");

  // A file that cannot be read is said so, and the box keeps what it held.
  dialog->ListText.get_buffer()->set_text("http://kept.ru");
  // A file that cannot be read throws, and the list box text is left as it was.
  EXPECT_THROW(dialog->LoadFile(dir.File("missing.txt")), std::runtime_error);
  EXPECT_EQ(dialog->ListText.get_buffer()->get_text(), "http://kept.ru");
}

TEST_F(CatalogueToolsTest, TenThousandAreAddedInStepsWhileTheWindowGoesOn) {
  WriteCatalogue(dir, 10);
  auto form = Open();
  OnCatalogue(*form).BitBtn19.clicked();
  tarvik::AddressListDialog* dialog = form->View().ListDialog();
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "http://bulk" + std::to_string(i) + ".ru/\n";
  dialog->ListText.get_buffer()->set_text(text);
  int turns = 0;  // other idle work the main loop did meanwhile, taking turns with the import
  // Returning true keeps the handler connected. It counts only the turns taken while the import is
  // busy, so more than 5 shows that the import gives the loop back between steps.
  auto other = Glib::signal_idle().connect([&] {
    if (dialog->Busy()) ++turns;
    return true;
  });
  dialog->AddButton.clicked();
  // Right after the click the import is running and the button is disabled, so it cannot be
  // started a second time.
  EXPECT_TRUE(dialog->Busy());
  EXPECT_FALSE(dialog->AddButton.get_sensitive());
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }));
  other.disconnect();
  EXPECT_GT(turns, 5);
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 10000, уже были в базе: 0, отклонено: 0");
  EXPECT_TRUE(dialog->AddButton.get_sensitive());
  // 10 stored plus 10000 imported. In the file, the last one lands at row 10010 of 10012.
  EXPECT_EQ(Remaining(*form), "Осталось: 10010 из 10010");
  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  EXPECT_EQ(loaded.RowCount(), 10012);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 10010), "http://bulk9999.ru/");
}

TEST_F(CatalogueToolsTest, CtrlFFindsARecordByAWordOfItsNotesInAHundredThousand) {
  WriteCatalogue(dir, 100000, "сайт про Котов и собак");
  auto form = Open();
  const int special = 75000;
  OnCatalogue(*form).base.grab_focus();
  // The key goes to the window, not to a field, and must both show the bar and focus the search
  // field.
  SendKey(*form, GDK_KEY_f, GDK_CONTROL_MASK);
  ASSERT_TRUE(OnCatalogue(*form).findBar.get_visible());
  ASSERT_TRUE(OnCatalogue(*form).EFind.has_focus());
  EXPECT_EQ(OnCatalogue(*form).EFind.get_accessible()->get_name(), "Поиск в каталоге");

  // Turns the 0-based tree path into a record number; 0 means there is no cursor.
  auto cursorRow = [&] {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    OnCatalogue(*form).base.get_cursor(path, column);
    return path.empty() ? 0 : path[0] + 1;
  };
  // Upper-case "КОТОВ" finds "Котов", so the match ignores Cyrillic case. An empty status means a
  // match was found.
  OnCatalogue(*form).EFind.set_text("КОТОВ");
  EXPECT_EQ(cursorRow(), special);
  EXPECT_EQ(OnCatalogue(*form).findStatus.get_text(), "");

  // Typing searches on from the current record; Enter / F3 the next match, Shift+F3 the
  // previous one, round the end of the catalogue.
  OnCatalogue(*form).EFind.set_text("заметка 9999");
  EXPECT_EQ(cursorRow(), 99990);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_Return);
  EXPECT_EQ(cursorRow(), 99991);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_F3);
  EXPECT_EQ(cursorRow(), 99992);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_F3, GDK_SHIFT_MASK);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_F3, GDK_SHIFT_MASK);
  EXPECT_EQ(cursorRow(), 99990);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_F3, GDK_SHIFT_MASK);
  EXPECT_EQ(cursorRow(), 9999);
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_F3, GDK_SHIFT_MASK);
  EXPECT_EQ(cursorRow(), 99999);
  // 100000 records plus two rows: Enter in the search field added no record.
  EXPECT_EQ(form->View().Base().RowCount(), 100002) << "Enter in the field must not Add";

  OnCatalogue(*form).EFind.set_text("нет такого");
  EXPECT_EQ(OnCatalogue(*form).findStatus.get_text(), "Не найдено");
  SendKey(OnCatalogue(*form).EFind, GDK_KEY_Escape);
  EXPECT_FALSE(OnCatalogue(*form).findBar.get_visible());
}

TEST_F(CatalogueToolsTest, RemainingCountFollowsAnswersAddsAndImports) {
  WriteCatalogue(dir, 3);
  auto form = Open();
  // Any message the dialog would show is turned into a test failure.
  TForm2 dialog(*form, [](const std::string& message) { ADD_FAILURE() << message; });
  form->SetForm2(dialog);
  EXPECT_EQ(Remaining(*form), "Осталось: 3 из 3");

  using tarvik::test::Answer;
  Answer answer = Answer::kYes;
  // Each time the dialog is shown it is given the current value of `answer`, which is changed
  // between clicks.
  auto shown = tarvik::test::OnEachShow(dialog, [&] { tarvik::test::Give(dialog, answer); });
  OnBrowser(*form).BitBtn3.clicked();  // the walk opens record 1
  OnBrowser(*form).BitBtn3.clicked();  // "Да" for it
  EXPECT_EQ(Remaining(*form), "Осталось: 2 из 3");
  answer = Answer::kNo;
  OnBrowser(*form)
      .BitBtn3.clicked();  // "Нет" for record 2: declined, not pending while the run lasts
  EXPECT_EQ(Remaining(*form), "Осталось: 1 из 3");
  shown.disconnect();

  OnCatalogue(*form).EURL.set_text("http://fresh.ru/");
  OnCatalogue(*form).BitBtn1.clicked();
  // The Add raises both counts by one: 1 of 3 becomes 2 of 4.
  EXPECT_EQ(Remaining(*form), "Осталось: 2 из 4");

  OnCatalogue(*form).BitBtn19.clicked();
  tarvik::AddressListDialog* list = form->View().ListDialog();
  // fresh.ru is already stored, so only two are added: 4 of 6.
  list->ListText.get_buffer()->set_text("http://one.ru\nhttp://two.ru\nhttp://fresh.ru\n");
  list->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !list->Busy(); }));
  EXPECT_EQ(Remaining(*form), "Осталось: 4 из 6");
}

}  // namespace
