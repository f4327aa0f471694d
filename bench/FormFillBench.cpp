// Form filling over a corpus of registration forms: every form is loaded into a real web view,
// filled through the real page bridge, and read back. Prints the share of controls that want a
// profile field and got the right one (recall), the share of fills that were right (precision),
// and how many captcha or search boxes were filled (must be 0). A second argument names the
// figures ("form_fill_blind" for the forms written blind), so several corpora print side by side.
// With --page-time instead: form_fill_page_ms, the milliseconds the page script takes to scan a
// form of 200 controls and fill it (the median of several runs).
#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formfill/FormFillBridge.h"
#include "formfill/FormScript.h"
#include "tests/formfill/FormCorpus.h"
#include "text/GlibPtr.h"

namespace {

bool Pump(const std::function<bool()>& done, int limitMs = 20000) {
  const gint64 end = g_get_monotonic_time() + gint64(limitMs) * 1000;
  while (!done() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
  return done();
}

// A long registration form: 200 controls of every kind a catalogue's form has, each with its
// label or the words before it, in rows of a table as old scripts lay them out.
std::string LongForm() {
  static const char* const labels[] = {"Адрес сайта",     "Название сайта",
                                       "Описание",        "E-mail",
                                       "Ключевые слова",  "Логин",
                                       "Пароль",          "Имя",
                                       "Фамилия",         "Страница с обратной ссылкой",
                                       "Город",           "Телефон",
                                       "Краткое описание"};
  std::string html =
      "<!DOCTYPE html><html lang='ru'><head><meta charset='utf-8'><title>Анкета</title></head>"
      "<body><form method='post' action='/add'><table>";
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    const std::string label = labels[i % 13];
    std::string control;
    switch (i % 10) {
      case 3:
        control = "<select name='c" + n + "'><option>Раздел " + n +
                  "</option><option>Другой</option></select>";
        break;
      case 5:
        control = "<label><input type='checkbox' name='c" + n + "'> согласен</label>";
        break;
      case 7:
        control = "<textarea name='c" + n + "' rows='2'></textarea>";
        break;
      case 9:
        control = "<input type='" + std::string(label == "Пароль" ? "password" : "text") +
                  "' name='c" + n + "' id='c" + n + "'><label for='c" + n + "'>" + label +
                  "</label>";
        break;
      default:
        control = "<input type='" + std::string(label == "Пароль" ? "password" : "text") +
                  "' name='c" + n + "'>";
    }
    html += "<tr><td>" + label + " " + n + ":</td><td>" + control + "</td></tr>";
  }
  return html + "</table><input type='submit' value='Отправить'></form></body></html>";
}

struct Evaluation {
  bool done = false;
  std::string text;
};

// Runs `script` in the benchmark's own script world and gives its value as text.
std::string Evaluate(WebKitWebView* view, const std::string& script) {
  Evaluation e;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, "tarvik-bench", nullptr, nullptr,
      [](GObject* v, GAsyncResult* result, gpointer data) {
        auto* e = static_cast<Evaluation*>(data);
        GError* raw = nullptr;
        tarvik::GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), result, &raw));
        tarvik::GErrorPtr error(raw);
        if (error) std::fprintf(stderr, "tarvik_bench_formfill: %s\n", error->message);
        if (value) {
          tarvik::GCharPtr text(jsc_value_to_string(value.get()));
          e->text = text.get();
        }
        e->done = true;
      },
      &e);
  Pump([&] { return e.done; });
  return e.text;
}

bool Load(TCppWebBrowser& browser, const std::string& html) {
  bool loaded = false;
  sigc::connection onLoaded =
      browser.OnPageLoaded().connect([&](const Glib::ustring&) { loaded = true; });
  webkit_web_view_load_html(browser.View(), html.c_str(), "http://forms.test/long.html");
  const bool done = Pump([&] { return loaded; });
  onLoaded.disconnect();
  return done;
}

// The page script's own time: the bridge fills the long form once, which tells what goes where;
// then, on the form loaded afresh each time, the same script in a world of the benchmark's own
// scans the page and writes those values, timed inside the page.
int PageTime(TCppWebBrowser& browser, tarvik::FormFillBridge& bridge) {
  const std::string html = LongForm();
  int filled = -1;
  sigc::connection onFilled = bridge.signal_filled().connect([&](int count) { filled = count; });
  const gint64 asked = g_get_monotonic_time();
  const bool done = Load(browser, html) && (bridge.Fill(true), Pump([&] { return filled >= 0; }));
  onFilled.disconnect();
  if (!done || filled <= 0) {
    std::fprintf(stderr, "tarvik_bench_formfill: the long form was not filled (%d)\n", filled);
    return 1;
  }
  std::fprintf(stderr, "form_fill_page: %d of the 200 controls filled, %.1f ms load and fill\n",
               filled, (g_get_monotonic_time() - asked) / 1000.0);
  const std::string chosen = Evaluate(browser.View(), R"js(JSON.stringify(Object.fromEntries(
      [...document.querySelectorAll('input, textarea')]
          .filter((e) => e.type !== 'checkbox' && e.value !== '')
          .map((e) => [e.name, e.value]))))js");
  const std::string timed =
      std::string(tarvik::FormScript()) + ";\n(() => {\n  const want = " + chosen + R"js(;
  const start = performance.now();
  const fills = {};
  for (const c of tarvikForms.report(1)) {
    if (c.name in want) fills[c.i] = {value: want[c.name], secret: c.type === 'password' ? 1 : 0};
  }
  const count = tarvikForms.fill(1, fills).count;
  return (performance.now() - start) + ' ' + count;
})())js";
  constexpr int kRuns = 15;
  std::vector<double> ms;
  for (int run = 0; run < kRuns + 1; ++run) {
    if (!Load(browser, html)) return 1;
    std::istringstream answer(Evaluate(browser.View(), timed));
    double time = -1;
    int count = 0;
    answer >> time >> count;
    if (time < 0 || count != filled) {
      std::fprintf(stderr, "tarvik_bench_formfill: the timed fill wrote %d, not %d\n", count,
                   filled);
      return 1;
    }
    if (run > 0) ms.push_back(time);  // the first run warms the caches
  }
  std::sort(ms.begin(), ms.end());
  std::printf("form_fill_page_ms %.1f\n", ms[ms.size() / 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  const bool pageTime = first == "--page-time";
  if (!pageTime && (argc < 2 || argc > 3)) {
    std::fprintf(stderr,
                 "usage: tarvik_bench_formfill FORMS-DIRECTORY [FIGURE-PREFIX]\n"
                 "       tarvik_bench_formfill --page-time\n");
    return 2;
  }
  const std::string prefix = argc > 2 ? argv[2] : "form_fill";
  int one = 1;
  Gtk::Main kit(one, argv);
  Gtk::Window window;
  window.set_default_size(900, 1400);
  // Filling needs no site data kept.
  TCppWebBrowser browser(TCppWebBrowser::WebsiteData::Ephemeral);
  window.add(browser);
  tarvik::FormFillBridge bridge(browser, [] { return tarvik::test::CorpusProfile(); });
  window.show_all();
  if (pageTime) return PageTime(browser, bridge);

  const std::string directory = first;
  const auto forms = tarvik::test::LoadFormCorpus(directory);
  if (forms.empty()) {
    std::fprintf(stderr, "tarvik_bench_formfill: no forms in %s\n", directory.c_str());
    return 1;
  }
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
