#include "formfill/FormFillBridge.h"

#include <string>
#include <utility>

#include "formfill/FieldClassifier.h"
#include "formfill/FillScope.h"
#include "formfill/FormScript.h"

namespace tarvik {

namespace {

constexpr const char* kHandler = "tarvikForms";
// Not the default world: the page's own scripts can reach nothing that runs here.
constexpr const char* kWorld = "tarvik-formfill";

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
  d.form = StringOf(c, "form");
  d.disabled = BoolOf(c, "disabled");
  d.readOnly = BoolOf(c, "readOnly");
  d.visible = BoolOf(c, "visible");
  return d;
}

}  // namespace

FormFillBridge::FormFillBridge(TCppWebBrowser& browser, std::function<ProfileTexts()> profile)
    : browser_(browser), profile_(std::move(profile)), cancellable_(g_cancellable_new()) {
  // The view is made on first use; the script must be in place before its first page.
  viewMade_ = browser_.OnViewMade().connect([this](WebKitWebView* view) { Attach(view); });
}

FormFillBridge::~FormFillBridge() {
  viewMade_.disconnect();
  g_cancellable_cancel(cancellable_.get());
  if (!view_) return;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_.get());
  g_signal_handlers_disconnect_by_data(manager, this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler_in_world(manager, kHandler, kWorld);
}

void FormFillBridge::Attach(WebKitWebView* view) {
  if (view_) return;
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(),
                   G_CALLBACK(&FormFillBridge::OnMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kWorld);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      FormScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
      kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

std::string FormFillBridge::PageUri() const {
  const gchar* uri = view_ ? webkit_web_view_get_uri(view_.get()) : nullptr;
  return uri ? uri : std::string();
}

void FormFillBridge::Fill(bool withPassword) {
  if (!view_) Attach(browser_.View());
  const std::string uri = PageUri();
  if (!FillScope::IsWebPage(uri)) return Finished(0);
  // Only the newest request is answered; the page side has forgotten the older ones too.
  const int request = ++lastRequest_;
  pending_ = Request{request, withPassword, uri};
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", request);
  webkit_web_view_call_async_javascript_function(
      view_.get(), "tarvikForms.report(request);", -1, g_variant_dict_end(&args), kWorld, nullptr,
      cancellable_.get(), &FormFillBridge::OnReported, this);
}

void FormFillBridge::OnReported(GObject* view, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  GErrorPtr error(raw);
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  // The script is not there yet (the page is still loading): nothing was filled.
  if (error) static_cast<FormFillBridge*>(self)->Finished(0);
}

void FormFillBridge::OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer self) {
  auto* bridge = static_cast<FormFillBridge*>(self);
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(message)) return;
  const std::string kind = StringOf(message, "kind");
  if (kind == "loaded") {
    if (bridge->onPageLoaded) bridge->onPageLoaded(bridge->PageUri());
  } else if (kind == "controls") {
    bridge->Controls(message);
  }
}

void FormFillBridge::Controls(JSCValue* message) {
  const int request = static_cast<int>(NumberOf(message, "request", 0));
  if (!pending_ || pending_->id != request) return;
  const Request asked = *pending_;
  pending_.reset();
  // The page may have moved on since the fill was asked for.
  const std::string uri = PageUri();
  if (uri != asked.uri || !FillScope::IsWebPage(uri)) return Finished(0);

  const ProfileTexts profile = profile_ ? profile_() : ProfileTexts{};
  GVariantDict fills;
  g_variant_dict_init(&fills, nullptr);
  GObjectPtr<JSCValue> list(jsc_value_object_get_property(message, "controls"));
  const int count = list && jsc_value_is_array(list.get())
                        ? static_cast<int>(NumberOf(list.get(), "length", 0))
                        : 0;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> c(jsc_value_object_get_property_at_index(list.get(), i));
    if (!c || !jsc_value_is_object(c.get())) continue;
    const ControlDescription d = Describe(c.get());
    const auto field = FieldClassifier::Classify(d);
    if (!field) continue;
    const bool secret = *field == ProfileField::PPassword;
    if (secret && !asked.withPassword) continue;
    const auto value = FillValue::For(d, *field, profile);
    if (!value) continue;
    GVariantDict one;
    g_variant_dict_init(&one, nullptr);
    g_variant_dict_insert(&one, "value", "s", value->text.c_str());
    g_variant_dict_insert(&one, "secret", "i", secret ? 1 : 0);
    const std::string index = std::to_string(static_cast<int>(NumberOf(c.get(), "i", -1)));
    g_variant_dict_insert_value(&fills, index.c_str(), g_variant_dict_end(&one));
  }
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "request", "i", request);
  g_variant_dict_insert_value(&args, "fills", g_variant_dict_end(&fills));
  webkit_web_view_call_async_javascript_function(
      view_.get(), "return tarvikForms.fill(request, fills);", -1, g_variant_dict_end(&args),
      kWorld, nullptr, cancellable_.get(), &FormFillBridge::OnFilled, this);
}

void FormFillBridge::OnFilled(GObject* view, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  GErrorPtr error(raw);
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  const int count = !error && value && jsc_value_is_number(value.get())
                        ? static_cast<int>(jsc_value_to_double(value.get()))
                        : 0;
  static_cast<FormFillBridge*>(self)->Finished(count);
}

void FormFillBridge::Finished(int count) {
  if (onFilled) onFilled(count);
}

}  // namespace tarvik
