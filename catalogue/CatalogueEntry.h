#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// Add: a new site becomes the next numbered record in the grid's trailing row. The texts come
// from the entry boxes (UTF-8); the grid keeps Windows-1251 bytes.
class CatalogueEntry {
 public:
  // Writes the record into the trailing row t (number, address, type, notes, the pending
  // marker), puts t into the count memo's first line and grows the grid to t + 2 rows. A text
  // holding a character Windows-1251 has no byte for is refused first (std::runtime_error with
  // the message for the user) and nothing changes. Line breaks become spaces, so a cell can
  // never split a line of its column file. A record beyond Catalogue::kMaxRecords is refused
  // the same way. Saving is the caller's next step.
  static void Add(Catalogue& catalogue, const std::string& urlUtf8, const std::string& typeUtf8,
                  const std::string& notesUtf8);

  // What the address box holds after an Add, ready for the next site's host.
  static const char* const kAddressPrefix;  // "http://www."
  // What it holds when the window opens.
  static const char* const kFirstAddressPrefix;  // "http://"

  // The address the user gives, from the box or a grid cell, before the duplicate question: one
  // that is empty (spaces only) or only the box's prefix is refused with a message naming the box
  // (std::runtime_error).
  static void CheckAddress(const std::string& utf8, const char* boxName);
  // The box's text after a paste of `pasted` over `box`, a box holding only one of the two
  // prefixes: an address with its own scheme replaces the prefix, one starting at "www." or "//"
  // takes "http:" as it needs, any other text follows the prefix, as typing it would. So a pasted
  // address never gets a second scheme.
  static std::string PasteOverPrefix(const std::string& pasted,
                                     const std::string& box = kAddressPrefix);
  // Whether the box holds nothing but kAddressPrefix (surrounding spaces aside).
  static bool IsBarePrefix(const std::string& utf8);
  // Whether it holds nothing but kAddressPrefix or kFirstAddressPrefix: a paste then replaces it.
  static bool HoldsOnlyAPrefix(const std::string& utf8);

  // Each line break (CR LF, lone CR, lone LF) becomes one space.
  static std::string FlattenLineBreaks(std::string text);

  // An entry box's text as a cell's bytes, for Add, the walk's answers and the list import
  // alike: line breaks become spaces; a NUL or a character Windows-1251 has no byte for is
  // refused with a message naming the box (std::runtime_error).
  static std::string ToCell(const std::string& utf8, const char* boxName);

  // Many Adds at once, as a list import makes them: each address (cell bytes) becomes the next
  // pending record with `typeCell` and an empty note, in order. The grid grows once and each
  // column is written once, so 10,000 records cost no more than a few row signals. A list that
  // would take the catalogue beyond Catalogue::kMaxRecords is refused whole, and nothing changes.
  static void AddPending(Catalogue& catalogue, const std::vector<std::string>& urlCells,
                         const std::string& typeCell);

  // As AddPending, each record with its own type and notes: `typeCell(i)` and `notesCell(i)` give
  // the cells (bytes) of the i-th new record. The address cells are moved into the grid, so a
  // list of millions is not held twice.
  static void AddRecords(Catalogue& catalogue, std::vector<std::string>&& urlCells,
                         const std::function<const std::string&(int)>& typeCell,
                         const std::function<const std::string&(int)>& notesCell);
};

}  // namespace tarvik
