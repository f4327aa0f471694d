#pragma once

#include <sigc++/connection.h>
#include <webkit2/webkit2.h>

#include "browser/TCppWebBrowser.h"
#include "formfill/UserInputWatch.h"
#include "text/GlibPtr.h"

namespace tarvik {

// Tells a UserInputWatch of the key presses, clicks and pastes the window system gives one
// browser's view: the keys that edit a box (a character, deletions, Enter, the paste and cut
// keys), every mouse press (a middle click pastes), a drop, and the end of a context menu (its
// «Вставить»). Events a page makes never pass here.
class UserInputHook {
 public:
  UserInputHook(TCppWebBrowser& browser, UserInputWatch& watch);
  ~UserInputHook();
  UserInputHook(const UserInputHook&) = delete;
  UserInputHook& operator=(const UserInputHook&) = delete;

 private:
  void Attach(WebKitWebView* view);
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnDrop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);
  static void OnMenuClosed(WebKitWebView*, gpointer self);

  UserInputWatch& watch_;
  GObjectPtr<WebKitWebView> view_;
  sigc::connection viewMade_;
};

}  // namespace tarvik
