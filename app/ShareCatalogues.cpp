/*
 * Copies into this catalogue the sites that another project's folder lists and this one lacks.
 * Take loads the other folder into a scratch Catalogue through a CatalogueStore. It keeps each row
 * whose site key is neither in `index` nor already seen, adds those rows through
 * CatalogueEntry::AddRecords with their type and notes, and then calls `save`. If `save` throws,
 * the row count, the old last row and the count text are put back before the failure goes on.
 * ReportText turns the two counts into the user's message.
 */
#include "app/ShareCatalogues.h"

#include <array>
#include <unordered_set>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/SiteAddress.h"

namespace tarvik {

ShareCatalogues::Result ShareCatalogues::Take(Catalogue& catalogue, const CatalogueIndex& index,
                                              const std::string& otherFolder,
                                              const std::function<void()>& save) {
  Catalogue other;
  CatalogueStore store(otherFolder);
  store.SetupGrid(other);
  store.LoadCatalogue(other);

  Result result;
  std::vector<std::string> urls;
  std::vector<int> rows;
  std::unordered_set<std::string> taken;
  std::string key;
  // Row 0 and the last row are never read: with 5 rows the loop visits rows 1 to 3.
  for (int row = 1; row + 1 < other.RowCount(); ++row) {
    const std::string& url = other.Cell(Catalogue::kUrl, row);
    SiteAddress::CellKey(url, key);
    // An address that gives no key is neither taken nor counted as present.
    if (key.empty()) continue;
    // A second row with the same site fails the insert, so it counts as present like a site the
    // index already has; only the first such row is added.
    if (index.FindKey(key) || !taken.insert(key).second) {
      ++result.present;
      continue;
    }
    urls.push_back(url);
    rows.push_back(row);
  }
  if (urls.empty()) return result;

  // The last row and the count text are kept so that a failed save can cut the catalogue back to
  // its old size and write them again.
  const int trailing = catalogue.RowCount() - 1;
  std::array<std::string, Catalogue::kColumnCount> trailingCells;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) trailingCells[c] = catalogue.Cell(c, trailing);
  const std::string countText = catalogue.CountText();
  result.added = static_cast<int>(urls.size());
  // `urls` and `rows` were filled together, so entry i of the added addresses takes its type and
  // notes from `rows[i]` of the other catalogue.
  CatalogueEntry::AddRecords(
      catalogue, std::move(urls),
      [&](int i) -> const std::string& { return other.Cell(Catalogue::kType, rows[i]); },
      [&](int i) -> const std::string& { return other.Cell(Catalogue::kNotes, rows[i]); });
  try {
    save();
  } catch (...) {
    catalogue.SetRowCount(trailing + 1);
    for (int c = 0; c < Catalogue::kColumnCount; ++c)
      catalogue.SetCell(c, trailing, trailingCells[c]);
    catalogue.SetCountText(countText);
    // Rethrowing hands the caller the save's own failure after the rollback.
    throw;
  }
  return result;
}

std::string ShareCatalogues::ReportText(const Result& result) {
  return "Добавлено каталогов: " + std::to_string(result.added) +
         ", уже были: " + std::to_string(result.present);
}

}  // namespace tarvik
