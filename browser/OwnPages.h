#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace tarvik {

// The program's own pages, served through the URI scheme "tarvik" on a web context: tarvik:start,
// the dashboard, built when it is asked for; tarvik:tip-... and tarvik:pages.css from the
// program's resources. Web pages can neither load nor link to them.
class OwnPages {
 public:
  static constexpr const char* kScheme = "tarvik";

  // Serves the pages on `context` and shuts web pages out of them; call before its first load.
  static void Register(WebKitWebContext* context);

  // What tarvik:start shows (HTML, UTF-8), asked for on every load of it.
  static void SetStartPage(std::function<std::string()> build);

  // The page for `name`, the part after "tarvik:", with its MIME type.
  struct Page {
    std::string body;
    std::string mimeType;
  };
  static Page Find(const std::string& name);

 private:
  static void OnRequest(WebKitURISchemeRequest* request, gpointer);
};

}  // namespace tarvik
