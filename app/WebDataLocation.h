#pragma once

#include <string>

#include "browser/WebsiteFolders.h"

namespace tarvik {

// Where the main browser keeps the site data of one data folder: cookies (and with them the logins
// at catalogue sites), storage and cache. Never inside the folder, so that a copy of it (a backup,
// a second project) carries no logins, and never shared, so that two folders keep two sets of
// them: the data under $XDG_STATE_HOME/tarvik/web/ID/, the cache under
// $XDG_CACHE_HOME/tarvik/web/ID/, with ID made from the folder's absolute path.
class WebDataLocation {
 public:
  // For `dataDir` in this run's XDG directories.
  static WebsiteFolders For(const std::string& dataDir);
  // For `dataDir` under the given state and cache homes.
  static WebsiteFolders For(const std::string& dataDir, const std::string& stateHome,
                            const std::string& cacheHome);

  // "NAME-HASH": the folder's name in lower case with every run of other characters than letters
  // and digits made one '-', at most 32 characters ("folder" when nothing is left), then 12 hex
  // digits of the SHA-256 of its absolute path. One folder gets one ID whichever way it is
  // written or reached through links; two folders get two, whatever their names.
  static std::string ProjectId(const std::string& dataDir);

  // `dir` absolute, without ".", ".." and repeated slashes, and through its symbolic links while
  // it exists.
  static std::string Canonical(const std::string& dir);
};

}  // namespace tarvik
