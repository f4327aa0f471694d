/*
 * Drives the two promotion panels from one PromotionSequence: each step takes the next pair of
 * addresses and loads one into each panel.
 */
#include "browser/Promotion.h"

namespace tarvik {

Promotion::Promotion(TCppWebBrowser& CppWebBrowser2, TCppWebBrowser& CppWebBrowser3,
                     std::vector<std::string> pages)
    : CppWebBrowser2_(CppWebBrowser2),
      CppWebBrowser3_(CppWebBrowser3),
      sequence_(std::move(pages)) {}

void Promotion::FillPromoPages() { sequence_.Fill(); }

void Promotion::PromotionStep() {
  const PromotionSequence::Step step = sequence_.Next();
  // An empty address, as before Fill, leaves that panel on its current page.
  if (!step.first.empty()) CppWebBrowser2_.Navigate(step.first);
  if (!step.second.empty()) CppWebBrowser3_.Navigate(step.second);
}

}  // namespace tarvik
