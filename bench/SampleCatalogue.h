#pragma once

#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik::bench {

// A catalogue as a user builds it over the years: generated addresses with paths and queries,
// the entry panel's Cyrillic types, Cyrillic notes of varying length, and date cells in every
// state (dealt with, pending, declined). Deterministic for a given record count.
class SampleCatalogue {
 public:
  // Fills `catalogue` (header row set by the caller) with `records` records and the count memo.
  static void Fill(Catalogue& catalogue, int records);
};

}  // namespace tarvik::bench
