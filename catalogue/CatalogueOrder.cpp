#include "catalogue/CatalogueOrder.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
#include "catalogue/SiteAddress.h"
#include "text/AnsiCodec.h"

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

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// A site key's host, which is in its "xn--" form, back in the letters it is written in
// ("xn--e1afmkfd.xn--p1ai" as "пример.рф"), so that Cyrillic sites sort among themselves in
// alphabet order, not under "x".
void UnicodeHost(std::string& key) {
  const size_t at = key.find('@');
  const size_t start = at == std::string::npos ? 0 : at + 1;
  const size_t end = std::min(key.find_first_of(":/?", start), key.size());
  const std::string_view host(key.data() + start, end - start);
  if (host.compare(0, 4, "xn--") != 0 && host.find(".xn--") == std::string_view::npos) return;
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> opened(uidna_openUTS46(UIDNA_DEFAULT, &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  if (!idna) return;
  std::string out(4 * (end - start) + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToUnicodeUTF8(idna.get(), key.data() + start, static_cast<int32_t>(end - start),
                              out.data(), static_cast<int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0) return;
  out.resize(length);
  key.replace(start, end - start, out);
}

// Each address cell's site key (SiteAddress: http and https, "www." and the letter case of the
// host aside) as its sort weights, all in one buffer: a million records make no million
// strings, and two keys compare as plain bytes.
class SiteKeys {
 public:
  SiteKeys(const std::vector<std::string>& cells, const std::vector<int>& rows)
      : begin_(cells.size(), 0), length_(cells.size(), 0) {
    const auto& w = Weights();
    std::string key;
    pool_.reserve(rows.size() * 24);
    for (int row : rows) {
      SiteAddress::CellKey(cells[row], key);
      UnicodeHost(key);
      // A key with Cyrillic is UTF-8: back to the cells' own bytes, which the weights are for.
      if (!AnsiCodec::IsAscii(key) && !AnsiCodec::FirstUnencodable(key))
        key = AnsiCodec::FromUtf8(key);
      begin_[row] = pool_.size();
      length_[row] = key.size();
      for (char c : key) pool_ += static_cast<char>(w[static_cast<unsigned char>(c)]);
    }
  }

  // Compared as unsigned bytes, as the weights are.
  std::string_view Of(int row) const { return {pool_.data() + begin_[row], length_[row]}; }

  // The key's first eight bytes as a number that compares as they do (a shorter key padded
  // with zeros, which no key holds): most comparisons end there, without reading the pool.
  uint64_t Prefix(int row) const {
    uint64_t prefix = 0;
    const std::string_view key = Of(row);
    for (size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
    return prefix;
  }

 private:
  std::string pool_;
  std::vector<size_t> begin_;   // by grid row: where its key starts in the pool
  std::vector<size_t> length_;  // by grid row: how long it is
};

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
  } else if (column == Catalogue::kUrl) {
    // By site: one site's http, https and "www." rows stand together, in record order.
    const SiteKeys keys(cells, rows);
    struct Item {
      uint64_t prefix;
      int row;
    };
    std::vector<Item> items;
    items.reserve(rows.size());
    for (int row : rows) items.push_back({keys.Prefix(row), row});
    const auto less = [&keys](const Item& a, const Item& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : keys.Of(a.row) < keys.Of(b.row);
    };
    if (descending)
      std::stable_sort(items.begin(), items.end(),
                       [&less](const Item& a, const Item& b) { return less(b, a); });
    else
      std::stable_sort(items.begin(), items.end(), less);
    for (size_t i = 0; i < items.size(); ++i) rows[i] = items[i].row;
  } else {
    sortBy([&cells](int a, int b) { return TextLess(cells[a], cells[b]); });
  }
  if (trailing >= 1) rows.push_back(trailing);
  return rows;
}

}  // namespace tarvik
