#pragma once

#include <gio/gio.h>

#include <string>

namespace tarvik {

// What the status bar says when a page cannot be shown for a reason the user should know.
class BrowserNotice {
 public:
  // A page whose TLS certificate did not pass the check, with the reasons `errors` names.
  static std::string CertificateRefused(const std::string& uri, GTlsCertificateFlags errors);

  // Why the web process that showed the pages ended.
  enum class Ending { Crashed, OutOfMemory, Stopped };
  static std::string WebProcessEnded(Ending ending);

  // A page opened script boxes one after another: the rest of them are not shown.
  static std::string DialogsSuppressed();

  // A download a page started by itself, without a click of the user's, was not saved.
  static std::string DownloadRefused(const std::string& uri);

  // Said once when web pages run without the web-process sandbox.
  static const char* const kNoSandbox;
};

}  // namespace tarvik
