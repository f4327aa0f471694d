#pragma once

#include <functional>
#include <string>

namespace tarvik {

class Catalogue;
class CatalogueIndex;

// The catalogues another project knows and this one does not: each of its addresses whose site
// (SiteAddress's key, as the duplicate question compares) this catalogue lacks becomes a pending
// record here, with its type and notes; nothing of what the other project was answered comes
// along.
class ShareCatalogues {
 public:
  struct Result {
    int added = 0;
    int present = 0;  // sites this catalogue has already (or the other lists twice)
  };

  // Reads the other folder's seven files, adds the new records and saves with `save`. A failing
  // read or save changes nothing here (the added records are taken out again); the failure goes
  // on to the caller (std::runtime_error with the user's message).
  static Result Take(Catalogue& catalogue, const CatalogueIndex& index,
                     const std::string& otherFolder, const std::function<void()>& save);

  // "Добавлено каталогов: N, уже были: M".
  static std::string ReportText(const Result& result);
};

}  // namespace tarvik
