// Every registration form of tests/data/forms, loaded into a real web view and filled through the
// real page bridge: each control ends up with exactly what its expected mapping says, captchas,
// search boxes, hidden, locked and invisible controls (hidden each way a page hides a box from a
// person) keep what they had. The forms written blind only have to load whole and keep their
// captchas and search boxes.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "formfill/FormFillBridge.h"
#include "tests/formfill/FormCorpus.h"

namespace {

using tarvik::test::CorpusProfile;
using tarvik::test::LoadFormCorpus;
using tarvik::test::RunCorpusForm;

// One window with a web view and its bridge for all the forms of a test.
class FormCorpus : public ::testing::Test {
 protected:
  FormCorpus() {
    window.set_default_size(900, 1400);
    window.add(browser);
    window.show_all();
  }

  Gtk::Window window;
  // Filling needs no site data kept.
  TCppWebBrowser browser{TCppWebBrowser::WebsiteData::Ephemeral};
  tarvik::FormFillBridge bridge{browser, [] { return CorpusProfile(); }};
};

TEST_F(FormCorpus, EveryFormGetsExactlyItsExpectedMapping) {
  const auto forms = LoadFormCorpus(TARVIK_TEST_DATA "/forms");
  ASSERT_GE(forms.size(), 25u);
  std::vector<tarvik::test::FormOutcome> outcomes;
  for (const auto& form : forms) {
    const auto outcome = RunCorpusForm(browser, bridge, form, CorpusProfile());
    for (const auto& problem : outcome.problems) ADD_FAILURE() << form.file << ": " << problem;
    int changed = 0;
    for (const auto& c : outcome.controls) {
      changed += c.changed ? 1 : 0;
      if (tarvik::test::Tally({{form.file, {c}, 0, {}}}).wanted) {
        EXPECT_TRUE(c.right) << form.file << " " << c.name << " (" << c.expect << "): \"" << c.after
                             << "\", wanted \"" << c.wanted << "\"";
      } else {
        EXPECT_FALSE(c.changed) << form.file << " " << c.name << " (" << c.expect
                                << ") was changed to \"" << c.after << "\"";
      }
    }
    // The status bar's count is the number of boxes that got a value.
    EXPECT_EQ(outcome.reported, changed) << form.file;
    outcomes.push_back(outcome);
  }
  EXPECT_EQ(tarvik::test::Tally(outcomes).forbidden, 0);
}

// The forms written blind are scored by the benchmark, not held to their mappings here; they must
// still load, list every control, and never get a captcha or search box filled.
TEST_F(FormCorpus, FormsWrittenBlindLoadWholeAndKeepCaptchasAndSearchBoxes) {
  const auto forms = LoadFormCorpus(TARVIK_TEST_DATA "/forms-blind");
  ASSERT_GE(forms.size(), 24u);
  for (const auto& form : forms) {
    const auto outcome = RunCorpusForm(browser, bridge, form, CorpusProfile());
    for (const auto& problem : outcome.problems) ADD_FAILURE() << form.file << ": " << problem;
    for (const auto& c : outcome.controls) {
      if (c.expect == "captcha" || c.expect == "search") {
        EXPECT_FALSE(c.changed) << form.file << " " << c.name << " was changed to \"" << c.after
                                << "\"";
      }
    }
  }
}

}  // namespace
