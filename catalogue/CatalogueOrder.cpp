#include "catalogue/CatalogueOrder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"

namespace tarvik {
namespace {

// Windows-1251 bytes by the place they take in a sort: letter case ignored, Cyrillic and Latin
// each in alphabet order, «ё» beside «е».
const std::array<unsigned char, 256>& Weights() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<unsigned char>(b - 'A' + 'a');
    for (int b = 0xC0; b <= 0xDF; ++b) t[b] = static_cast<unsigned char>(b + 0x20);
    t[0xA8] = t[0xB8] = 0xE5;  // Ё ё
    return t;
  }();
  return table;
}

bool TextLess(const std::string& a, const std::string& b) {
  const auto& w = Weights();
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&w](char x, char y) {
    return w[static_cast<unsigned char>(x)] < w[static_cast<unsigned char>(y)];
  });
}

// A number cell as its number; a cell that is none goes after all numbers.
long NumberKey(const std::string& cell) {
  char* end = nullptr;
  const long n = std::strtol(cell.c_str(), &end, 10);
  return end == cell.c_str() ? 0x7fffffffL : n;
}

// A date cell as a day: the two markers first (pending before declined), then texts that are no
// date, then the dates.
long DateKey(const std::string& cell, RegistrationDate::Order order) {
  switch (Records::StateOf(cell)) {
    case RecordState::kPending:
      return -3;
    case RecordState::kDeclined:
      return -2;
    case RecordState::kDone:
      break;
  }
  const auto day = RegistrationDate::Parse(cell, order);
  return day ? *day : -1;
}

}  // namespace

bool CatalogueOrder::Criteria::operator==(const Criteria& other) const {
  return sortColumn == other.sortColumn && descending == other.descending && state == other.state &&
         type == other.type;
}

bool CatalogueOrder::IsRecordOrder(const Criteria& criteria) {
  return criteria.sortColumn == Catalogue::kIndex && !criteria.descending &&
         criteria.state == StateFilter::kAll && criteria.type.empty();
}

bool CatalogueOrder::Passes(const Catalogue& catalogue, int row, const Criteria& criteria) {
  if (!criteria.type.empty() && catalogue.Cell(Catalogue::kType, row) != criteria.type)
    return false;
  const RecordState state = Records::StateOf(catalogue.Cell(Catalogue::kDate, row));
  switch (criteria.state) {
    case StateFilter::kAll:
      return true;
    case StateFilter::kPending:
      return state == RecordState::kPending;
    case StateFilter::kDeclined:
      return state == RecordState::kDeclined;
    case StateFilter::kDone:
      return state == RecordState::kDone;
  }
  return true;
}

std::vector<int> CatalogueOrder::Rows(const Catalogue& catalogue, const Criteria& criteria) {
  const int trailing = catalogue.RowCount() - 1;
  std::vector<int> rows;
  rows.reserve(std::max(trailing, 0));
  for (int row = 1; row < trailing; ++row)
    if (Passes(catalogue, row, criteria)) rows.push_back(row);

  // A stable sort by the key, or by the key reversed: equal cells keep record order either way.
  const bool descending = criteria.descending;
  const auto sortBy = [&rows, descending](const auto& less) {
    if (descending)
      std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    else
      std::stable_sort(rows.begin(), rows.end(), less);
  };
  const int column = std::clamp(criteria.sortColumn, 0, Catalogue::kColumnCount - 1);
  const std::vector<std::string>& cells = catalogue.ColumnCells(column);
  if (column == Catalogue::kIndex) {
    // n in row n in a well-kept catalogue, but sorted as the cells read.
    std::vector<long> keys(cells.size());
    for (int row : rows) keys[row] = NumberKey(cells[row]);
    sortBy([&keys](int a, int b) { return keys[a] < keys[b]; });
  } else if (column == Catalogue::kDate) {
    // Each day is parsed once, not at every comparison.
    std::vector<long> keys(cells.size());
    const auto order = RegistrationDate::LocaleOrder();
    for (int row : rows) keys[row] = DateKey(cells[row], order);
    sortBy([&keys](int a, int b) { return keys[a] < keys[b]; });
  } else {
    sortBy([&cells](int a, int b) { return TextLess(cells[a], cells[b]); });
  }
  if (trailing >= 1) rows.push_back(trailing);
  return rows;
}

}  // namespace tarvik
