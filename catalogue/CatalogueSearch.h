#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"

namespace tarvik {

// Find on the catalogue page: records whose address or notes contain a text, letter case
// ignored (Cyrillic too). It compares the cells' Windows-1251 bytes through a folding table, so
// nothing is decoded and 100,000 records are searched in milliseconds.
class CatalogueSearch {
 public:
  explicit CatalogueSearch(std::string_view needleUtf8);

  // An empty text, or one with a character the catalogue cannot hold, matches nothing.
  bool Matches(const Catalogue& catalogue, int row) const;
  // The same, of the address alone.
  bool AddressMatches(const Catalogue& catalogue, int row) const;

  // The next matching record row from `from` on (forward) or back (backward), wrapping round the
  // records once; `from` itself is looked at first when `includeFrom` is set.
  std::optional<int> Next(const Catalogue& catalogue, int from, bool forward,
                          bool includeFrom) const;

 private:
  bool Contains(const std::string& cell) const;

  std::string needle_;  // folded Windows-1251 bytes
  bool searchable_ = false;
};

}  // namespace tarvik
