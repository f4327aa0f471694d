#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueIndex.h"

namespace tarvik {

// A whole list of addresses into the catalogue: each new http/https address becomes a pending
// record, in the order given; addresses already in the catalogue, or earlier in the list, are
// skipped; lines the catalogue cannot hold, or that are no http/https address, are refused.
// The checking goes in steps, so a window can show its progress meanwhile.
class CatalogueImport {
 public:
  struct Refusal {
    int line;  // the address's place in the list, from 1
    std::string text;
    std::string reason;
  };
  struct Result {
    int added = 0;
    int present = 0;  // in the catalogue already, or earlier in the list
    std::vector<Refusal> refused;
  };

  // `typeUtf8` is checked at once (std::runtime_error with the user's message).
  CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index,
                  std::vector<std::string> addressesUtf8, const std::string& typeUtf8);

  // Checks up to `count` more addresses; true once all are checked.
  bool Check(size_t count);
  size_t Checked() const { return checked_; }
  size_t Total() const { return addresses_.size(); }

  // Checks what is left, adds the accepted addresses and saves once with `save`. A failing save
  // takes the added records out again, so the grid matches the files, which the store's save
  // leaves as they were; the failure goes on to the caller.
  Result Commit(Catalogue& catalogue, const std::function<void()>& save);

  // "Добавлено: N, уже были в базе: M, отклонено: K".
  static std::string ReportText(const Result& result);

 private:
  const Catalogue& catalogue_;
  const CatalogueIndex& index_;
  std::vector<std::string> addresses_;
  std::string typeCell_;
  size_t checked_ = 0;
  std::unordered_set<std::string> keysInList_;
  std::vector<std::string> accepted_;  // cell bytes
  Result result_;
};

}  // namespace tarvik
