#include "catalogue/CatalogueImport.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/SiteAddress.h"
#include "text/AnsiCodec.h"

namespace tarvik {

CatalogueImport::CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index,
                                 std::vector<std::string> addressesUtf8,
                                 const std::string& typeUtf8)
    : catalogue_(catalogue),
      index_(index),
      addresses_(std::move(addressesUtf8)),
      typeCell_(CatalogueEntry::ToCell(typeUtf8, "Тип")) {}

bool CatalogueImport::Check(size_t count) {
  for (; count > 0 && checked_ < addresses_.size(); --count, ++checked_) {
    const std::string& address = addresses_[checked_];
    const int line = static_cast<int>(checked_) + 1;
    if (!SiteAddress::IsWebAddress(address)) {
      result_.refused.push_back({line, address, "не адрес http:// или https://"});
      continue;
    }
    if (auto bad = AnsiCodec::FirstUnencodable(address)) {
      result_.refused.push_back(
          {line, address, "символ «" + *bad + "» нельзя сохранить в каталоге"});
      continue;
    }
    std::string key = SiteAddress::Key(address);
    if (index_.FindKey(key) || !keysInList_.insert(std::move(key)).second) {
      ++result_.present;
      continue;
    }
    accepted_.push_back(AnsiCodec::FromUtf8(address));
  }
  return checked_ == addresses_.size();
}

CatalogueImport::Result CatalogueImport::Commit(Catalogue& catalogue,
                                                const std::function<void()>& save) {
  Check(addresses_.size());
  if (&catalogue != &catalogue_) throw std::logic_error("Import into another catalogue");
  if (accepted_.empty()) return result_;

  const int trailing = catalogue.RowCount() - 1;
  std::array<std::string, Catalogue::kColumnCount> trailingCells;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) trailingCells[c] = catalogue.Cell(c, trailing);
  const std::string countText = catalogue.CountText();

  CatalogueEntry::AddPending(catalogue, accepted_, typeCell_);
  try {
    save();
  } catch (...) {
    catalogue.SetRowCount(trailing + 1);
    for (int c = 0; c < Catalogue::kColumnCount; ++c)
      catalogue.SetCell(c, trailing, trailingCells[c]);
    catalogue.SetCountText(countText);
    throw;
  }
  result_.added = static_cast<int>(accepted_.size());
  return result_;
}

std::string CatalogueImport::ReportText(const Result& result) {
  return "Добавлено: " + std::to_string(result.added) +
         ", уже были в базе: " + std::to_string(result.present) +
         ", отклонено: " + std::to_string(result.refused.size());
}

}  // namespace tarvik
