// Every registration form of tests/data/forms, loaded into a real web view and filled through the
// real page bridge: each control ends up with exactly what its expected mapping says, captchas,
// search boxes, hidden, locked and invisible controls keep what they had.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "formfill/FormFillBridge.h"
#include "tests/formfill/FormCorpus.h"

namespace {

using tarvik::test::CorpusProfile;
using tarvik::test::LoadFormCorpus;
using tarvik::test::RunCorpusForm;

TEST(FormCorpus, EveryFormGetsExactlyItsExpectedMapping) {
  const auto forms = LoadFormCorpus(TARVIK_TEST_DATA "/forms");
  ASSERT_GE(forms.size(), 25u);
  Gtk::Window window;
  window.set_default_size(900, 1400);
  // Filling needs no site data kept.
  TCppWebBrowser browser(TCppWebBrowser::WebsiteData::Ephemeral);
  window.add(browser);
  tarvik::FormFillBridge bridge(browser, [] { return CorpusProfile(); });
  window.show_all();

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

}  // namespace
