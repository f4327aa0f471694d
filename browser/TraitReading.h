#pragma once

#include <functional>

#include "browser/PageScript.h"
#include "browser/TCppWebBrowser.h"

namespace tarvik {

// Reads from the page a browser shows what its catalogue asks of the one who registers
// (CatalogueTraits bits): a captcha the user can see (a picture or a box named so, a reCAPTCHA,
// hCaptcha or Turnstile frame), a return-link box marked required (or a sentence of the form's
// saying the link is required), a password box (an account), and prices beside the form. Only
// what a person can see counts: a box hidden from view is a trap or a leftover, not a demand.
// The page is read through its own script world and may lie; what it says only marks its record.
class TraitReading {
 public:
  explicit TraitReading(TCppWebBrowser& browser);

  // Reads the main frame's page; `done` gets the traits found, and is never told when the page
  // did not answer in time or this object went first.
  void Read(std::function<void(unsigned traits)> done);

  static constexpr int kAnswerMs = 3000;

 private:
  PageScript script_;
};

}  // namespace tarvik
