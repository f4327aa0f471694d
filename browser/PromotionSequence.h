#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

// Which promotional addresses the two panels load next: `PromoPages` and the step counter
// `PromoCounter`, which only grows.
class PromotionSequence {
 public:
  // An empty list until Fill(); `pages` replaces the publisher's list (tests serve their own).
  explicit PromotionSequence(std::vector<std::string> pages = {});

  // Puts the ten addresses into PromoPages.
  void Fill();

  struct Step {
    std::string first;   // for the catalogue page's panel: entry k mod n
    std::string second;  // for the browser page's panel: entry (k + 5) mod n
  };
  // The pair for the current counter, then counts the step. With no pages filled both are empty
  // and the step still counts.
  Step Next();

  const std::vector<std::string>& PromoPages() const { return promoPages_; }
  std::uint64_t PromoCounter() const { return promoCounter_; }

 private:
  std::vector<std::string> source_;
  std::vector<std::string> promoPages_;
  std::uint64_t promoCounter_ = 0;
};

}  // namespace tarvik
