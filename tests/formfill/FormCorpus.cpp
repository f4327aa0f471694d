/*
 * Loads a directory of HTML forms with their expected control mappings, runs each form through a
 * web view and the fill bridge, and sums the results. LoadFormCorpus pairs every .html file with
 * its .expected file and returns them in sorted order. RunCorpusForm loads the HTML, waits for the
 * page-loaded signal, and reads every named control with JavaScript. It then asks the bridge to
 * fill, waits for its filled signal, reads the controls again, and judges each expected line
 * against the two readings. Tally turns the per-control outcomes into the counts behind recall and
 * precision. All waiting goes through Pump, which iterates the default GLib main context, so the
 * signals and the JavaScript callbacks are delivered inside those waits.
 */
#include "tests/formfill/FormCorpus.h"

#include <glib.h>
#include <sigc++/connection.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "formfill/FieldClassifier.h"
#include "text/GlibPtr.h"

namespace tarvik::test {

namespace {

// A connection ended when it goes out of scope.
class Connected {
 public:
  // Takes over the connection so the destructor can end it; the lambdas connected in RunCorpusForm
  // capture locals by reference and must not fire after those locals are gone.
  explicit Connected(sigc::connection connection) : connection_(connection) {}
  ~Connected() { connection_.disconnect(); }
  // Copying is deleted so the connection has exactly one owner, and that owner ends it when it
  // goes out of scope.
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;

 private:
  // The live connection; it is disconnected only by the destructor.
  sigc::connection connection_;
};

// Dispatches pending events of the default main context without blocking, until done() holds or
// limitMs passes. The default of 20000 ms becomes an end 20,000,000 µs ahead on the monotonic
// clock. When an iteration dispatches nothing, it sleeps 2 ms rather than spinning. The final
// done() is returned, so a condition met on the last pass still counts.
bool Pump(const std::function<bool()>& done, int limitMs = 20000) {
  // g_get_monotonic_time counts microseconds, hence the factor of 1000 on the milliseconds.
  const gint64 end = g_get_monotonic_time() + gint64(limitMs) * 1000;
  while (!done() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return done();
}

// Reads the file as bytes with no newline translation. A file that cannot be opened yields an
// empty string, and LoadFormCorpus relies on that for a form with no .expected file.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every named control's value, buttons too (check boxes and radio buttons: whether checked; lists:
// the text of the option shown, which is what a person checks), same names joined by "|", in a
// world of the test's own.
constexpr const char* kReadBack =
    "(function () {"
    "  const out = {};"
    "  for (const el of document.querySelectorAll("
    "      'input[name], textarea[name], select[name], button[name]')) {"
    "    const v = (el.type === 'checkbox' || el.type === 'radio') ? String(el.checked)"
    "        : el.tagName !== 'SELECT' ? el.value"
    "        : el.selectedIndex < 0 ? '' : el.options[el.selectedIndex].text;"
    "    out[el.name] = (el.name in out) ? out[el.name] + '|' + v : v;"
    "  }"
    "  return JSON.stringify(out);"
    "})()";

// Shared by ReadBack and OnEvaluated through the callback's user data. It lives on ReadBack's
// stack, so ReadBack pumps until done is set before it reads json.
struct Evaluation {
  bool done = false;
  std::string json;
};

// Finishes the asynchronous evaluation. Only a string result is copied into json; an error or a
// value of another kind leaves json as it was. done is set in every case, so the waiting Pump ends
// even when the script fails.
void OnEvaluated(GObject* view, GAsyncResult* result, gpointer data) {
  auto* e = static_cast<Evaluation*>(data);
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  // Wrapped only so that any error is freed; failure already shows as an empty or non-string
  // value.
  GErrorPtr error(raw);
  if (value && jsc_value_is_string(value.get())) {
    GCharPtr text(jsc_value_to_string(value.get()));
    e->json = text.get();
  }
  e->done = true;
}

// The read-back is a flat object of strings: parsed by JSCore itself, walked by name.
// The names of the lists, each with the value "1".
constexpr const char* kLists =
    "(function () {"
    "  const out = {};"
    "  for (const el of document.querySelectorAll('select[name]')) out[el.name] = '1';"
    "  return JSON.stringify(out);"
    "})()";

// Runs script in the page, waits for its JSON string, and parses it in a fresh JSCContext, apart
// from the page. Each top-level property becomes a map entry holding the property's string value.
// When the result is not a JSON object, the map is empty, and RunCorpusForm then reports every
// expected control as missing.
std::map<std::string, std::string> ReadBack(WebKitWebView* view, const char* script = kReadBack) {
  Evaluation e;
  // A length of -1 means the script is read up to its terminating null.
  webkit_web_view_evaluate_javascript(view, script, -1, "tarvik-corpus", nullptr, nullptr,
                                      &OnEvaluated, &e);
  Pump([&] { return e.done; });
  std::map<std::string, std::string> out;
  GObjectPtr<JSCContext> context(jsc_context_new());
  GObjectPtr<JSCValue> object(jsc_value_new_from_json(context.get(), e.json.c_str()));
  // Anything but an object gives an empty map, so RunCorpusForm's later lookups treat every
  // control as absent.
  if (!object || !jsc_value_is_object(object.get())) return out;
  // Returns a null-terminated array that g_strfreev releases below; the loop also checks for a
  // null array.
  gchar** names = jsc_value_object_enumerate_properties(object.get());
  for (gchar** n = names; n && *n; ++n) {
    GObjectPtr<JSCValue> v(jsc_value_object_get_property(object.get(), *n));
    GCharPtr text(jsc_value_to_string(v.get()));
    out[*n] = text.get();
  }
  g_strfreev(names);
  return out;
}

// "option:Дети": the list is to show that option, chosen from the profile.
constexpr const char* kOption = "option:";

// Tests only the prefix: rfind starting at 0 can match only at position 0. "option:Дети" gives
// true and "PName" gives false.
bool WantsOption(const std::string& expect) { return expect.rfind(kOption, 0) == 0; }

// Linear search of ProfileFields by name. "-", "keep", "captcha", "search" and any unknown word
// give nullopt.
std::optional<ProfileField> FieldNamed(const std::string& name) {
  for (const auto& info : ProfileFields()) {
    if (name == info.name) return info.field;
  }
  return std::nullopt;
}

// A single box that asks for the whole name wants the first name and the surname together.
constexpr const char* kFullName = "PVName+PVSName";

// With CorpusProfile this gives "Пётр Смирнов": first name, one space, then surname.
std::string FullName(const ProfileTexts& profile) {
  return profile[static_cast<std::size_t>(ProfileField::PVName)] + " " +
         profile[static_cast<std::size_t>(ProfileField::PVSName)];
}

}  // namespace

// Returns an empty vector if the directory cannot be opened. File names are sorted so the forms
// come in the same order on every run, whatever order g_dir_read_name gives.
std::vector<CorpusForm> LoadFormCorpus(const std::string& directory) {
  std::vector<CorpusForm> forms;
  GDir* dir = g_dir_open(directory.c_str(), 0, nullptr);
  if (!dir) return forms;
  std::vector<std::string> files;
  while (const gchar* entry = g_dir_read_name(dir)) {
    const std::string file = entry;
    // The length check needs at least one character before ".html", so a file named just ".html"
    // is skipped.
    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".html") == 0) files.push_back(file);
  }
  g_dir_close(dir);
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    CorpusForm form;
    form.file = file;
    form.html = ReadWhole(directory + "/" + file);
    std::istringstream expected(
        ReadWhole(directory + "/" + file.substr(0, file.size() - 5) + ".expected"));
    // NAME, one space, then the rest of the line: an option's text may hold spaces.
    std::string line;
    // Example: the line "title option:Детские игрушки" gives name "title" and expect
    // "option:Детские игрушки".
    while (std::getline(expected, line)) {
      // Drops a trailing carriage return, so files with CRLF endings give the same names and
      // texts.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto space = line.find(' ');
      // Empty lines and lines with no space carry no expectation and are skipped.
      if (line.empty() || space == std::string::npos) continue;
      form.controls.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

// Each field gets its own distinct text, so a filled value shows which field it came from. The two
// keyword fields differ in their separators, commas or spaces, so the two can be told apart as
// well.
ProfileTexts CorpusProfile() {
  ProfileTexts p;
  auto set = [&](ProfileField f, const char* text) { p[static_cast<std::size_t>(f)] = text; };
  set(ProfileField::PURL, "http://toys-workshop.test/");
  set(ProfileField::PName, "Мастерская деревянных игрушек");
  set(ProfileField::PDescription,
      "Деревянные игрушки ручной работы из липы и берёзы: конструкторы, пирамидки, машинки и "
      "головоломки для детей от года. Покрываем только льняным маслом и воском, отправляем "
      "почтой по всей России и принимаем заказы на именные подарки.");
  set(ProfileField::PsmallDiscription,
      "Деревянные игрушки ручной работы для детей: конструкторы, пирамидки, машинки, подарки.");
  set(ProfileField::Pkeywords, "деревянные игрушки, ручная работа, подарки детям, пирамидки");
  set(ProfileField::Pkeywords2, "игрушки дерево подарки пирамидки конструкторы");
  set(ProfileField::PVName, "Пётр");
  set(ProfileField::PVSName, "Смирнов");
  set(ProfileField::PMail, "petr@toys-workshop.test");
  set(ProfileField::PLogin, "petr_toys");
  set(ProfileField::PPassword, "Kl3n-Lipa-77");
  set(ProfileField::PPage, "http://toys-workshop.test/partners.html");
  return p;
}

// Any failure to load returns early with no controls and reported left at -1. A fill that does not
// finish is recorded as a problem, but the controls are still read and judged.
FormOutcome RunCorpusForm(TCppWebBrowser& browser, FormFillBridge& bridge, const CorpusForm& form,
                          const ProfileTexts& profile) {
  FormOutcome outcome;
  outcome.file = form.file;
  bool loaded = false;
  // -1 means the bridge has not reported yet; any count it sends, even 0, ends the wait.
  int filled = -1;
  // The listeners see this run's locals only.
  const Connected onLoaded(
      browser.OnPageLoaded().connect([&](const Glib::ustring&) { loaded = true; }));
  const Connected onFilled(bridge.signal_filled().connect([&](int count) { filled = count; }));
  const std::string uri = "http://forms.test/" + form.file;
  // The base URI gives the page an http origin under forms.test, named after the form's file.
  webkit_web_view_load_html(browser.View(), form.html.c_str(), uri.c_str());
  if (!Pump([&] { return loaded; })) {
    outcome.problems.push_back("the page did not load");
    return outcome;
  }
  // Read before the fill so that changed can be judged per control; both reads use the same
  // script.
  const auto before = ReadBack(browser.View());
  // Marks which names belong to select elements, for the list flag that Tally uses.
  const auto lists = ReadBack(browser.View(), kLists);
  bridge.Fill(true);
  // After a timeout, filled stays -1 and is stored as reported.
  if (!Pump([&] { return filled >= 0; })) outcome.problems.push_back("the fill did not end");
  outcome.reported = filled;
  const auto after = ReadBack(browser.View());

  // Each named control on the page must have an expected line. The reverse check, an expected name
  // missing from the page, happens in the next loop.
  for (const auto& [name, value] : before) {
    const bool listed = std::any_of(form.controls.begin(), form.controls.end(),
                                    [&](const CorpusControl& c) { return c.name == name; });
    if (!listed) outcome.problems.push_back("control " + name + " has no expected line");
  }
  for (const auto& c : form.controls) {
    ControlOutcome o;
    o.name = c.name;
    o.expect = c.expect;
    // A control missing from the page is left out of outcome.controls, so Tally never counts it.
    if (!before.count(c.name)) {
      outcome.problems.push_back("no control named " + c.name);
      continue;
    }
    o.before = before.at(c.name);
    // A control gone after the fill reads as an empty string.
    o.after = after.count(c.name) ? after.at(c.name) : std::string();
    o.changed = o.before != o.after;
    o.list = lists.count(c.name) > 0;
    // Only three kinds of expectation get a wanted value. "-", "keep", "captcha" and "search"
    // reach no branch, so their wanted stays empty and right stays false.
    if (WantsOption(c.expect)) {
      o.wanted = c.expect.substr(std::string(kOption).size());
      // right also requires a change, so a control that already held the wanted value before the
      // fill does not count as right.
      o.right = o.changed && o.after == o.wanted;
    } else if (c.expect == kFullName) {
      o.wanted = FullName(profile);
      o.right = o.changed && o.after == o.wanted;
    } else if (const auto field = FieldNamed(c.expect)) {
      // The maxlength is the page's; the shaping for it is tested on its own.
      ControlDescription d;
      // Stays -1 when the page gives no maxlength for this control.
      d.maxLength = -1;
      const std::string key = "maxlength=\"";
      const std::string tag = "name=\"" + c.name + "\"";
      // Looks for the first name="…" in the raw HTML, then goes back to the tag's '<' and forward
      // to its '>'. Example: <input name="title" maxlength="60"> gives the element text <input
      // name="title" maxlength="60", and stoi reads 60, stopping at the closing quote.
      const auto at = form.html.find(tag);
      if (at != std::string::npos) {
        const auto start = form.html.rfind('<', at);
        const auto end = form.html.find('>', at);
        const std::string element = form.html.substr(start, end - start);
        const auto m = element.find(key);
        if (m != std::string::npos) d.maxLength = std::stoi(element.substr(m + key.size()));
      }
      // The expected text is computed by FillValue::For from the page's maxlength, the field and
      // the profile.
      const auto value = FillValue::For(d, *field, profile);
      // With no value for the field, wanted is empty.
      o.wanted = value ? value->text : std::string();
      o.right = o.changed && o.after == o.wanted;
    }
    outcome.controls.push_back(o);
  }
  return outcome;
}

// Counts per control across all forms. Recall and Precision in Figures are computed from these
// counts.
Figures Tally(const std::vector<FormOutcome>& outcomes) {
  Figures f;
  for (const auto& form : outcomes) {
    for (const auto& c : form.controls) {
      // A list is no box for a profile text: its choice counts only where an option is expected.
      if (c.list && !WantsOption(c.expect)) continue;
      // Only a field name, an option or the full-name pair counts as wanted. So a changed "-" or
      // "keep" control counts in changed but not in right, and lowers precision.
      const bool wants =
          FieldNamed(c.expect).has_value() || WantsOption(c.expect) || c.expect == kFullName;
      f.wanted += wants ? 1 : 0;
      f.changed += c.changed ? 1 : 0;
      f.right += c.right ? 1 : 0;
      // A changed captcha or search box is counted here in addition to changed.
      if (c.changed && (c.expect == "captcha" || c.expect == "search")) ++f.forbidden;
    }
  }
  return f;
}

}  // namespace tarvik::test
