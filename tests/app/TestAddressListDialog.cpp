// "Список…" through the real window: rows pasted from a spreadsheet through the clipboard, a
// semicolon CSV file with a header, UTF-16 and binary files, a big file with its progress and
// "Остановить", a large list saved while the dialog paints and stopped during its save, and the
// list of skipped rows growing with the dialog.
#include "app/AddressListDialog.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::CatalogueStore;
using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;
using tarvik::test::SendKey;
using tarvik::test::TempDir;

namespace {

// Each test starts with two pending records, the window open and the "Список…" dialog shown.
// dialog comes from the view, and the fixture never deletes it.
class AddressListDialogTest : public tarvik::test::WindowTest {
 protected:
  AddressListDialogTest() {
    // Two records: http://site1.ru/ and http://site2.ru/.
    tarvik::test::WritePendingCatalogue(dir, {"http://site1.ru/", "http://site2.ru/"});
    form = Open();
    OnCatalogue(*form).BitBtn19.clicked();
    dialog = form->View().ListDialog();
    // Keys, sizes and mapping checks in the tests need the dialog on screen first.
    PumpUntil([&] { return dialog->get_mapped(); });
  }

  // Clicks Add and waits until checking and saving are done. A failed ASSERT here returns only
  // from this helper, so the test goes on after a timeout.
  void AddAndWait() {
    dialog->AddButton.clicked();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }));
  }
  std::string Box() { return dialog->ListText.get_buffer()->get_text(); }
  std::string Told() { return dialog->RefusedText.get_buffer()->get_text(); }
  // Reads the catalogue back from its files, so it shows what was saved rather than what the grid
  // holds.
  Catalogue Loaded() {
    Catalogue loaded;
    CatalogueStore(dir.Path()).LoadCatalogue(loaded);
    return loaded;
  }
  // Cells are stored in the codec's encoding. ToUtf8 makes them comparable with the UTF-8
  // literals.
  static std::string Utf8(const Catalogue& c, int column, int row) {
    return AnsiCodec::ToUtf8(c.Cell(column, row));
  }

  std::unique_ptr<TForm1> form;
  tarvik::AddressListDialog* dialog = nullptr;
};

TEST_F(AddressListDialogTest, SpreadsheetRowsPastedFromTheClipboardKeepTypesAndNotes) {
  Gtk::Clipboard::get()->set_text(
      "catalog-one.ru\tпоисковик\tвход через почту\r\n"
      "www.catalog-two.ru/submit\t\tбез типа\r\n"
      "http://site2.ru\tкаталог\t\r\n"
      "\t\t\r\n"
      "https://catalog-one.ru/\tрейтинг\t\r\n"
      "не адрес\tкаталог\t\r\n");
  dialog->ListText.grab_focus();
  SendKey(dialog->ListText, GDK_KEY_v, GDK_CONTROL_MASK);
  ASSERT_TRUE(PumpUntil([&] { return !Box().empty(); }));
  dialog->ListType.get_entry()->set_text("рейтинг(счетчик)");
  AddAndWait();

  EXPECT_EQ(dialog->Report.get_text(),
            "Добавлено: 2, уже были в базе: 1, повторов в списке: 1, отклонено: 1");
  EXPECT_EQ(Told(),
            "строка 3: http://site2.ru — уже в базе: запись 2\n"
            "строка 5: https://catalog-one.ru/ — повтор строки 1\n"
            "строка 6: не адрес\tкаталог\t — не адрес http:// или https://\n");
  // Only the refused row is given back in the box. Repeated and known rows are dropped.
  EXPECT_EQ(Box(), "не адрес\tкаталог\t\n");
  const Catalogue loaded = Loaded();
  ASSERT_EQ(loaded.RowCount(), 6);
  EXPECT_EQ(Utf8(loaded, Catalogue::kUrl, 3), "http://catalog-one.ru");
  EXPECT_EQ(Utf8(loaded, Catalogue::kType, 3), "поисковик");
  EXPECT_EQ(Utf8(loaded, Catalogue::kNotes, 3), "вход через почту");
  EXPECT_EQ(Utf8(loaded, Catalogue::kUrl, 4), "http://www.catalog-two.ru/submit");
  EXPECT_EQ(Utf8(loaded, Catalogue::kType, 4), "рейтинг(счетчик)");
  EXPECT_EQ(Utf8(loaded, Catalogue::kNotes, 4), "без типа");
  EXPECT_EQ(loaded.Cell(Catalogue::kDate, 4), Catalogue::kPending);
}

TEST_F(AddressListDialogTest, ASemicolonCsvWithAHeaderAndAUtf16FileAreReadAndABinaryOneRefused) {
  dir.Write("sites.csv", AnsiCodec::FromUtf8("Сайт;Тип;Заметки\r\n"
                                             "# старые\r\n"
                                             "catalog-three.ru;каталог;\"через форму; долго\"\r\n"
                                             "ftp://files.ru;каталог;\r\n"
                                             "http://site1.ru/;каталог;\r\n"));
  dialog->LoadFile(dir.File("sites.csv"));
  AddAndWait();
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 1, уже были в базе: 1, отклонено: 1");
  EXPECT_EQ(Told(),
            "строка 4: ftp://files.ru;каталог; — не адрес http:// или https://\n"
            "строка 5: http://site1.ru/ — уже в базе: запись 1\n");
  // The refused row goes back under its header, so that it reads the same way when mended.
  EXPECT_EQ(Box(), "Сайт;Тип;Заметки\nftp://files.ru;каталог;\n");
  const Catalogue loaded = Loaded();
  ASSERT_EQ(loaded.RowCount(), 5);
  EXPECT_EQ(Utf8(loaded, Catalogue::kUrl, 3), "http://catalog-three.ru");
  EXPECT_EQ(Utf8(loaded, Catalogue::kNotes, 3), "через форму; долго");

  // "http://a.ru\tсайт\n" as a spreadsheet saves "Unicode text".
  dir.Write("unicode.txt", std::string("\xFF\xFE"
                                       "h\0t\0t\0p\0:\0/\0/\0a\0.\0r\0u\0\t\0"
                                       "\x41\x04\x30\x04\x39\x04\x42\x04\n\0",
                                       36));
  // A UTF-16 text file is read into the box as UTF-8 text.
  dialog->LoadFile(dir.File("unicode.txt"));
  EXPECT_EQ(Box(), "http://a.ru\tсайт\n");

  // A short binary file: LoadFile throws a runtime_error naming the file, and the box keeps its
  // earlier text.
  dir.Write("sites.xlsx", std::string("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0", 14));
  try {
    dialog->LoadFile(dir.File("sites.xlsx"));
    ADD_FAILURE() << "a binary file was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("«sites.xlsx» не текстовый"), std::string::npos);
  }
  EXPECT_EQ(Box(), "http://a.ru\tсайт\n");
}

// 60000 rows plus the header make the 60001 lines the note reports. A file this big is held rather
// than put in the box.
TEST_F(AddressListDialogTest, ABigFileShowsProgressAtOnceStopsWithNothingAddedAndThenGoesIn) {
  std::string text = "Адрес\tТип\n";
  const int lines = 60000;
  for (int i = 0; i < lines; ++i) text += "big-list-site-" + std::to_string(i) + ".ru\tкаталог\n";
  dir.Write("big.txt", text);
  const std::string urlBefore = dir.Read("url.rtf");
  dialog->LoadFile(dir.File("big.txt"));
  // Held as read: the box stays empty and says what it holds instead.
  EXPECT_TRUE(dialog->FileNote.get_visible());
  EXPECT_NE(dialog->FileNote.get_text().find("«big.txt»: строк 60001"), std::string::npos)
      << dialog->FileNote.get_text();
  EXPECT_EQ(Box(), "");

  int paints = 0;
  auto painted = form->signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) {
    ++paints;
    return false;
  });
  // Progress and the stop button show at once, before any pumping, so the checks can run right
  // after the click.
  dialog->AddButton.clicked();
  EXPECT_TRUE(dialog->Progress.get_visible());
  EXPECT_TRUE(dialog->StopButton.get_visible());
  ASSERT_TRUE(PumpUntil([&] { return dialog->Progress.get_fraction() > 0; }));
  form->queue_draw();
  // Escape stops the import at once: Busy is false without a pump. The 4 rows and url.rtf stay as
  // they were.
  SendKey(*dialog, GDK_KEY_Escape);
  EXPECT_FALSE(dialog->Busy());
  EXPECT_EQ(dialog->Report.get_text(), "Остановлено: ничего не добавлено.");
  EXPECT_EQ(form->View().Base().RowCount(), 4);
  EXPECT_EQ(dir.Read("url.rtf"), urlBefore);
  EXPECT_TRUE(dialog->get_visible()) << "Escape stops the import, it does not close the dialog";

  // The file is still held: "Добавить" again takes it all, the window painting meanwhile.
  auto redraw = Glib::signal_timeout().connect(
      [&] {
        form->queue_draw();
        return true;
      },
      20);
  paints = 0;
  dialog->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }, 120000));
  redraw.disconnect();
  painted.disconnect();
  EXPECT_GT(paints, 0);
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 60000, уже были в базе: 0, отклонено: 0");
  EXPECT_FALSE(dialog->FileNote.get_visible());
  const Catalogue loaded = Loaded();
  // 4 rows before plus 60000 added gives 60004. The first new row is 3, so site i sits at row 3 +
  // i, and site 59999 at row 60002.
  ASSERT_EQ(loaded.RowCount(), 60004);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 60002), "http://big-list-site-59999.ru");
}

TEST_F(AddressListDialogTest, ALargeListIsSavedWhileTheDialogPaintsAndAStopThenAddsNothing) {
  const auto writeList = [&](const std::string& name, const std::string& site) {
    std::string text;
    for (int i = 0; i < 300000; ++i) text += site + std::to_string(i) + ".ru/add\tкаталог\n";
    dir.Write(name, text);
  };
  writeList("first.txt", "first-list-site");
  writeList("second.txt", "second-list-site");
  int checkingFrames = 0, savingFrames = 0;
  // Frames are counted separately while saving and while only checking, so both phases are shown
  // to let the dialog paint.
  auto painted = dialog->signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) {
    if (dialog->Saving())
      ++savingFrames;
    else if (dialog->Busy())
      ++checkingFrames;
    return false;
  });

  dialog->LoadFile(dir.File("first.txt"));
  dialog->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return dialog->Saving(); }, 120000));
  EXPECT_EQ(dialog->Progress.get_text(), "Запись каталога…");
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }, 120000));
  EXPECT_GT(checkingFrames, 0);
  EXPECT_GT(savingFrames, 0);
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 300000, уже были в базе: 0, отклонено: 0");
  const std::string urlSaved = dir.Read("url.rtf");
  EXPECT_NE(urlSaved.find("http://first-list-site299999.ru/add\r\n"), std::string::npos);
  // 4 rows plus 300000 gives 300004.
  ASSERT_EQ(form->View().Base().RowCount(), 300004);

  // Escape while the second list's records are being saved: the old files stay, and so does
  // the grid.
  dialog->LoadFile(dir.File("second.txt"));
  dialog->AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return dialog->Saving(); }, 120000));
  // While the second list is saving, the grid already shows its rows: 600004. After Escape the
  // grid is back to 300004 and url.rtf matches the first save. The file is no longer held, so the
  // report asks for it to be read again.
  EXPECT_EQ(form->View().Base().RowCount(), 600004);
  SendKey(*dialog, GDK_KEY_Escape);
  ASSERT_TRUE(PumpUntil([&] { return !dialog->Busy(); }, 120000));
  painted.disconnect();
  EXPECT_EQ(dialog->Report.get_text(),
            "Остановлено: ничего не добавлено. Чтобы добавить адреса, прочитайте файл снова.");
  EXPECT_EQ(form->View().Base().RowCount(), 300004);
  EXPECT_EQ(dir.Read("url.rtf"), urlSaved);
  EXPECT_FALSE(dialog->FileNote.get_visible());
  EXPECT_TRUE(dialog->AddButton.get_sensitive());
  EXPECT_TRUE(dialog->get_visible());
}

TEST_F(AddressListDialogTest, SaysWhichColumnsItTakesAndTellsTheRowsThatHadMore) {
  EXPECT_NE(dialog->ListLabel.get_text().find("адрес, тип, заметки"), std::string::npos);
  const std::string hint = dialog->ListHint.get_text();
  for (const char* words : {"одному адресу в строке", "«адрес, тип, заметки»", "табуляцию",
                            "«;» либо «,»", "CSV", "Другие столбцы не берутся"}) {
    EXPECT_NE(hint.find(words), std::string::npos) << words;
  }
  EXPECT_TRUE(dialog->ListHint.get_mapped());
  // The box's accessible description is the hint itself, so a screen reader gives the same
  // guidance.
  EXPECT_EQ(dialog->ListText.get_accessible()->get_name(), "Адреса или строки таблицы");
  EXPECT_EQ(dialog->ListText.get_accessible()->get_description(), hint);

  // Row 1 has five filled columns. Row 2 has a fourth column that is empty and is not counted as
  // extra, so only row 1 is told.
  dialog->ListText.get_buffer()->set_text(
      "a-site.ru\tкаталог\tзаметка\tлишнее\tещё\nb-site.ru\tкаталог\t\t\n");
  AddAndWait();
  EXPECT_EQ(dialog->Report.get_text(),
            "Добавлено: 2, уже были в базе: 0, отклонено: 0, строк с лишними столбцами: 1");
  EXPECT_EQ(Told(),
            "строка 1: a-site.ru\tкаталог\tзаметка\tлишнее\tещё — добавлена без лишних "
            "столбцов: берутся только адрес, тип и заметки\n");
  EXPECT_TRUE(dialog->RefusedText.get_mapped());
  EXPECT_EQ(Box(), "");
  EXPECT_EQ(Utf8(Loaded(), Catalogue::kNotes, 3), "заметка");
}

TEST_F(AddressListDialogTest, AQuotedTabAFormulaAndAHugeAddressInASemicolonFile) {
  // A file of 3 MB is held, not shown; its huge row is told by its line, and its start only.
  const std::string huge = "http://huge.example/" + std::string(3 << 20, 'x');
  dir.Write("hostile.csv",
            "Адрес;Тип;Заметки\r\n"
            "tab-site.ru;каталог;\"с\tтабом; и точкой с запятой\"\r\n" +
                huge + ";каталог;\r\n" +
                "formula-site.ru;каталог;\"'=HYPERLINK(\"\"http://x\"\")\"\r\n");
  dialog->LoadFile(dir.File("hostile.csv"));
  EXPECT_TRUE(dialog->FileNote.get_visible());
  AddAndWait();
  EXPECT_EQ(dialog->Report.get_text(), "Добавлено: 2, уже были в базе: 0, отклонено: 1");
  const std::string told = Told();
  const std::string start = "строка 3: http://huge.example/xxx";
  EXPECT_EQ(told.substr(0, start.size()), start);
  EXPECT_NE(told.find("… — адрес длиннее 32768 знаков"), std::string::npos) << told.substr(0, 300);
  EXPECT_LT(told.size(), 1000u);
  // The refused row is not given back cut short; the header is.
  EXPECT_EQ(Box(), "Адрес;Тип;Заметки\n");
  const Catalogue loaded = Loaded();
  ASSERT_EQ(loaded.RowCount(), 6);
  EXPECT_EQ(Utf8(loaded, Catalogue::kUrl, 3), "http://tab-site.ru");
  EXPECT_EQ(Utf8(loaded, Catalogue::kNotes, 3), "с\tтабом; и точкой с запятой");
  EXPECT_EQ(Utf8(loaded, Catalogue::kUrl, 4), "http://formula-site.ru");
  // The leading apostrophe before the formula is removed, and the doubled quotes in the CSV become
  // single quotes.
  EXPECT_EQ(Utf8(loaded, Catalogue::kNotes, 4), "=HYPERLINK(\"http://x\")");
}

TEST_F(AddressListDialogTest, ALongRefusedRowWrapsSoThatItsReasonIsSeen) {
  std::string row = "не-адрес";
  while (row.size() < 400) row += "-и-ещё-длиннее";
  dialog->ListText.get_buffer()->set_text(row + "\n");
  AddAndWait();
  ASSERT_TRUE(PumpUntil([&] { return dialog->RefusedText.get_mapped(); }));
  // Lets the layout settle before the positions are measured.
  PumpPending();
  auto buffer = dialog->RefusedText.get_buffer();
  Gtk::TextIter reasonEnd = buffer->begin();
  reasonEnd.forward_to_line_end();
  const std::string shown = buffer->get_text(buffer->begin(), reasonEnd);
  const std::string reasonText = " — не адрес http:// или https://";
  ASSERT_GT(shown.size(), reasonText.size());
  ASSERT_EQ(shown.substr(shown.size() - reasonText.size()), reasonText);
  Gdk::Rectangle seen, reason;
  dialog->RefusedText.get_visible_rect(seen);
  dialog->RefusedText.get_iter_location(reasonEnd, reason);
  // The end of the reason lies within the visible width, and below the first line (y > 0), so the
  // row wrapped instead of scrolling sideways.
  EXPECT_LE(reason.get_x(), seen.get_x() + seen.get_width());
  EXPECT_LE(dialog->RefusedText.get_allocated_width(),
            dialog->RefusedText.get_parent()->get_allocated_width());
  EXPECT_GT(reason.get_y(), 0) << "the row takes more than one line";
}

TEST_F(AddressListDialogTest, TheListOfSkippedRowsGrowsWithTheDialog) {
  std::string text;
  // 40 refused rows are more than the pane shows at its first size.
  for (int i = 0; i < 40; ++i) text += "не адрес " + std::to_string(i) + "\n";
  dialog->ListText.get_buffer()->set_text(text);
  AddAndWait();
  ASSERT_TRUE(dialog->RefusedText.is_visible());
  PumpPending();
  const int before = dialog->RefusedText.get_parent()->get_allocated_height();
  dialog->resize(600, 900);
  // The pane's parent must grow by more than 100 pixels after the resize to 600×900, so the list
  // takes up the dialog's new height.
  ASSERT_TRUE(PumpUntil([&] {
    return dialog->RefusedText.get_parent()->get_allocated_height() > before + 100;
  })) << before;
  EXPECT_EQ(dialog->RefusedText.get_accessible()->get_name(), "Отклонённые строки");
}

}  // namespace
