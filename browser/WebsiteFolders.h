#pragma once

#include <string>
#include <tuple>

namespace tarvik {

// Where a web view that keeps its site data keeps it: cookies and storage in `data`, the HTTP
// cache, the HSTS list and what pages cache for themselves in `cache`. The program chooses them
// (app/WebDataLocation); the browser only makes them when missing.
struct WebsiteFolders {
  std::string data;
  std::string cache;

  bool operator<(const WebsiteFolders& other) const {
    return std::tie(data, cache) < std::tie(other.data, other.cache);
  }
  bool operator==(const WebsiteFolders& other) const {
    return data == other.data && cache == other.cache;
  }
};

}  // namespace tarvik
