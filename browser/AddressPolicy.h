#pragma once

#include <string>

namespace tarvik {

// Who asked for a navigation: the program itself (the address box, the walk, the panels' steps)
// or a page (links, scripts, forms, redirects, new windows).
enum class NavigationSource { Program, Page };

// Which addresses any view may load. A catalogue is often a list someone else compiled, so an
// entry like `javascript:` must never reach the page where the user has just pasted a password.
class AddressPolicy {
 public:
  // The program's own pages.
  static constexpr const char* kProgramScheme = "tarvik";

  // Web addresses (`http:`, `https:`) from anyone; the program's own pages (`tarvik:`) only when
  // the program asks for them; and from a page its own empty and inline frames (`about:blank`,
  // `about:srcdoc`, which load nothing from outside: every frame starts as one). Schemes are
  // compared without regard to letter case, after the blanks and control characters a URL parser
  // drops; an address without a scheme is refused.
  static bool IsLoadableAddress(const std::string& uri,
                                NavigationSource source = NavigationSource::Program);

  // The status bar's text for a refused address, naming it (shortened when long, control
  // characters shown as spaces).
  static std::string RefusalText(const std::string& uri);
};

}  // namespace tarvik
