#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "browser/TCppWebBrowser.h"
#include "formfill/FillValue.h"
#include "text/GlibPtr.h"

namespace tarvik {

// Fills the forms of the page shown in a browser from the profile. A user script in a script
// world of its own (an isolated world, named; the UI process names worlds, it cannot make
// WebKitScriptWorld objects) reports the page's controls through a message handler registered only
// in that world; the classifier picks a profile field for each, and only the chosen controls get
// their values, only now, only on http: and https: pages.
class FormFillBridge {
 public:
  // `profile` is asked for the texts at fill time, so a fill uses the profile as it stands.
  FormFillBridge(TCppWebBrowser& browser, std::function<ProfileTexts()> profile);
  ~FormFillBridge();
  FormFillBridge(const FormFillBridge&) = delete;
  FormFillBridge& operator=(const FormFillBridge&) = delete;

  // Fills every form of the page and of its frames of the same origin. The password goes only
  // into password boxes, and only when `withPassword`. The outcome comes through onFilled.
  void Fill(bool withPassword);

  // After each fill: how many boxes got a new value (0 where the page is no web page).
  std::function<void(int)> onFilled;
  // When a page has loaded in the browser, with its address.
  std::function<void(const std::string&)> onPageLoaded;

 private:
  struct Request {
    int id;
    bool withPassword;
    std::string uri;
  };

  void Attach(WebKitWebView* view);
  static void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void OnFilled(GObject* view, GAsyncResult* result, gpointer self);
  static void OnReported(GObject* view, GAsyncResult* result, gpointer self);
  void Controls(JSCValue* message);
  void Finished(int count);
  std::string PageUri() const;

  TCppWebBrowser& browser_;
  std::function<ProfileTexts()> profile_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GCancellable> cancellable_;
  std::optional<Request> pending_;
  int lastRequest_ = 0;
  sigc::connection viewMade_;
};

}  // namespace tarvik
