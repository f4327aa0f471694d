#pragma once

#include <string>
#include <vector>

#include "browser/TCppWebBrowser.h"
#include "formfill/FillValue.h"
#include "formfill/FormFillBridge.h"

namespace tarvik::test {

// The registration forms of tests/data/forms with their expected mappings, run through the real
// page bridge in a real web view. Shared by the corpus test and the benchmark.
struct CorpusControl {
  std::string name;
  std::string expect;  // a ProfileField name, "option:<text>", "-", "keep", "captcha" or "search"
};

struct CorpusForm {
  std::string file;
  std::string html;
  std::vector<CorpusControl> controls;
};

std::vector<CorpusForm> LoadFormCorpus(const std::string& directory);

// A profile whose texts tell apart which field went where; the long description is longer than
// 200 characters and shorter than 255.
ProfileTexts CorpusProfile();

struct ControlOutcome {
  std::string name;
  std::string expect;
  std::string before, after;  // the control's value before and after the fill
  std::string wanted;         // the value it should have got, for a field or an option
  bool changed = false;
  bool right = false;  // changed to exactly the wanted value
  bool list = false;   // a <select>
};

struct FormOutcome {
  std::string file;
  std::vector<ControlOutcome> controls;
  int reported = -1;                  // what the bridge said it filled
  std::vector<std::string> problems;  // the page did not load, a control is missing ...
};

// Loads `form` as http://forms.test/<file> into `browser`, presses fill (password included)
// through `bridge`, and reads every named control back.
FormOutcome RunCorpusForm(TCppWebBrowser& browser, FormFillBridge& bridge, const CorpusForm& form,
                          const ProfileTexts& profile);

struct Figures {
  int wanted = 0;     // controls that want a field
  int changed = 0;    // controls the fill changed
  int right = 0;      // changed to the right value
  int forbidden = 0;  // captcha or search boxes changed
  double Recall() const { return wanted ? double(right) / wanted : 1.0; }
  double Precision() const { return changed ? double(right) / changed : 1.0; }
};

Figures Tally(const std::vector<FormOutcome>& outcomes);

}  // namespace tarvik::test
