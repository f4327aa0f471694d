// Form filling over the corpus of registration forms: every form is loaded into a real web view,
// filled through the real page bridge, and read back. Prints the share of controls that want a
// profile field and got the right one (recall), the share of fills that were right (precision),
// and how many captcha or search boxes were filled (must be 0). A second argument names the
// figures ("form_fill_blind" for the forms written blind), so several corpora print side by side.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <string>

#include "formfill/FormFillBridge.h"
#include "tests/formfill/FormCorpus.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tarvik_bench_formfill FORMS-DIRECTORY [FIGURE-PREFIX]\n");
    return 2;
  }
  const std::string directory = argv[1];
  const std::string prefix = argc > 2 ? argv[2] : "form_fill";
  int one = 1;
  Gtk::Main kit(one, argv);
  const auto forms = tarvik::test::LoadFormCorpus(directory);
  if (forms.empty()) {
    std::fprintf(stderr, "tarvik_bench_formfill: no forms in %s\n", directory.c_str());
    return 1;
  }
  Gtk::Window window;
  window.set_default_size(900, 1400);
  // Filling needs no site data kept.
  TCppWebBrowser browser(TCppWebBrowser::WebsiteData::Ephemeral);
  window.add(browser);
  tarvik::FormFillBridge bridge(browser, [] { return tarvik::test::CorpusProfile(); });
  window.show_all();

  std::vector<tarvik::test::FormOutcome> outcomes;
  for (const auto& form : forms) {
    outcomes.push_back(
        tarvik::test::RunCorpusForm(browser, bridge, form, tarvik::test::CorpusProfile()));
    for (const auto& problem : outcomes.back().problems) {
      std::fprintf(stderr, "%s: %s\n", form.file.c_str(), problem.c_str());
    }
    for (const auto& c : outcomes.back().controls) {
      if (c.changed != c.right || (!c.right && !c.wanted.empty())) {
        std::fprintf(stderr, "%s: %s (%s) got \"%s\"\n", form.file.c_str(), c.name.c_str(),
                     c.expect.c_str(), c.after.c_str());
      }
    }
  }
  const auto figures = tarvik::test::Tally(outcomes);
  std::printf("%s_recall %.3f\n", prefix.c_str(), figures.Recall());
  std::printf("%s_precision %.3f\n", prefix.c_str(), figures.Precision());
  std::printf("%s_captcha_or_search_filled %d\n", prefix.c_str(), figures.forbidden);
  std::fprintf(stderr, "%s: %zu forms, %d controls want a field, %d filled, %d right\n",
               prefix.c_str(), forms.size(), figures.wanted, figures.changed, figures.right);
  return 0;
}
