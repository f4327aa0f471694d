/*
 * Finds a text in record cells with letter case ignored. A folding table is built once, the
 * constructor folds the needle through it, and Contains folds only the cell's bytes while
 * scanning. Matches and AddressMatches run Contains on one record's cells, and Next walks the
 * records from a row, wrapping round, until one matches.
 */
#include "catalogue/CatalogueSearch.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Each Windows-1251 byte to the byte of its lowercase letter (itself when it has none).
const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[b] = static_cast<unsigned char>(b);
      // Each byte goes to UTF-8, is lowercased by ICU and encoded back; it keeps itself unless the
      // lowercase letter is a single Windows-1251 byte.
      const std::string utf8 = AnsiCodec::ToUtf8(std::string(1, static_cast<char>(b)));
      const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
      int32_t i = 0;
      UChar32 c;
      U8_NEXT(s, i, static_cast<int32_t>(utf8.size()), c);
      if (c < 0) continue;
      const UChar32 lower = u_tolower(c);
      if (lower == c) continue;
      char buf[4];
      int32_t len = 0;
      UBool err = false;
      U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, lower, err);
      if (err) continue;
      const std::string_view lowerUtf8(buf, static_cast<size_t>(len));
      if (AnsiCodec::FirstUnencodable(lowerUtf8)) continue;
      const std::string ansi = AnsiCodec::FromUtf8(lowerUtf8);
      if (ansi.size() == 1) t[b] = static_cast<unsigned char>(ansi[0]);
    }
    return t;
  }();
  return table;
}

}  // namespace

CatalogueSearch::CatalogueSearch(std::string_view needleUtf8) {
  // Here searchable_ stays false, so Matches, AddressMatches and Next find nothing.
  if (needleUtf8.empty() || AnsiCodec::FirstUnencodable(needleUtf8)) return;
  const auto& fold = FoldTable();
  needle_ = AnsiCodec::FromUtf8(needleUtf8);
  for (char& c : needle_) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  searchable_ = !needle_.empty();
}

bool CatalogueSearch::Contains(const std::string& cell) const {
  const size_t n = needle_.size();
  if (cell.size() < n) return false;
  const auto& fold = FoldTable();
  const unsigned char first = static_cast<unsigned char>(needle_[0]);
  const auto* text = reinterpret_cast<const unsigned char*>(cell.data());
  const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
  // cell.size() >= n was checked, so `last` cannot underflow: a 5-byte cell and a 2-byte needle
  // try i = 0 to 3.
  for (size_t i = 0, last = cell.size() - n; i <= last; ++i) {
    // The needle is folded already, so only the cell's bytes go through the table.
    if (fold[text[i]] != first) continue;
    size_t j = 1;
    while (j < n && fold[text[i + j]] == needle[j]) ++j;
    if (j == n) return true;
  }
  return false;
}

bool CatalogueSearch::Matches(const Catalogue& catalogue, int row) const {
  // Contains reads needle_[0], so it is only reached once searchable_ shows the needle is not
  // empty.
  if (!searchable_) return false;
  return Contains(catalogue.Cell(Catalogue::kUrl, row)) ||
         Contains(catalogue.Cell(Catalogue::kNotes, row));
}

bool CatalogueSearch::AddressMatches(const Catalogue& catalogue, int row) const {
  return searchable_ && Contains(catalogue.Cell(Catalogue::kUrl, row));
}

std::optional<int> CatalogueSearch::Next(const Catalogue& catalogue, int from, bool forward,
                                         bool includeFrom) const {
  const int records = Records(catalogue).Count();
  if (!searchable_ || records < 1) return std::nullopt;
  if (from < 1 || from > records) {
    from = forward ? records : 1;  // the first step then wraps round to the first (last) record
    includeFrom = false;
  }
  int row = from;
  // Each record is looked at once at most, so a search without a match ends after `records` steps.
  for (int seen = 0; seen < records; ++seen) {
    if (seen > 0 || !includeFrom)
      row = forward ? (row % records) + 1 : (row + records - 2) % records + 1;
    if (Matches(catalogue, row)) return row;
  }
  return std::nullopt;
}

}  // namespace tarvik
