#include "formfill/FormFillBridge.h"

#include <string>
#include <utility>
#include <vector>

#include "formfill/FieldClassifier.h"
#include "formfill/FillScope.h"
#include "formfill/FormAssignment.h"
#include "formfill/FormScript.h"

namespace tarvik {

namespace {

// Not the default world: the page's own scripts can reach nothing that runs here.
constexpr const char* kWorld = "tarvik-formfill";
constexpr const char* kHandler = "tarvikForms";
// A page busy with itself for this long gets nothing filled, and the status bar says so.
constexpr int kAnswerMs = 10000;

std::string StringOf(JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  if (!value || !jsc_value_is_string(value.get())) return std::string();
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : std::string();
}

double NumberOf(JSCValue* object, const char* property, double otherwise) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  if (!value || !jsc_value_is_number(value.get())) return otherwise;
  return jsc_value_to_double(value.get());
}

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
  d.maxLength = max >= 0 && max < 1e9 ? static_cast<int>(max) : -1;
  d.label = StringOf(c, "label");
  d.before = StringOf(c, "before");
  d.after = StringOf(c, "after");
  d.form = StringOf(c, "form");
  d.action = StringOf(c, "action");
  d.group = static_cast<int>(NumberOf(c, "group", -1));
  d.disabled = BoolOf(c, "disabled");
  d.readOnly = BoolOf(c, "readOnly");
  d.visible = BoolOf(c, "visible");
  return d;
}

}  // namespace

FormFillBridge::FormFillBridge(TCppWebBrowser& browser, std::function<ProfileTexts()> profile)
    : browser_(browser),
      profile_(std::move(profile)),
      // The script reaches into the frames of the page's own origin by itself.
      script_(browser, kWorld, kHandler, FormScript(), PageScript::Frames::MainOnly) {}

void FormFillBridge::Fill(bool withPassword) {
  const std::string uri = browser_.LocationURL();
  if (!FillScope::IsWebPage(uri)) return Finished(0);
  // Only the newest request is answered; the page side has forgotten the older ones too.
  const Request asked{++lastRequest_, withPassword, uri};
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", asked.id);
  script_.Call("return tarvikForms.report(request);", g_variant_dict_end(&args), kAnswerMs,
               [this, asked](const PageScript::Answer& answer) { Reported(asked, answer); });
}

void FormFillBridge::Reported(const Request& asked, const PageScript::Answer& answer) {
  // The script is not there yet (the page is still loading), or the page did not answer:
  // nothing was filled.
  if (!answer.Answered() || !jsc_value_is_array(answer.value.get())) return Finished(0);
  if (asked.id != lastRequest_) return;
  // The page may have moved on since the fill was asked for.
  const std::string uri = browser_.LocationURL();
  if (uri != asked.uri || !FillScope::IsWebPage(uri)) return Finished(0);

  const ProfileTexts profile = profile_ ? profile_() : ProfileTexts{};
  std::string warning;
  GVariantDict fills;
  g_variant_dict_init(&fills, nullptr);
  JSCValue* list = answer.value.get();
  const int count = static_cast<int>(NumberOf(list, "length", 0));
  struct Planned {
    int index;
    bool secret;
    std::string text, action;
  };
  std::vector<Planned> planned;
  std::vector<FormAssignment::Candidate> candidates;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> c(jsc_value_object_get_property_at_index(list, i));
    if (!c || !jsc_value_is_object(c.get())) continue;
    const ControlDescription d = Describe(c.get());
    const auto choice = FieldClassifier::Choose(d);
    if (!choice) continue;
    const bool secret = choice->field == ProfileField::PPassword;
    if (secret && !asked.withPassword) continue;
    const auto value = FillValue::For(d, choice->field, profile);
    if (!value) continue;
    planned.push_back(
        {static_cast<int>(NumberOf(c.get(), "i", -1)), secret, value->text, d.action});
    candidates.push_back(
        {d.group, value->field, choice->evidence, FieldClassifier::AsksToRepeat(d)});
  }
  const std::vector<bool> keep = FormAssignment::Keep(candidates);
  for (std::size_t k = 0; k < planned.size(); ++k) {
    if (!keep[k]) continue;
    const Planned& p = planned[k];
    if (p.secret && warning.empty()) warning = FillScope::PasswordWarning(uri, p.action);
    GVariantDict one;
    g_variant_dict_init(&one, nullptr);
    g_variant_dict_insert(&one, "value", "s", p.text.c_str());
    g_variant_dict_insert(&one, "secret", "i", p.secret ? 1 : 0);
    g_variant_dict_insert_value(&fills, std::to_string(p.index).c_str(), g_variant_dict_end(&one));
  }
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", asked.id);
  g_variant_dict_insert_value(&args, "fills", g_variant_dict_end(&fills));
  if (!warning.empty()) passwordWarning_.emit(warning);
  script_.Call("return tarvikForms.fill(request, fills);", g_variant_dict_end(&args), kAnswerMs,
               [this, warning](const PageScript::Answer& filled) {
                 if (!filled.Answered() || !jsc_value_is_object(filled.value.get())) {
                   return Finished(0);
                 }
                 const int count = static_cast<int>(NumberOf(filled.value.get(), "count", 0));
                 const bool secret = NumberOf(filled.value.get(), "secrets", 0) > 0;
                 Finished(count, secret ? warning : std::string());
               });
}

void FormFillBridge::Finished(int count, const std::string& warning) {
  lastWarning_ = warning;
  filled_.emit(count);
}

}  // namespace tarvik
