#pragma once

#include <string>
#include <vector>

namespace tarvik {

// The addresses the program loads by itself, in one place: the start page and the promotional
// list. They are the program's own pages (tarvik:NAME), served offline from its resources.
struct PublisherSite {
  static constexpr const char* kScheme = "tarvik:";

  // The start page: the user's dashboard.
  static std::string StartPage() { return std::string(kScheme) + "start"; }

  // The ten promotional addresses, in the order the panels take them: tips for the work. Entries
  // 2 and 8 are one page, and so are entries 4 and 6, so that the two panels, five entries apart,
  // never show the same page in one step.
  static std::vector<std::string> PromoPages() {
    const std::string tip = std::string(kScheme) + "tip-";
    return {
        tip + "answers", tip + "walk",   tip + "shortcuts", tip + "files",     tip + "backup",
        tip + "profile", tip + "backup", tip + "history",   tip + "shortcuts", tip + "adding",
    };
  }
};

}  // namespace tarvik
