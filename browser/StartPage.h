#pragma once

#include <string>
#include <vector>

#include "catalogue/CatalogueSummary.h"

namespace tarvik {

// The start page tarvik:start, the user's dashboard: what the catalogue holds, where the files
// are, the first steps while there is nothing yet, and the registrations of the last twelve
// weeks. Built as HTML text each time it is asked for; it knows no widget and no web engine.
class StartPage {
 public:
  struct Facts {
    CatalogueSummary summary;
    std::string dataDir;  // UTF-8, as the user would type it
    bool projectExists = false;
    std::vector<std::string> notes;  // UTF-8: what went wrong reading the answers, shown as is
    // Of the dealt-with records a check has looked at, those where the link was found; nothing
    // is shown before the first check.
    int linksPlaced = 0;
    int linksChecked = 0;
  };

  static std::string Html(const Facts& facts);

  // The chart alone: an inline SVG of the weekly counts, with a text a screen reader reads.
  static std::string WeeklyChart(const CatalogueSummary& summary);

  // Text made safe for HTML content and attribute values.
  static std::string Escape(const std::string& utf8);
};

}  // namespace tarvik
