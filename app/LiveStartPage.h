#pragma once

#include <sigc++/connection.h>

#include <vector>

#include "browser/TCppWebBrowser.h"
#include "catalogue/Catalogue.h"

namespace tarvik {

// Keeps tarvik:start current while the main browser shows it: after a change of the catalogue
// (Add, a list's import, an edit, a deletion and its undo, an answer of the walk) or of what is
// counted beside it (a check that ended), the page is loaded again, which builds it anew. A burst
// of changes (a list of a million rows comes in pieces) is one load, at most every kDelayMs.
class LiveStartPage {
 public:
  static constexpr int kDelayMs = 400;

  LiveStartPage(TCppWebBrowser& browser, Catalogue& base);
  ~LiveStartPage();
  LiveStartPage(const LiveStartPage&) = delete;
  LiveStartPage& operator=(const LiveStartPage&) = delete;

  // Something the page counts changed.
  void Changed();
  // How many times the page was loaded again, for the tests.
  int Reloads() const { return reloads_; }

  static constexpr const char* kAddress = "tarvik:start";

 private:
  bool Due();

  TCppWebBrowser& browser_;
  std::string shown_;    // the main frame's address last started
  bool loaded_ = false;  // and whether it has loaded since
  int reloads_ = 0;
  sigc::connection timer_;
  std::vector<sigc::connection> watched_;
};

}  // namespace tarvik
