#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/statusbar.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserNavigation.h"
#include "browser/Promotion.h"
#include "browser/TCppWebBrowser.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace tarvik::test {

// Where a test's persistent browser keeps its site data: folders of the test program's own, kept
// while the process lives, as the web context that writes there does.
inline TCppWebBrowser::WebsiteFolders TestWebsiteFolders() {
  static const TempDir dir;
  return {dir.File("web-data"), dir.File("web-cache")};
}

// Whether `view` has finished loading `uri` (as WebKit reports it) or gave up on it.
inline bool Settled(TCppWebBrowser& browser, const std::string& uri) {
  WebKitWebView* view = browser.View();
  const gchar* current = webkit_web_view_get_uri(view);
  return current && uri == current && !webkit_web_view_is_loading(view);
}

// The result of `script` run in the page `browser` shows, as text ("" for null and undefined).
// Run after a load was asked for, it also waits until the web process has taken that request.
inline std::string Evaluate(TCppWebBrowser& browser, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string text;
  };
  // Shared with the callback, which may come after a test that gave up waiting.
  auto outcome = std::make_shared<Outcome>();
  webkit_web_view_evaluate_javascript(
      browser.View(), script.c_str(), -1, nullptr, nullptr, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Outcome>> out(static_cast<std::shared_ptr<Outcome>*>(data));
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
        if (value && !jsc_value_is_null(value) && !jsc_value_is_undefined(value)) {
          gchar* text = jsc_value_to_string(value);
          (*out)->text = text;
          g_free(text);
        }
        if (value) g_object_unref(value);
        (*out)->done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  PumpUntil([&] { return outcome->done; });
  return outcome->text;
}

// The text a status bar shows.
inline std::string StatusText(Gtk::Statusbar& bar) {
  GtkWidget* area = gtk_statusbar_get_message_area(bar.gobj());
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  std::string text;
  for (GList* child = children; child; child = child->next) {
    if (GTK_IS_LABEL(child->data)) text = gtk_label_get_text(GTK_LABEL(child->data));
  }
  g_list_free(children);
  return text;
}

// A page of `size` bytes in all, with a title.
inline std::string PageOfSize(const std::string& title, std::size_t size) {
  std::string page = "<html><head><title>" + title + "</title></head><body><p>";
  const std::string end = "</p></body></html>";
  page += std::string(size - page.size() - end.size(), 'x');
  return page + end;
}

// The browser page's controls in a plain window, wired the way the main window wires them.
class BrowserPage {
 public:
  explicit BrowserPage(std::vector<std::string> promoPages = {})
      : promotion(CppWebBrowser2, CppWebBrowser3, std::move(promoPages)),
        navigation(CBURL, TBBack, TBForward, CppWebBrowser1, StatusBar1, promotion) {
    window.set_default_size(900, 600);
    window.add(box);
    box.pack_start(CBURL, Gtk::PACK_SHRINK);
    box.pack_start(TBBack, Gtk::PACK_SHRINK);
    box.pack_start(TBForward, Gtk::PACK_SHRINK);
    box.pack_start(CppWebBrowser1, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(CppWebBrowser2, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(CppWebBrowser3, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(StatusBar1, Gtk::PACK_SHRINK);
    CppWebBrowser1.OnBeforeNavigate2().connect(
        sigc::mem_fun(navigation, &BrowserNavigation::CppWebBrowser1BeforeNavigate2));
    CppWebBrowser1.OnMainFrameAddress().connect(
        sigc::mem_fun(navigation, &BrowserNavigation::CppWebBrowser1MainFrameAddress));
    CppWebBrowser1.OnProgressChange().connect(
        sigc::mem_fun(navigation, &BrowserNavigation::CppWebBrowser1ProgressChange));
    CppWebBrowser1.OnNotice().connect(
        sigc::mem_fun(navigation, &BrowserNavigation::CppWebBrowser1Notice));
    for (TCppWebBrowser* view : {&CppWebBrowser1, &CppWebBrowser2, &CppWebBrowser3})
      view->OnRefused().connect(sigc::mem_fun(navigation, &BrowserNavigation::BrowserRefused));
    CBURL.get_entry()->signal_key_press_event().connect(
        sigc::mem_fun(navigation, &BrowserNavigation::CBURLKeyDown), false);
    promotion.FillPromoPages();
    ShowAndWait(window);
  }

  std::string Text() { return CBURL.get_entry_text(); }
  int Selected() { return CBURL.get_active_row_number(); }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (const auto& row : CBURL.get_model()->children()) {
      Glib::ustring text;
      row.get_value(0, text);
      items.push_back(text);
    }
    return items;
  }

  Gtk::Window window;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
  Gtk::ComboBoxText CBURL{true};
  Gtk::Button TBBack{"<"};
  Gtk::Button TBForward{">"};
  TCppWebBrowser CppWebBrowser1{TestWebsiteFolders()};
  TCppWebBrowser CppWebBrowser2{TCppWebBrowser::WebsiteData::Ephemeral};
  TCppWebBrowser CppWebBrowser3{TCppWebBrowser::WebsiteData::Ephemeral};
  Gtk::Statusbar StatusBar1;
  Promotion promotion;
  BrowserNavigation navigation;
};

}  // namespace tarvik::test
