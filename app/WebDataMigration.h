#pragma once

#include <string>
#include <vector>

#include "browser/WebsiteFolders.h"

namespace tarvik {

// Earlier versions kept the main browser's site data in $XDG_DATA_HOME/tarvik, the folder the
// desktop entry keeps the catalogue in, and its cache in $XDG_CACHE_HOME/tarvik, one set for
// every data folder. This moves what they left to where WebDataLocation puts it now, at the
// start: what has moved is not found again, so it happens once.
class WebDataMigration {
 public:
  // What WebKit makes in a base data folder (with the cookie database the program names) and in
  // a base cache folder. Only entries of these names, and of the kind WebKit makes (file or
  // folder), are ever moved.
  struct Entry {
    const char* name;
    bool folder;
  };
  static const std::vector<Entry>& DataEntries();
  static const std::vector<Entry>& CacheEntries();

  // Moves into `to` the site data left in `old` and, when it holds a cookie database of theirs
  // (a copy of their folder), in `dataDir`: entry by entry, by renaming, never over an entry `to`
  // has already. Returns what the user is to be told, in Russian: empty when everything moved or
  // there was nothing to move, otherwise the entries that stayed where they were and why.
  // Nothing is ever lost: an entry that cannot move stays as it was.
  static std::string Run(const std::string& dataDir, const WebsiteFolders& old,
                         const WebsiteFolders& to);
  // From $XDG_DATA_HOME/tarvik and $XDG_CACHE_HOME/tarvik to WebDataLocation::For(dataDir).
  static std::string Run(const std::string& dataDir);
};

}  // namespace tarvik
