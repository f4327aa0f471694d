#pragma once

#include <gtest/gtest.h>
#include <gtkmm/statusbar.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "browser/TCppWebBrowser.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {

// Whether `view` has finished loading `uri` (as WebKit reports it) or gave up on it.
inline bool Settled(TCppWebBrowser& browser, const std::string& uri) {
  WebKitWebView* view = browser.View();
  const gchar* current = webkit_web_view_get_uri(view);
  return current && uri == current && !webkit_web_view_is_loading(view);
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

}  // namespace tarvik::test
