#pragma once

#include <string>

namespace tarvik {

// The page shown in place of one that did not load, in the program's own words: the address, why
// it did not load, and a link "Повторить" that asks for it again.
class LoadErrorPage {
 public:
  enum class Reason {
    kHostNotFound,    // the name did not resolve
    kRefused,         // nothing listens there
    kTimedOut,        // the server did not answer in time
    kNoNetwork,       // no route to the server
    kConnectionLost,  // the server broke the connection off
    kCertificate,     // the site's certificate did not pass the check
    kHttpStatus,      // the server answered with an error status and an empty page
    kOther,           // anything else: `detail` holds the platform's own words
  };

  // Why, in Russian, without a full stop. `detail`: the status code for kHttpStatus, the
  // platform's message for kOther; unused otherwise.
  static std::string ReasonText(const std::string& address, Reason reason,
                                const std::string& detail);

  // The page (HTML, UTF-8); it runs no script.
  static std::string Html(const std::string& address, Reason reason, const std::string& detail);

  // The status bar's text for it.
  static std::string StatusText(const std::string& address, Reason reason,
                                const std::string& detail);
};

}  // namespace tarvik
