#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace tarvik {

// The program's own pages, served through the URI scheme "tarvik" on a web context: tarvik:start,
// the dashboard, built when it is asked for; tarvik:tip-... and tarvik:pages.css from the
// program's resources. Web pages can neither load, link to nor read them: a request is served
// only to a view the program itself has just sent to one of them, for that page and what it
// links to; anything a web page asks for gets an error.
class OwnPages {
 public:
  static constexpr const char* kScheme = "tarvik";

  // Serves the pages on `context` and shuts web pages out of them; call before its first load.
  static void Register(WebKitWebContext* context);

  // What tarvik:start shows in `view` (HTML, UTF-8), asked for on every load of it there. Kept on
  // the view, so that each window's start page tells of its own data folder and goes with it.
  static void SetStartPage(WebKitWebView* view, std::function<std::string()> build);

  // The page for `name`, the part after "tarvik:", with its MIME type; tarvik:start as `view`
  // builds it.
  struct Page {
    std::string body;
    std::string mimeType;
  };
  static Page Find(const std::string& name, WebKitWebView* view);

  // What a frame of `view` was just decided to load, and whether the program itself asked for it
  // (refused navigations too). An own page the program asked for may then be served to `view`,
  // once; anything else ends what the page shown there may load.
  static void Decided(WebKitWebView* view, const std::string& uri, bool byProgram);
  // The main frame of `view` now shows the document at `uri`: if that is the own page served for
  // it, what the page links to is served too, until the next decision.
  static void Committed(WebKitWebView* view, const std::string& uri);

 private:
  static void OnRequest(WebKitURISchemeRequest* request, gpointer);
  static bool Admits(WebKitURISchemeRequest* request);
};

}  // namespace tarvik
