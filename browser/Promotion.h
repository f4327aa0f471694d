#pragma once

#include <string>
#include <vector>

#include "browser/PromotionSequence.h"
#include "browser/TCppWebBrowser.h"

namespace tarvik {

// The two small panels that show the publisher's pages in turn.
class Promotion {
 public:
  // `pages` replaces the publisher's ten addresses (tests serve their own).
  Promotion(TCppWebBrowser& CppWebBrowser2, TCppWebBrowser& CppWebBrowser3,
            std::vector<std::string> pages = {});

  // Start-up: fills PromoPages.
  void FillPromoPages();
  // Loads the next pair into the two panels and counts the step.
  void PromotionStep();
  // The 60-second timer's tick.
  void Timer1Timer() { PromotionStep(); }

  const std::vector<std::string>& PromoPages() const { return sequence_.PromoPages(); }
  std::uint64_t PromoCounter() const { return sequence_.PromoCounter(); }

 private:
  TCppWebBrowser& CppWebBrowser2_;
  TCppWebBrowser& CppWebBrowser3_;
  PromotionSequence sequence_;
};

}  // namespace tarvik
