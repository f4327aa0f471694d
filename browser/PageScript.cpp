#include "browser/PageScript.h"

#include <glibmm/main.h>

#include <utility>

namespace tarvik {

namespace {

// Which object waits for each call under way, by the call's number. WebKit is handed only the
// number: a page that never answers may keep it for good, and a call given up (timed out, or
// its object gone) is no longer found here when an answer does come.
std::map<guintptr, PageScript*>& Waiting() {
  static std::map<guintptr, PageScript*> waiting;
  return waiting;
}

guintptr lastCall = 0;

// The value leaves the world as JSON written there, by that world's own JSON: the page cannot
// have replaced it, and no value WebKit would refuse to carry across ever reaches it.
std::string Wrapped(const std::string& body) {
  return "return (async () => {\n" + body +
         "\n})().then((value) => {\n"
         "  const json = JSON.stringify(value);\n"
         "  return json === undefined ? 'null' : json;\n"
         "});";
}

}  // namespace

PageScript::PageScript(TCppWebBrowser& browser, std::string world, std::string handler,
                       std::string script, Frames frames, std::string lookout)
    : browser_(browser),
      world_(std::move(world)),
      handler_(std::move(handler)),
      source_(std::move(script)),
      frames_(frames),
      lookoutSource_(std::move(lookout)) {
  // The view is made on first use; the script must be in place before its first page.
  viewMade_ = browser_.OnViewMade().connect([this](WebKitWebView* view) { Attach(view); });
  if (browser_.HasView()) Attach(browser_.View());
}

PageScript::~PageScript() {
  viewMade_.disconnect();
  for (auto& [id, call] : pending_) {
    Waiting().erase(id);
    call.timer.disconnect();
    g_cancellable_cancel(call.cancellable.get());
  }
  if (!manager_) return;
  g_signal_handlers_disconnect_by_data(manager_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler_in_world(
      manager_.get(), handler_.c_str(), world_.c_str());
  webkit_user_content_manager_remove_script(manager_.get(), script_.get());
  if (lookout_) webkit_user_content_manager_remove_script(manager_.get(), lookout_.get());
}

void PageScript::Attach(WebKitWebView* view) {
  if (view_) return;
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  manager_.reset(WEBKIT_USER_CONTENT_MANAGER(
      g_object_ref(webkit_web_view_get_user_content_manager(view_.get()))));
  g_signal_connect(manager_.get(), ("script-message-received::" + handler_).c_str(),
                   G_CALLBACK(&PageScript::OnMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(
      manager_.get(), handler_.c_str(), world_.c_str());
  script_.reset(webkit_user_script_new_for_world(
      source_.c_str(),
      frames_ == Frames::All ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                             : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, world_.c_str(), nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), script_.get());
  if (lookoutSource_.empty()) return;
  lookout_.reset(
      webkit_user_script_new(lookoutSource_.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), lookout_.get());
}

void PageScript::Call(const std::string& body, GVariant* args, int timeoutMs, Done done) {
  if (!view_) Attach(browser_.View());
  const guintptr id = ++lastCall;
  Waiting()[id] = this;
  Pending& call = pending_[id];
  call.done = std::move(done);
  call.cancellable.reset(g_cancellable_new());
  call.timer = Glib::signal_timeout().connect(
      [this, id] {
        TimedOut(id);
        return false;
      },
      timeoutMs > 0 ? timeoutMs : 1);
  // WebKit keeps a reference of its own: a floating one is taken here, and given back after.
  GVariant* held = args ? g_variant_ref_sink(args) : nullptr;
  webkit_web_view_call_async_javascript_function(view_.get(), Wrapped(body).c_str(), -1, held,
                                                 world_.c_str(), nullptr, call.cancellable.get(),
                                                 &PageScript::OnCalled, GSIZE_TO_POINTER(id));
  if (held) g_variant_unref(held);
}

void PageScript::TimedOut(guintptr id) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  Waiting().erase(id);
  Pending call = std::move(found->second);
  pending_.erase(found);
  g_cancellable_cancel(call.cancellable.get());
  Answer answer;
  answer.outcome = Answer::Outcome::TimedOut;
  // Last: `done` may end this object.
  call.done(answer);
}

void PageScript::OnCalled(GObject* view, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  GErrorPtr error(raw);
  const guintptr id = GPOINTER_TO_SIZE(data);
  const auto waiting = Waiting().find(id);
  if (waiting == Waiting().end()) return;
  PageScript* owner = waiting->second;
  Waiting().erase(waiting);
  const auto found = owner->pending_.find(id);
  Pending call = std::move(found->second);
  owner->pending_.erase(found);
  call.timer.disconnect();

  Answer answer;
  if (error) {
    answer.error = error->message ? error->message : "";
  } else if (!value || !jsc_value_is_string(value.get())) {
    answer.error = "the function gave no answer";
  } else {
    GCharPtr text(jsc_value_to_string(value.get()));
    answer.json = text ? text.get() : "null";
    answer.value.reset(
        jsc_value_new_from_json(jsc_value_get_context(value.get()), answer.json.c_str()));
    if (answer.value) {
      answer.outcome = Answer::Outcome::Answered;
    } else {
      answer.error = "the answer is no JSON";
    }
  }
  call.done(answer);
}

void PageScript::OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                           gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  GCharPtr json(jsc_value_to_json(value, 0));
  static_cast<PageScript*>(self)->message_.emit(json ? json.get() : "null", value);
}

}  // namespace tarvik
