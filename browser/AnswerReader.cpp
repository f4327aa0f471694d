/*
 * Reads what a catalogue answered after a form was sent. Each new main-frame address resets the
 * state and increments `page_`. A load that a form led to, and that is in scope, is classified
 * from the blocks the page script posted, or from a `read()` call if nothing was posted yet. Then
 * `watch(ms)` is called repeatedly, and each true reply triggers another read, until the watch
 * deadline passes. Replies that arrive after `page_` has moved on are dropped.
 */
#include "browser/AnswerReader.h"

#include "browser/ProgramResources.h"
#include "text/GlibPtr.h"

namespace tarvik {

namespace {

constexpr const char* kWorld = "tarvik-answer";
constexpr const char* kHandler = "tarvikAnswer";
// The timeout of a read call, and the margin added on top of the wait in a watch call.
constexpr int kReadMs = 3000;

std::string StringOf(JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  if (!value || !jsc_value_is_string(value.get())) return std::string();
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : std::string();
}

bool BoolOf(JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, property));
  return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

std::string WithoutFragment(const std::string& uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

AnswerReader::AnswerReader(TCppWebBrowser& browser, const AnswerRules& rules)
    : script_(browser, kWorld, kHandler,
              ProgramResources::Read("answers/answer-page.js").value_or(""),
              PageScript::Frames::MainOnly),
      rules_(rules) {
  // A form send counts only when it led to this very address; any other way of arriving clears it.
  addressSignal_ = browser.OnMainFrameAddress().connect(
      [this](const Glib::ustring& uri, TCppWebBrowser::Reached how) {
        address_ = WithoutFragment(uri.raw());
        ++page_;
        answer_.reset();
        posted_.reset();
        reading_ = loaded_ = false;
        formSent_ = how == TCppWebBrowser::Reached::kFormSent;
      });
  loadedSignal_ = browser.OnPageLoaded().connect([this](const Glib::ustring& uri) { Loaded(uri); });
  message_ = script_.signal_message().connect(
      [this](const std::string&, JSCValue* value) { Posted(value); });
}

AnswerReader::~AnswerReader() {
  addressSignal_.disconnect();
  loadedSignal_.disconnect();
  message_.disconnect();
}

void AnswerReader::Posted(JSCValue* message) {
  if (!message || !jsc_value_is_object(message) || StringOf(message, "kind") != "read") return;
  // Only the first posting of the page shown counts: it comes once, at its load, and one of the
  // page before may come late.
  if (posted_ || WithoutFragment(StringOf(message, "url")) != address_) return;
  GObjectPtr<JSCValue> blocks(jsc_value_object_get_property(message, "blocks"));
  posted_ = Blocks(blocks.get());
  // Told before the load itself when the page was quicker: the load then takes it.
  if (loaded_ && reading_ && !answer_) Classified(*posted_);
}

void AnswerReader::Classified(const std::vector<AnswerRules::Block>& blocks) {
  const CatalogueAnswer answer = rules_.Classify(blocks);
  // `answer_` is replaced every time, but listeners hear only a first answer or one whose kind or
  // sentence differs.
  const bool changed =
      !answer_ || answer_->kind != answer.kind || answer_->sentence != answer.sentence;
  answer_ = answer;
  if (changed) read_.emit(answer);
}

void AnswerReader::Forget() {
  // Incrementing `page_` makes every pending Read or Watch reply return early. A later posting can
  // fill `posted_` again, but with `reading_` false it is not classified.
  ++page_;
  answer_.reset();
  posted_.reset();
  formSent_ = false;
  reading_ = false;
}

void AnswerReader::Loaded(const Glib::ustring& uri) {
  loaded_ = true;
  // Pages not reached through a form, or outside the scope, are only marked as loaded.
  if (!formSent_ || (scope_ && !scope_(uri.raw()))) return;
  reading_ = true;
  // The deadline is in microseconds, kWatchMs from the load; every later watch call shares it.
  const gint64 watchUntil = g_get_monotonic_time() + gint64(kWatchMs) * 1000;
  if (!posted_) return Read(page_, watchUntil);
  Classified(*posted_);
  Watch(page_, watchUntil);
}

std::vector<AnswerRules::Block> AnswerReader::Blocks(JSCValue* list) {
  std::vector<AnswerRules::Block> blocks;
  if (!list || !jsc_value_is_array(list)) return blocks;
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(list, "length"));
  // Elements that are not objects are skipped, and a missing or non-array list gives no blocks.
  const int count = length ? jsc_value_to_int32(length.get()) : 0;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> b(jsc_value_object_get_property_at_index(list, i));
    if (!b || !jsc_value_is_object(b.get())) continue;
    AnswerRules::Block block;
    block.text = StringOf(b.get(), "t");
    block.chrome = BoolOf(b.get(), "c");
    block.inForm = BoolOf(b.get(), "f");
    block.message = BoolOf(b.get(), "m");
    block.heading = BoolOf(b.get(), "h");
    block.control = BoolOf(b.get(), "k");
    blocks.push_back(std::move(block));
  }
  return blocks;
}

void AnswerReader::Read(unsigned page, gint64 watchUntil) {
  script_.Call("return tarvikAnswer.read();", nullptr, kReadMs,
               [this, page, watchUntil](const PageScript::Answer& reply) {
                 if (page != page_) return;
                 // A failed or timed-out read still leads to a watch.
                 if (reply.Answered()) Classified(Blocks(reply.value.get()));
                 Watch(page, watchUntil);
               });
}

void AnswerReader::Watch(unsigned page, gint64 watchUntil) {
  // For example, with 1500 ms left, the page waits up to 1500 ms and the call may take up to 4500
  // ms.
  const gint64 left = (watchUntil - g_get_monotonic_time()) / 1000;
  if (left <= 0) {
    reading_ = false;
    return;
  }
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "ms", "i", static_cast<int>(left));
  script_.Call("return tarvikAnswer.watch(ms);", g_variant_dict_end(&args),
               static_cast<int>(left) + kReadMs,
               [this, page, watchUntil](const PageScript::Answer& reply) {
                 if (page != page_) return;
                 // Only a JSON true, meaning the page wrote something, reads again; the read then
                 // watches on until the same deadline.
                 if (reply.Answered() && reply.json == "true") return Read(page, watchUntil);
                 reading_ = false;
               });
}

}  // namespace tarvik
