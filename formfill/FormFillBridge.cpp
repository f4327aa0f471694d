/*
 * Connects the page's form script to the fill planner and to the corrections store. Fill asks the
 * script for a report of the page's controls; Reported turns it into ControlDescriptions, runs
 * FillPlan, sends the fills back keyed by each control's page index, and Finished emits the count.
 * Messages from the page drive three more paths: "input" marks which boxes the user changed,
 * "edit" turns an edit the user made into a lesson, and "sent" gathers the account a password form
 * submits. Request ids, and the page token kept in page_, keep stale answers and stale box trust
 * from counting.
 */
#include "formfill/FormFillBridge.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formfill/FillPlan.h"
#include "formfill/FillScope.h"
#include "formfill/FormScript.h"

namespace tarvik {

namespace {

// Not the default world: the page's own scripts can reach nothing that runs here.
constexpr const char* kWorld = "tarvik-formfill";
// Also the object the calls below reach on the page side: tarvikForms.report, .fill and .forms.
constexpr const char* kHandler = "tarvikForms";
// A page busy with itself for this long gets nothing filled, and the status bar says so.
constexpr int kAnswerMs = 10000;

// The page side's scripts with a key of this run in place of their token: the page's world sees
// none of it, so no page can ask for its closed shadow roots in the filler's name.
std::string WithKey(const char* script, const std::string& key) {
  // Every occurrence of the token is replaced; since the key itself begins with the token, the
  // search resumes past the inserted key so it is not replaced again.
  std::string text = script;
  const std::string token = ClosedRootsKeyToken();
  for (auto at = text.find(token); at != std::string::npos;
       at = text.find(token, at + key.size())) {
    text.replace(at, token.size(), key);
  }
  return text;
}

// The token, a dash and a random UUID: a fresh key for each bridge.
std::string NewKey() {
  GCharPtr uuid(g_uuid_string_random());
  return std::string(ClosedRootsKeyToken()) + "-" + uuid.get();
}

// A missing or non-string property gives an empty string, so an absent value and an empty one read
// alike.
std::string StringOf(JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  if (!value || !jsc_value_is_string(value.get())) return std::string();
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : std::string();
}

// `otherwise` stands for a missing or non-number property.
double NumberOf(JSCValue* object, const char* property, double otherwise) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  if (!value || !jsc_value_is_number(value.get())) return otherwise;
  return jsc_value_to_double(value.get());
}

// Only a real boolean true counts; a missing property or any other type reads as false.
bool BoolOf(JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

ControlDescription Describe(JSCValue* c) {
  ControlDescription d;
  d.kind = StringOf(c, "kind");
  d.type = StringOf(c, "type");
  d.name = StringOf(c, "name");
  d.id = StringOf(c, "id");
  d.autocomplete = StringOf(c, "autocomplete");
  d.placeholder = StringOf(c, "placeholder");
  d.title = StringOf(c, "title");
  d.ariaLabel = StringOf(c, "ariaLabel");
  const double max = NumberOf(c, "maxLength", -1);
  // A negative, missing or huge maxLength (1e9 or more) reads as -1, no limit, and the cast is
  // only done within int range.
  d.maxLength = max >= 0 && max < 1e9 ? static_cast<int>(max) : -1;
  d.label = StringOf(c, "label");
  d.before = StringOf(c, "before");
  d.after = StringOf(c, "after");
  d.form = StringOf(c, "form");
  d.action = StringOf(c, "action");
  d.disabled = BoolOf(c, "disabled");
  d.readOnly = BoolOf(c, "readOnly");
  d.visible = BoolOf(c, "visible");
  d.formIndex = static_cast<int>(NumberOf(c, "formIndex", -1));
  d.formPath = StringOf(c, "formPath");
  GObjectPtr<JSCValue> options(jsc_value_object_get_property(c, "options"));
  if (options && jsc_value_is_array(options.get())) {
    const int count = static_cast<int>(NumberOf(options.get(), "length", 0));
    for (int i = 0; i < count; ++i) {
      GObjectPtr<JSCValue> o(jsc_value_object_get_property_at_index(options.get(), i));
      // A non-string option keeps its place as an empty string, so option indices still match the
      // page's list.
      GCharPtr text(o && jsc_value_is_string(o.get()) ? jsc_value_to_string(o.get()) : nullptr);
      d.options.emplace_back(text ? text.get() : "");
    }
  }
  d.userChose = BoolOf(c, "userChose");
  return d;
}

// A form's controls as its signature counts them: kind, type and name.
std::vector<ControlDescription> PartsOf(JSCValue* list) {
  std::vector<ControlDescription> parts;
  // A missing or non-array list gives no parts; an entry that is no object still takes its place
  // as an empty description, so positions stay aligned.
  if (!list || !jsc_value_is_array(list)) return parts;
  const int count = static_cast<int>(NumberOf(list, "length", 0));
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> c(jsc_value_object_get_property_at_index(list, i));
    ControlDescription d;
    if (c && jsc_value_is_object(c.get())) {
      d.kind = StringOf(c.get(), "kind");
      d.type = StringOf(c.get(), "type");
      d.name = StringOf(c.get(), "name");
    }
    parts.push_back(std::move(d));
  }
  return parts;
}

// For each control, what the user taught for its place in its form; nothing without lessons.
std::vector<FillCorrections::Lesson> LessonsFor(const std::vector<ControlDescription>& all,
                                                const FillCorrections* corrections) {
  // Without a corrections store, one empty lesson per control, so the lessons pair with `all` by
  // index.
  if (!corrections) return std::vector<FillCorrections::Lesson>(all.size());
  return corrections->LessonsFor(all);
}

// The page's name for a box, fit for the status bar: one line of printable text, not too long.
std::string BoxName(const std::string& label) {
  std::string out;
  bool space = false;
  int chars = 0;
  // Invalid UTF-8 gives an empty name, not a repaired one.
  const std::string valid =
      g_utf8_validate(label.data(), static_cast<gssize>(label.size()), nullptr) ? label
                                                                                : std::string();
  // Whitespace and unprintable characters collapse into one space, never at the start or the end;
  // the walk stops once 40 characters, spaces included, are in.
  for (const char* p = valid.c_str(); *p && chars < 40; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c) || !g_unichar_isprint(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ', ++chars;
    space = false;
    out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    ++chars;
  }
  while (!out.empty() && (out.back() == ':' || out.back() == '*')) out.pop_back();
  return out;
}

}  // namespace

// rootsKey_ is declared before script_, so it is made first, as it must be: script_'s scripts
// carry the key.
FormFillBridge::FormFillBridge(TCppWebBrowser& browser, std::function<ProfileTexts()> profile,
                               FillCorrections* corrections)
    : browser_(browser),
      profile_(std::move(profile)),
      corrections_(corrections),
      rootsKey_(NewKey()),
      // The script reaches into the frames of the page's own origin by itself.
      script_(browser, kWorld, kHandler, WithKey(FormScript(), rootsKey_),
              PageScript::Frames::MainOnly, WithKey(ClosedRootsScript(), rootsKey_)),
      hook_(browser, inputs_) {
  // Page messages are dispatched by their kind, and any other is ignored; the destructor cuts this
  // connection so that no message reaches a destroyed bridge.
  message_ = script_.signal_message().connect([this](const std::string&, JSCValue* value) {
    if (!value || !jsc_value_is_object(value)) return;
    const std::string kind = StringOf(value, "kind");
    if (kind == "input") Input(value);
    if (kind == "edit") Edited(value);
    if (kind == "sent") Sent(value);
  });
}

FormFillBridge::~FormFillBridge() { message_.disconnect(); }

void FormFillBridge::Fill(bool withPassword) {
  const std::string uri = browser_.LocationURL();
  // A page that is no web page answers at once with zero.
  if (!FillScope::IsWebPage(uri)) return Finished(0);
  // Only the newest request is answered; the page side has forgotten the older ones too.
  const Request asked{++lastRequest_, withPassword, uri};
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", asked.id);
  // Without an answer within kAnswerMs, the call counts as not answered.
  script_.Call("return tarvikForms.report(request);", g_variant_dict_end(&args), kAnswerMs,
               [this, asked](const PageScript::Answer& answer) { Reported(asked, answer); });
}

void FormFillBridge::Reported(const Request& asked, const PageScript::Answer& answer) {
  // The script is not there yet (the page is still loading), or the page did not answer:
  // nothing was filled.
  if (!answer.Answered() || !jsc_value_is_array(answer.value.get())) return Finished(0);
  // A newer Fill was asked since: this answer is dropped without any signal, and the newer one
  // reports.
  if (asked.id != lastRequest_) return;
  // The page may have moved on since the fill was asked for.
  const std::string uri = browser_.LocationURL();
  if (uri != asked.uri || !FillScope::IsWebPage(uri)) return Finished(0);

  JSCValue* list = answer.value.get();
  const int count = static_cast<int>(NumberOf(list, "length", 0));
  // The whole page first: a form's signature and its category list take all of its controls.
  std::vector<ControlDescription> all;
  std::vector<int> indices;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> c(jsc_value_object_get_property_at_index(list, i));
    // Entries that are no objects are skipped, so `all` and `indices` stay paired by index but may
    // be shorter than the list.
    if (!c || !jsc_value_is_object(c.get())) continue;
    all.push_back(Describe(c.get()));
    // The page's own number for the control, which the fill message uses as its key.
    indices.push_back(static_cast<int>(NumberOf(c.get(), "i", -1)));
  }
  // The profile is read now, at fill time; without a profile source every text is empty.
  const FillPlan plan(all, LessonsFor(all, corrections_), profile_ ? profile_() : ProfileTexts{},
                      uri, asked.withPassword);
  const std::string warning = plan.PasswordWarning();
  GVariantDict fills;
  g_variant_dict_init(&fills, nullptr);
  for (const FillPlan::Fill& f : plan.Fills()) {
    GVariantDict one;
    g_variant_dict_init(&one, nullptr);
    // A choice list gets an option index, any other box a text; "secret" marks a fill as secret.
    if (f.option >= 0) {
      g_variant_dict_insert(&one, "option", "i", f.option);
    } else {
      g_variant_dict_insert(&one, "value", "s", f.text.c_str());
    }
    g_variant_dict_insert(&one, "secret", "i", f.secret ? 1 : 0);
    // Fills name controls by their place in `all`; the page wants its own index.
    const std::string index = std::to_string(indices[f.control]);
    g_variant_dict_insert_value(&fills, index.c_str(), g_variant_dict_end(&one));
  }
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", asked.id);
  g_variant_dict_insert_value(&args, "fills", g_variant_dict_end(&fills));
  // The warning goes out before the fill is sent to the page.
  if (!warning.empty()) passwordWarning_.emit(warning);
  script_.Call("return tarvikForms.fill(request, fills);", g_variant_dict_end(&args), kAnswerMs,
               [this, warning](const PageScript::Answer& filled) {
                 if (!filled.Answered() || !jsc_value_is_object(filled.value.get())) {
                   return Finished(0);
                 }
                 const int count = static_cast<int>(NumberOf(filled.value.get(), "count", 0));
                 // The warning is passed on only when the page says a secret did go in.
                 const bool secret = NumberOf(filled.value.get(), "secrets", 0) > 0;
                 Finished(count, secret ? warning : std::string());
               });
}

void FormFillBridge::Finished(int count, const std::string& warning) {
  // Kept for PasswordWarning, read after the signal.
  lastWarning_ = warning;
  filled_.emit(count);
}

void FormFillBridge::Input(JSCValue* input) {
  const std::string page = StringOf(input, "page");
  // A new page token drops all that was known of the old page's boxes.
  if (page != page_) {
    page_ = page;
    boxes_.clear();
  }
  // A page with more boxes than anyone fills by hand gets no more room here.
  if (boxes_.size() > 4096) boxes_.clear();
  // A box number missing from the message reads as -1 and is tracked like any other.
  Trust& trust = boxes_[static_cast<int>(NumberOf(input, "box", -1))];
  // The script's word that the change fits the user's key is not enough: the key must have come
  // through this program.
  if (BoolOf(input, "user") && inputs_.Take(g_get_monotonic_time())) {
    trust.user = true;
  } else {
    trust.doubted = true;
  }
}

void FormFillBridge::Edited(JSCValue* edit) {
  // Learns only with a corrections store, on a web page, and from the page whose inputs were
  // tracked.
  if (!corrections_ || !FillScope::IsWebPage(browser_.LocationURL())) return;
  if (StringOf(edit, "page") != page_) return;
  const auto trust = boxes_.find(static_cast<int>(NumberOf(edit, "box", -1)));
  // Only a box the user changed and that no other change touched.
  if (trust == boxes_.end() || !trust->second.user || trust->second.doubted) return;
  GObjectPtr<JSCValue> controls(jsc_value_object_get_property(edit, "controls"));
  const FormSignature signature(PartsOf(controls.get()), StringOf(edit, "path"));
  const int at = static_cast<int>(NumberOf(edit, "at", -1));
  // The edited control's place as the signature counts it; negative means there is no place for
  // it, and nothing is learned.
  const int position = at < 0 ? -1 : signature.PositionOf(static_cast<std::size_t>(at));
  if (position < 0) return;
  // maxLength is read as Describe reads it.
  const double max = NumberOf(edit, "maxLength", -1);
  const auto lesson =
      FillCorrections::FromEdit(StringOf(edit, "value"), BoolOf(edit, "filled"),
                                max >= 0 && max < 1e9 ? static_cast<int>(max) : -1,
                                profile_ ? profile_() : ProfileTexts{}, StringOf(edit, "was"));
  // An edit that teaches nothing is dropped.
  if (!lesson.taught) return;
  try {
    // The old lesson is read first, so that Unlearn can put it back.
    const auto before = corrections_->Lookup(signature, position);
    // learned_ fires only when Learn reports that something was kept; a store error comes through
    // failed_.
    if (corrections_->Learn(signature, position, lesson.shape)) {
      learned_.emit(Learned{signature, position, before, lesson, BoxName(StringOf(edit, "label"))});
    }
  } catch (const std::exception& e) {
    failed_.emit(e.what());
  }
}

bool FormFillBridge::Unlearn(const Learned& lesson) {
  if (!corrections_) return false;
  try {
    // Restores lesson.before at the lesson's form and place.
    corrections_->Unlearn(lesson.form, lesson.position, lesson.before);
    return true;
  } catch (const std::exception& e) {
    failed_.emit(e.what());
    return false;
  }
}

void FormFillBridge::Sent(JSCValue* message) {
  const std::string uri = browser_.LocationURL();
  if (!FillScope::IsWebPage(uri)) return;
  GObjectPtr<JSCValue> list(jsc_value_object_get_property(message, "controls"));
  if (!list || !jsc_value_is_array(list.get())) return;
  std::vector<ControlDescription> all;
  std::vector<std::string> values;
  const int count = static_cast<int>(NumberOf(list.get(), "length", 0));
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> c(jsc_value_object_get_property_at_index(list.get(), i));
    if (!c || !jsc_value_is_object(c.get())) continue;
    all.push_back(Describe(c.get()));
    values.push_back(StringOf(c.get(), "value"));
  }
  const auto lessons = LessonsFor(all, corrections_);
  SentAccount account;
  account.page = uri;
  bool anyPassword = false;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const ControlDescription& d = all[k];
    // The page says which box is a password box; nothing else goes for the password.
    if (d.kind == "input" && d.type == "password") {
      anyPassword = true;
      // An empty password box leaves room for the next one, so the first non-empty value is kept.
      if (account.password.empty()) account.password = values[k];
      continue;
    }
    // Empty values are never taken for the login or the e-mail.
    if (values[k].empty()) continue;
    // Read with the user's lessons, so a box taught as the login counts as one; only shapes of one
    // whole field qualify.
    const auto field = FillPlan::Read(d, lessons[k]).shape.Single();
    if (!field) continue;
    if (*field == ProfileField::PLogin && account.login.empty()) account.login = values[k];
    if (*field == ProfileField::PMail && account.email.empty()) account.email = values[k];
  }
  // Only a form with a password box is reported.
  if (anyPassword) sent_.emit(account);
}

void FormFillBridge::ForgetPageForms() {
  // With no store, or on a page that is no web page, the answer is zero at once.
  if (!corrections_ || !FillScope::IsWebPage(browser_.LocationURL())) return forgotten_.emit(0);
  script_.Call("return tarvikForms.forms();", nullptr, kAnswerMs,
               [this](const PageScript::Answer& answer) { Forget(answer); });
}

void FormFillBridge::Forget(const PageScript::Answer& answer) {
  // A missing answer counts as nothing forgotten.
  if (!answer.Answered() || !jsc_value_is_array(answer.value.get())) return forgotten_.emit(0);
  JSCValue* list = answer.value.get();
  const int count = static_cast<int>(NumberOf(list, "length", 0));
  int forgotten = 0;
  // A store failure stops the loop, and the count of forms forgotten so far is still emitted.
  try {
    for (int i = 0; i < count; ++i) {
      GObjectPtr<JSCValue> form(jsc_value_object_get_property_at_index(list, i));
      if (!form || !jsc_value_is_object(form.get())) continue;
      GObjectPtr<JSCValue> controls(jsc_value_object_get_property(form.get(), "controls"));
      if (corrections_->Forget(
              FormSignature(PartsOf(controls.get()), StringOf(form.get(), "path")))) {
        ++forgotten;
      }
    }
  } catch (const std::exception& e) {
    failed_.emit(e.what());
  }
  forgotten_.emit(forgotten);
}

}  // namespace tarvik
