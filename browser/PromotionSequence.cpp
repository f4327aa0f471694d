/*
 * Cycles through the promotion addresses in pairs, the second five places ahead of the first.
 * Until Fill copies the source, pairs are empty.
 */
#include "browser/PromotionSequence.h"

#include "browser/PublisherSite.h"

namespace tarvik {

PromotionSequence::PromotionSequence(std::vector<std::string> pages)
    : source_(pages.empty() ? PublisherSite::PromoPages() : std::move(pages)) {}

void PromotionSequence::Fill() { promoPages_ = source_; }

PromotionSequence::Step PromotionSequence::Next() {
  Step step;
  const std::uint64_t n = promoPages_.size();
  if (n > 0) {
    step.first = promoPages_[promoCounter_ % n];
    // With ten pages and counter 7, the pair is pages 7 and 2.
    step.second = promoPages_[(promoCounter_ + 5) % n];
  }
  // The counter advances even when the list is empty.
  ++promoCounter_;
  return step;
}

}  // namespace tarvik
