/*
 * Checks that a download started in the real web view opens a save dialog and that its bytes land
 * only where the user chose. SetUp shows the browser in a window, serves /report as an attachment
 * and hooks the web context's download-started signal. OnStarted counts each download and hooks
 * its finished and failed signals into the fixture's flags, which the tests poll with PumpUntil.
 * SaveDialog finds the dialog among the toplevel windows, and UnplacedCopy gives the default
 * place, which must stay empty whatever the user answered.
 */
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

// A page's download through the real web view, with the save dialog answered as a user would.
class DownloadSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.set_default_size(500, 400);
    window_.add(browser_);
    // The browser is on screen before any test navigates, as it is for a user.
    ShowAndWait(window_);
    HttpServer::Response file;
    file.contentType = "application/octet-stream";
    file.body = kBody;
    // Content-Disposition attachment makes the response a download rather than a page, and
    // report.txt is the name the dialog must offer (checked in the first test).
    file.headers.emplace_back("Content-Disposition", "attachment; filename=\"report.txt\"");
    server_.Route("/report", file);
    // download-started is a signal of the web context, not of the view, so it is hooked there.
    g_signal_connect(webkit_web_view_get_context(browser_.View()), "download-started",
                     G_CALLBACK(&DownloadSaverTest::OnStarted), this);
  }

  void TearDown() override {
    // Disconnects by the fixture pointer, so the context keeps no handler that would reach a
    // destroyed fixture.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_context(browser_.View()), this);
  }

  static void OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    // Counts every download, refused ones too: the page-started test compares this with the
    // refusal notices.
    ++static_cast<DownloadSaverTest*>(self)->started_;
    // "finished" comes after "failed" too.
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer test) {
                       static_cast<DownloadSaverTest*>(test)->finished_ = true;
                     }),
                     self);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer test) {
                       // Set on a cancelled dialog and on a refused download alike.
                       static_cast<DownloadSaverTest*>(test)->failed_ = true;
                     }),
                     self);
  }

  // The save dialog the download opened, once it is on screen.
  static GtkFileChooser* SaveDialog(int waitMs = 20000) {
    GtkFileChooser* found = nullptr;
    PumpUntil(
        [&] {
          GList* windows = gtk_window_list_toplevels();
          for (GList* w = windows; w; w = w->next) {
            // Only visible dialogs count; if several are found, the last one in the list wins.
            if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
              found = GTK_FILE_CHOOSER(w->data);
          }
          // The toplevel list does not reference its windows individually, so only the list itself
          // is freed.
          g_list_free(windows);
          return found != nullptr;
        },
        waitMs);
    return found;
  }

  // Where WebKit writes a download nobody placed.
  static std::string UnplacedCopy() {
    const gchar* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // Falls back to the home folder when no downloads folder is set.
    gchar* path = g_build_filename(downloads ? downloads : g_get_home_dir(), "report.txt", nullptr);
    const std::string copy = path;
    g_free(path);
    return copy;
  }

  static constexpr const char* kBody = "report bytes\n";
  HttpServer server_;
  Gtk::Window window_;
  TCppWebBrowser browser_{TestWebsiteFolders()};
  TempDir dir_;
  bool finished_ = false;
  bool failed_ = false;
  int started_ = 0;
};

TEST_F(DownloadSaverTest, CancelledSaveDialogWritesNothing) {
  browser_.Navigate(server_.Url("/report"));
  GtkFileChooser* dialog = SaveDialog();
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), std::string("Сохранить файл"));
  EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_SAVE);
  gchar* name = gtk_file_chooser_get_current_name(dialog);
  EXPECT_EQ(name, std::string("report.txt"));
  g_free(name);
  // Cancelling must end the download as failed and leave no copy in the default place.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(PumpUntil([&] { return failed_; }));
  EXPECT_FALSE(g_file_test(UnplacedCopy().c_str(), G_FILE_TEST_EXISTS)) << UnplacedCopy();
}

TEST_F(DownloadSaverTest, TheFileGoesWhereTheUserChose) {
  browser_.Navigate(server_.Url("/report"));
  GtkFileChooser* dialog = SaveDialog();
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  // The folder loads before the name is taken, as when a user picks it.
  bool folderShown = false;
  g_signal_connect(
      dialog, "current-folder-changed",
      G_CALLBACK(+[](GtkFileChooser*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
      &folderShown);
  gtk_file_chooser_set_current_folder(dialog, dir_.Path().c_str());
  // The folder is set asynchronously; naming the file before current-folder-changed fires could
  // save it in the old folder.
  ASSERT_TRUE(PumpUntil([&] { return folderShown; }));
  g_signal_handlers_disconnect_by_data(dialog, &folderShown);
  gtk_file_chooser_set_current_name(dialog, "chosen.txt");
  // Pressed as a user would, so that the dialog's own checks of the name run first.
  GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_NE(save, nullptr);
  // A click rather than gtk_dialog_response, so that the dialog's own name and overwrite checks
  // run before it answers.
  gtk_button_clicked(GTK_BUTTON(save));
  ASSERT_TRUE(PumpUntil([&] { return finished_; }));
  EXPECT_FALSE(failed_);
  EXPECT_EQ(dir_.Read("chosen.txt"), kBody);
  EXPECT_FALSE(g_file_test(UnplacedCopy().c_str(), G_FILE_TEST_EXISTS)) << UnplacedCopy();
}

// A page starting downloads by itself would open save dialog after save dialog.
TEST_F(DownloadSaverTest, OnlyAClickOnThePageStartsADownload) {
  std::vector<std::string> notices;
  browser_.OnNotice().connect([&](const Glib::ustring& text) { notices.push_back(text); });
  server_.Page("/pushy",
               "<html><body><a id='get' href='/report'>report</a><script>"
               "for (let i = 0; i < 5; i++) setTimeout(() => {"
               "  const a = document.createElement('a'); a.href = '/report?' + i;"
               "  a.download = 'r' + i; document.body.appendChild(a); a.click(); }, 10 * i);"
               "setTimeout(() => location = '/report?by-script', 100);"
               "</script></body></html>");
  browser_.Navigate(server_.Url("/pushy"));
  const auto refused = [&] {
    return static_cast<int>(std::count_if(notices.begin(), notices.end(), [](const std::string& n) {
      // A refusal is recognised by this part of its notice, meaning "without a click".
      return n.find("без щелчка") != std::string::npos;
    }));
  };
  ASSERT_TRUE(PumpUntil([&] { return refused() > 0; }));
  // Gives the five timed clicks (at 0 to 40 ms) and the script's move at 100 ms time to happen, so
  // any late download or dialog would show up.
  PumpUntil([] { return false; }, 1500);
  // Every download the page started was refused, and no save dialog opened.
  EXPECT_EQ(refused(), started_) << ::testing::PrintToString(notices);
  EXPECT_TRUE(failed_);
  EXPECT_EQ(SaveDialog(0), nullptr);

  // Enter on the link is the user's own doing: the save dialog opens.
  gtk_widget_grab_focus(GTK_WIDGET(browser_.View()));
  Evaluate(browser_, "document.getElementById('get').focus()");
  // A key pressed in the view is a user gesture, unlike the script's clicks, so this download is
  // allowed.
  SendKey(*Glib::wrap(GTK_WIDGET(browser_.View())), GDK_KEY_Return);
  GtkFileChooser* dialog = SaveDialog();
  ASSERT_NE(dialog, nullptr) << "no save dialog after a key on the link";
  // Cancelled so that no dialog is left open after the test.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
}

}  // namespace
}  // namespace tarvik::test
