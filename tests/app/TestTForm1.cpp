// The main window as the user meets it: start-up positions, the failure box, Enter and the other
// keys, quick copy from anywhere, and the close request with its close-time work.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DataDirectory.h"
#include "app/Unit1.h"
#include "browser/AddressPolicy.h"
#include "browser/BrowserNavigation.h"
#include "browser/Promotion.h"
#include "browser/PublisherSite.h"
#include "tests/app/OwnScreen.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Texts.h"
#include "tests/support/Ui.h"

using tarvik::ProfileField;
using tarvik::test::Ansi;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;
using tarvik::test::SendKey;
using tarvik::test::SetClipboard;
using tarvik::test::TempDir;

namespace {

const std::string kCrLf = "\r\n";

// The column files of a catalogue that has no record yet, as the close writes them.
std::string EmptyColumn(const std::string& header) { return Ansi(header) + kCrLf + kCrLf; }

std::string ClipboardText() { return Gtk::Clipboard::get()->wait_for_text(); }

class TForm1Test : public tarvik::test::WindowTest {
 protected:
  // Sends a close request as the window manager does, and lets it be handled.
  static void RequestClose(TForm1& form) {
    form.close();
    PumpPending();
  }

  MessageBoxWatcher boxes;
};

TEST_F(TForm1Test, StartsInAnEmptyDirectoryWithoutAMessage) {
  auto form = Open();
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(form->get_title(), "Tarvik");
  int width = 0, height = 0;
  form->get_default_size(width, height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 722);
  EXPECT_EQ(InView(*form).PageControl1.get_current_page(), 0);
  EXPECT_EQ(InView(*form).PageControl1.get_n_pages(), 3);

  EXPECT_EQ(form->View().Base().RowCount(), 2);
  EXPECT_EQ(OnCatalogue(*form).Memo1.get_buffer()->get_text(), "0\r\n");
  EXPECT_EQ(OnCatalogue(*form).EURL.get_text(), "http://");
  EXPECT_EQ(OnCatalogue(*form).CType.get_entry_text(), "каталог");
  EXPECT_EQ(OnProfile(*form).PURL.get_text(), "");
  EXPECT_EQ(OnBrowser(*form).CBURL.get_entry()->get_text(), tarvik::PublisherSite::StartPage());
  EXPECT_FALSE(OnBrowser(*form).TBBack.get_sensitive());
  EXPECT_FALSE(OnBrowser(*form).TBForward.get_sensitive());
  EXPECT_EQ(OnBrowser(*form).Edit2.get_text(), "0");
  // The first navigation made the first promotion step.
  EXPECT_EQ(form->View().Promo().PromoCounter(), 1u);
  // The grid's header row is the view's header.
  EXPECT_EQ(OnCatalogue(*form).base.get_column(1)->get_title(), "Адрес (URL)");
}

TEST_F(TForm1Test, AllThreeBrowsersShowTheProgramsOwnPagesOffline) {
  auto form = Open();
  using tarvik::test::Evaluate;
  using tarvik::test::Settled;
  const auto pages = tarvik::PublisherSite::PromoPages();
  ASSERT_TRUE(PumpUntil([&] {
    return Settled(*InView(*form).CppWebBrowser1, "tarvik:start") &&
           Settled(*InView(*form).CppWebBrowser2, pages[0]) &&
           Settled(*InView(*form).CppWebBrowser3, pages[5]);
  }));
  // The pages themselves, not the engine's error pages.
  EXPECT_TRUE(PumpUntil([&] {
    return InView(*form).CppWebBrowser1->LocationName() == "Tarvik" &&
           InView(*form).CppWebBrowser2->LocationName() == "Да, Нет, Не буду" &&
           InView(*form).CppWebBrowser3->LocationName() == "Профиль";
  }));

  // The dashboard tells where the files are and how to begin.
  const std::string text = Evaluate(*InView(*form).CppWebBrowser1, "document.body.innerText");
  EXPECT_NE(text.find(tarvik::DataDirectory::Shown(dir.Path())), std::string::npos) << text;
  EXPECT_NE(text.find("С чего начать"), std::string::npos) << text;
  EXPECT_NE(text.find("Создайте в папке данных папку project"), std::string::npos) << text;

  // The catalogue page, shown first, says over its empty grid where to begin.
  EXPECT_EQ(InView(*form).PageControl1.get_current_page(), tarvik::ProjectView::kCataloguePage);
  EXPECT_TRUE(OnCatalogue(*form).emptyHint.get_mapped());
  EXPECT_NE(OnCatalogue(*form).emptyHint.get_text().find("«Список…»"), std::string::npos);

  // It is built anew on each load, from the catalogue as it stands.
  OnCatalogue(*form).EURL.set_text("http://catalog.example/add");
  form->BitBtn1Click();
  EXPECT_FALSE(OnCatalogue(*form).emptyHint.get_visible());
  webkit_web_view_reload(InView(*form).CppWebBrowser1->View());
  EXPECT_TRUE(PumpUntil([&] {
    const std::string now = Evaluate(*InView(*form).CppWebBrowser1, "document.body.innerText");
    return now.find("С чего начать") == std::string::npos;
  }));
  EXPECT_EQ(Evaluate(*InView(*form).CppWebBrowser1,
                     "[...document.querySelectorAll('.figure .value')].map(e => "
                     "e.textContent).join(' ')"),
            "1 1 0 0");
  EXPECT_TRUE(boxes.Boxes().empty());
}

struct FailedStart {
  const char* name;
  std::string count;
  bool withIndex;
  std::string message;
};

class TForm1FailedStart : public TForm1Test, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(TForm1FailedStart, ShowsOneBoxBeforeTheWindowAndSkipsTheLaterPositions) {
  const FailedStart& c = GetParam();
  dir.Write("count.rtf", c.count);
  if (c.withIndex) dir.Write("index.rtf", "\xB9\r\n1\r\n\r\n");
  // A profile that would load if its turn came.
  dir.Write("project/url.rtf", "http://my.site/\r\n");
  auto form = Open();

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const auto& box = boxes.Boxes()[0];
  EXPECT_EQ(box.text, c.message);
  EXPECT_EQ(box.title, "TarvikFREE");
  EXPECT_TRUE(box.error);
  EXPECT_FALSE(box.mainWindowVisible);

  EXPECT_EQ(OnProfile(*form).PURL.get_text(), "");
  EXPECT_EQ(form->View().Promo().PromoCounter(), 0u);
  EXPECT_TRUE(form->get_visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, TForm1FailedStart,
                         ::testing::Values(FailedStart{"MissingUrlFile", "1\r\n", true,
                                                       "Cannot open file url.rtf."},
                                           FailedStart{"CountNotANumber", "abc\r\n", false,
                                                       "'abc' is not a valid integer value."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TForm1Test, CloseRightAwayWritesTheEmptyCatalogue) {
  auto form = Open();
  RequestClose(*form);
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(tarvik::test::ReadCatalogueFiles(dir),
            (tarvik::test::CatalogueFiles{{"index.rtf", "\xB9\r\n\r\n"},
                                          {"url.rtf", EmptyColumn("Адрес (URL)")},
                                          {"type.rtf", EmptyColumn("Тип")},
                                          {"zamet.rtf", EmptyColumn("Заметки")},
                                          {"date.rtf", EmptyColumn("Дата регистрации")},
                                          {"otvet.rtf", EmptyColumn("Ссылку поставили?")},
                                          {"count.rtf", "0\r\n"}}));
}

TEST_F(TForm1Test, EnterOnTheCataloguePageAddsAndTheCloseKeepsIt) {
  auto form = Open();
  OnCatalogue(*form).EURL.grab_focus();
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_Return);

  EXPECT_EQ(form->View().Base().RowCount(), 3);
  EXPECT_EQ(OnCatalogue(*form).Memo1.get_buffer()->get_text(), "1\r\n");
  EXPECT_EQ(OnCatalogue(*form).EURL.get_text(), "http://www.");
  EXPECT_EQ(dir.Read("index.rtf"), std::string("\xB9\r\n1\r\n\r\n"));
  EXPECT_EQ(dir.Read("count.rtf"), "1\r\n");

  RequestClose(*form);
  EXPECT_TRUE(form->Closed());
  EXPECT_EQ(dir.Read("url.rtf"), Ansi("Адрес (URL)") + "\r\nhttp://\r\n\r\n");
  EXPECT_EQ(dir.Read("date.rtf"), Ansi("Дата регистрации") + "\r\n \r\n\r\n");
}

TEST_F(TForm1Test, ACloseThatFailsKeepsTheWindowOpenAndTheNextOneEndsIt) {
  auto form = Open();
  OnCatalogue(*form).EURL.set_text("http://a.example/");
  OnCatalogue(*form).BitBtn1.clicked();
  ASSERT_TRUE(boxes.Boxes().empty());
  const std::string before = dir.Read("url.rtf");
  // A declined row, so that the reset can be seen to happen before the failing save.
  form->View().Base().SetCell(tarvik::Catalogue::kDate, 1, tarvik::Catalogue::kDeclined);
  chmod(dir.File("index.rtf").c_str(), 0444);

  OnBrowser(*form).BitBtn6.clicked();  // "Выход" on the browser page
  PumpPending();
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(form->get_visible());
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Cannot create file index.rtf."});
  EXPECT_EQ(dir.Read("url.rtf"), before);
  EXPECT_EQ(form->View().Base().Cell(tarvik::Catalogue::kDate, 1), tarvik::Catalogue::kPending);

  chmod(dir.File("index.rtf").c_str(), 0644);
  RequestClose(*form);
  EXPECT_TRUE(form->Closed());
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(dir.Read("date.rtf").find("\r\n \r\n"), std::string::npos);
}

TEST_F(TForm1Test, EnterPressesTheDefaultButtonOfThePageShown) {
  dir.Write("project/.keep", "");
  auto form = Open();
  OnProfile(*form).PURL.set_text("http://my.site/");

  // The profile page: Enter in a field saves.
  InView(*form).PageControl1.set_current_page(1);
  OnProfile(*form).PName.set_text("Мой сайт");
  OnProfile(*form).PName.grab_focus();
  SendKey(OnProfile(*form).PName, GDK_KEY_Return);
  EXPECT_TRUE(dir.Exists("project/url.rtf"));
  EXPECT_TRUE(dir.Exists("project/name.rtf"));
  EXPECT_EQ(form->View().Base().RowCount(), 2);

  // The browser page: Enter on the field selector copies the project URL.
  SetClipboard("old");
  InView(*form).PageControl1.set_current_page(2);
  OnBrowser(*form).ComboBox1.get_entry()->grab_focus();
  SendKey(OnBrowser(*form).ComboBox1, GDK_KEY_Return);
  EXPECT_EQ(ClipboardText(), "http://my.site/");
  EXPECT_EQ(OnBrowser(*form).ComboBox1.get_active_row_number(), 0);
  EXPECT_EQ(OnBrowser(*form).ComboBox1.get_entry_text(), "URL проекта");

  // The address box keeps Enter for itself, with any modifier: it navigates, it does not copy.
  SetClipboard("old");
  const auto steps = form->View().Promo().PromoCounter();
  OnBrowser(*form).CBURL.get_entry()->grab_focus();
  SendKey(OnBrowser(*form).CBURL, GDK_KEY_Return, GDK_SHIFT_MASK);
  EXPECT_EQ(form->View().Promo().PromoCounter(), steps + 1);
  EXPECT_EQ(ClipboardText(), "old");

  // The catalogue page: Enter in the notes adds.
  InView(*form).PageControl1.set_current_page(0);
  OnCatalogue(*form).Zamet.grab_focus();
  SendKey(OnCatalogue(*form).Zamet, GDK_KEY_Return);
  EXPECT_EQ(form->View().Base().RowCount(), 3);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TForm1Test, CtrlDigitsCopyThePanelsButtonsFromAnywhere) {
  auto form = Open();
  // The start page's own progress would take the status bar from the copy's words.
  gint64 lastStatus = g_get_monotonic_time();
  OnBrowser(*form).StatusBar1.signal_text_pushed().connect(
      [&](guint, const Glib::ustring&) { lastStatus = g_get_monotonic_time(); });
  ASSERT_TRUE(PumpUntil(
      [&] { return tarvik::test::Settled(*InView(*form).CppWebBrowser1, "tarvik:start"); }));
  // The page's byte count is measured by a script after the load, and its title may come after
  // that and name it again: wait until the status bar has been quiet for a while.
  EXPECT_TRUE(PumpUntil([&] {
    return tarvik::test::StatusText(OnBrowser(*form).StatusBar1).rfind("Документ Tarvik:", 0) ==
               0 &&
           g_get_monotonic_time() - lastStatus > 500 * 1000;
  }));
  OnProfile(*form).PURL.set_text("http://my.site/");
  OnProfile(*form).PMail.set_text("me@my.site");
  OnProfile(*form).PPassword.set_text("s3cr3t");
  InView(*form).PageControl1.set_current_page(2);
  gtk_widget_grab_focus(GTK_WIDGET(InView(*form).CppWebBrowser1->View()));

  struct Case {
    guint key;
    std::string clipboard;
    int selectorItem;
  };
  // Ctrl+7 is the seventh button from the top, "e-mail", whose selector item is 6.
  const Case cases[] = {{GDK_KEY_1, "http://my.site/", 0}, {GDK_KEY_7, "me@my.site", 6}};
  for (const auto& c : cases) {
    SetClipboard("old");
    SendKey(*InView(*form).CppWebBrowser1, c.key, GDK_CONTROL_MASK);
    EXPECT_EQ(ClipboardText(), c.clipboard);
    EXPECT_EQ(OnBrowser(*form).ComboBox1.get_active_row_number(), c.selectorItem);
    EXPECT_EQ(tarvik::test::StatusText(OnBrowser(*form).StatusBar1),
              "Скопировано в буфер: " + OnBrowser(*form).ComboBox1.get_entry_text());
  }
  EXPECT_EQ(OnBrowser(*form).BitBtn7.get_tooltip_text(), "Ctrl+1");
  // The two keyword captions differ only by a comma: the tooltips say which list each copies.
  EXPECT_EQ(OnBrowser(*form).BitBtn9.get_tooltip_text(), "через запятую\nCtrl+5");
  EXPECT_EQ(OnBrowser(*form).BitBtn15.get_tooltip_text(), "через пробел\nCtrl+6");

  // The password button has no shortcut, but its button copies the whole password.
  OnBrowser(*form).BitBtn18.clicked();
  EXPECT_EQ(ClipboardText(), "s3cr3t");
  EXPECT_EQ(OnBrowser(*form).ComboBox1.get_entry_text(), "Пароль");
  EXPECT_EQ(tarvik::test::StatusText(OnBrowser(*form).StatusBar1),
            "Пароль скопирован, буфер очистится через 30 с");
  // Gone with the window, if no one has copied anything since.
  form.reset();
  EXPECT_EQ(ClipboardText(), "");
}

TEST_F(TForm1Test, PanelsKeepNoSiteDataAndRefusalsReachTheStatusBar) {
  auto form = Open();
  // The panels never share the main browser's cookies and storage.
  EXPECT_FALSE(webkit_web_view_is_ephemeral(InView(*form).CppWebBrowser1->View()));
  EXPECT_TRUE(webkit_web_view_is_ephemeral(InView(*form).CppWebBrowser2->View()));
  EXPECT_TRUE(webkit_web_view_is_ephemeral(InView(*form).CppWebBrowser3->View()));

  // An address typed into the box that is not to load is named in the status bar.
  ASSERT_TRUE(PumpUntil([&] { return form->View().Navigation().History().Count() > 0; }));
  InView(*form).PageControl1.set_current_page(2);
  std::vector<std::string> told;
  OnBrowser(*form).StatusBar1.signal_text_pushed().connect(
      [&](guint, const Glib::ustring& text) { told.push_back(text); });
  OnBrowser(*form).CBURL.get_entry()->set_text("javascript:alert(1)");
  OnBrowser(*form).CBURL.get_entry()->grab_focus();
  SendKey(*OnBrowser(*form).CBURL.get_entry(), GDK_KEY_Return);
  // The start page's own progress text may still arrive: only the refusal matters here.
  const std::string refusal = tarvik::AddressPolicy::RefusalText("javascript:alert(1)");
  EXPECT_EQ(std::count(told.begin(), told.end(), refusal), 1);
  for (const auto& text : told) {
    EXPECT_TRUE(text == refusal || text.rfind("Документ", 0) == 0) << text;
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TForm1Test, QuickCopyButtonsStandFromTheTopAndTabReachesThemByName) {
  auto form = Open();
  struct Case {
    Gtk::Button* button;
    const char* caption;
    int selectorItem;  // the item the button makes current
  };
  // From the top of the panel down.
  const Case cases[] = {
      {&OnBrowser(*form).BitBtn7, "URL проекта", 0},
      {&OnBrowser(*form).BitBtn13, "Название", 1},
      {&OnBrowser(*form).BitBtn8, "Описание", 2},
      {&OnBrowser(*form).BitBtn14, "Короткое описание", 3},
      {&OnBrowser(*form).BitBtn9, "Ключевые слова", 4},
      {&OnBrowser(*form).BitBtn15, "Ключевые, слова", 5},
      {&OnBrowser(*form).BitBtn10, "e-mail", 6},
      {&OnBrowser(*form).BitBtn16, "Имя владельца", 8},
      {&OnBrowser(*form).BitBtn11, "Фамилия", 9},
      {&OnBrowser(*form).BitBtn17, "Страница", 7},
      {&OnBrowser(*form).BitBtn12, "Логин", 10},
      {&OnBrowser(*form).BitBtn18, "Пароль", 11},
  };
  int above = 0;
  for (const auto& c : cases) {
    int y = 0;
    gtk_container_child_get(GTK_CONTAINER(OnBrowser(*form).Panel2.gobj()),
                            GTK_WIDGET(c.button->gobj()), "y", &y, nullptr);
    EXPECT_GT(y, above) << c.caption;
    above = y;
    EXPECT_EQ(c.button->get_label(), c.caption);
    c.button->clicked();
    EXPECT_EQ(OnBrowser(*form).ComboBox1.get_active_row_number(), c.selectorItem) << c.caption;
  }
  const std::vector<Gtk::Widget*> byName = {
      &OnBrowser(*form).BitBtn7,         &OnBrowser(*form).BitBtn8,  &OnBrowser(*form).BitBtn9,
      &OnBrowser(*form).BitBtn10,        &OnBrowser(*form).BitBtn11, &OnBrowser(*form).BitBtn12,
      &OnBrowser(*form).BitBtn13,        &OnBrowser(*form).BitBtn14, &OnBrowser(*form).BitBtn15,
      &OnBrowser(*form).BitBtn16,        &OnBrowser(*form).BitBtn17, &OnBrowser(*form).BitBtn18,
      InView(*form).CppWebBrowser3.get()};
  EXPECT_EQ(OnBrowser(*form).Panel2.get_focus_chain(), byName);
}

TEST(TForm1, FitsAScreenOf1024By600WithTheStatusBarInSight) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  tarvik::test::OwnScreen screen("1024x600x24");
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests("TForm1OnASmallScreen.*", {"DISPLAY=" + screen.Display()},
                                          &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(TForm1OnASmallScreen, EveryPageFitsAndTheStatusBarIsOnScreen) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by FitsAScreenOf1024By600...";
  TempDir dir;
  MessageBoxWatcher boxes;
  auto form = tarvik::test::OpenWindow(dir);
  // The browser page is built once the window is on screen.
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kBrowserPage);
  ASSERT_TRUE(PumpUntil([&] { return OnBrowser(*form).StatusBar1.get_mapped(); }));
  const auto bottomOnScreen = [&](Gtk::Widget& widget) {
    int x = 0, y = 0, originX = 0, originY = 0;
    widget.translate_coordinates(*form, 0, 0, x, y);
    form->get_window()->get_origin(originX, originY);
    return originY + y + widget.get_allocated_height();
  };
  for (const int page : {tarvik::ProjectView::kCataloguePage, tarvik::ProjectView::kProfilePage,
                         tarvik::ProjectView::kBrowserPage}) {
    SCOPED_TRACE(page);
    InView(*form).PageControl1.set_current_page(page);
    PumpUntil([] { return false; }, 300);
    EXPECT_LE(form->get_allocated_width(), 1024);
    EXPECT_LE(form->get_allocated_height(), 600);
    EXPECT_LE(bottomOnScreen(InView(*form).PageControl1), 600);
  }
  // The status bar, the browser page's last line, is whole on the screen.
  EXPECT_TRUE(OnBrowser(*form).StatusBar1.get_mapped());
  EXPECT_GE(OnBrowser(*form).StatusBar1.get_allocated_height(), 19);
  EXPECT_LE(bottomOnScreen(OnBrowser(*form).StatusBar1), 600);
  // The quick-copy panel gives way: its last button scrolls into sight when it gets the focus.
  OnBrowser(*form).BitBtn18.grab_focus();
  PumpUntil([] { return false; }, 300);
  EXPECT_LE(bottomOnScreen(OnBrowser(*form).BitBtn18),
            bottomOnScreen(OnBrowser(*form).panel2Scroll));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TForm1Test, CtrlTabSwitchesPagesAndEscapeDoesNothing) {
  auto form = Open();
  OnCatalogue(*form).EURL.grab_focus();
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_Tab, GDK_CONTROL_MASK);
  EXPECT_EQ(InView(*form).PageControl1.get_current_page(), 1);
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_ISO_Left_Tab, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_ISO_Left_Tab, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(InView(*form).PageControl1.get_current_page(), 2);

  SendKey(OnCatalogue(*form).EURL, GDK_KEY_Escape);
  EXPECT_TRUE(form->get_visible());
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
