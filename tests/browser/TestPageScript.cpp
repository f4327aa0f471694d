// The page-script bridge in a real web view against pages on 127.0.0.1: calls answered as JSON in
// the script's own world whatever the page does to its own, failures and timeouts, the messages
// the script posts from the frames it runs in.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/PageScript.h"
#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"
#include "text/GlibPtr.h"

namespace tarvik::test {
namespace {

using Outcome = PageScript::Answer::Outcome;

// The script's own function, and a message from every document it runs in.
std::string ProbeScript(const std::string& handler) {
  // Sets up a probe object whose heading() reads the first h1. The script then posts to the named
  // handler whether it runs in the top document, together with the document's path.
  return "window.probe = {"
         "  heading: () => document.querySelector('h1').textContent,"
         "};"
         "window.webkit.messageHandlers." +
         handler + ".postMessage({top: window === window.top, path: document.location.pathname});";
}

// What an answer delivered, copied out of the callback so the test can read it afterwards.
struct Told {
  bool done = false;
  Outcome outcome = Outcome::Failed;
  std::string json, error;
  // Holds its own reference to the parsed answer, and stays empty when the answer carried no
  // value.
  GObjectPtr<JSCValue> value;
};

// Reads one property and turns it into text. The wrappers own the property value and the string,
// and the text is copied into the returned std::string.
std::string StringProperty(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  GCharPtr text(jsc_value_to_string(value.get()));
  return text.get();
}

class PageScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.set_default_size(500, 400);
    window_.add(browser_);
    ShowAndWait(window_);
  }

  // Each bridge is built on the one view with a world name, a handler name and the probe script
  // that posts to that handler. The Frames value picks where the script runs.
  std::unique_ptr<PageScript> MakeScript(PageScript::Frames frames,
                                         const std::string& world = "tarvik-probe",
                                         const std::string& handler = "probeMessages") {
    auto script =
        std::make_unique<PageScript>(browser_, world, handler, ProbeScript(handler), frames);
    // Each message is recorded as its path plus main or frame, for example "/inner frame", which
    // is what the frame test compares.
    script->signal_message().connect([this](const std::string& json, JSCValue* value) {
      // What the message says, from its parsed value; its text says the same.
      GObjectPtr<JSCValue> top(jsc_value_object_get_property(value, "top"));
      const std::string said =
          StringProperty(value, "path") + (jsc_value_to_boolean(top.get()) ? " main" : " frame");
      // The JSON text must mention the same path as the parsed value.
      EXPECT_NE(json.find(StringProperty(value, "path")), std::string::npos) << json;
      messages_.push_back(said);
    });
    return script;
  }

  void Load(const std::string& target) {
    browser_.Navigate(server_.Url(target));
    ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, server_.Url(target)); })) << target;
  }

  // Shared with the answer, which may come after a test that gave up waiting.
  std::shared_ptr<Told> Start(PageScript& script, const std::string& body, GVariant* args,
                              int timeoutMs) {
    auto told = std::make_shared<Told>();
    // The callback holds the shared Told, so an answer that arrives after the test stopped waiting
    // still writes to live memory.
    script.Call(body, args, timeoutMs, [told](const PageScript::Answer& answer) {
      // Each call must be answered at most once.
      EXPECT_FALSE(told->done) << "told twice";
      told->done = true;
      told->outcome = answer.outcome;
      told->json = answer.json;
      told->error = answer.error;
      // An extra reference keeps the parsed value after the callback returns.
      if (answer.value) told->value.reset(JSC_VALUE(g_object_ref(answer.value.get())));
    });
    return told;
  }

  // Starts a call and pumps until it is answered. Because this is an EXPECT, a failed wait still
  // returns the Told, with done false.
  std::shared_ptr<Told> Call(PageScript& script, const std::string& body, GVariant* args = nullptr,
                             int timeoutMs = 10000) {
    auto told = Start(script, body, args, timeoutMs);
    EXPECT_TRUE(PumpUntil([&] { return told->done; })) << body;
    return told;
  }

  HttpServer server_;
  Gtk::Window window_;
  TCppWebBrowser browser_{TCppWebBrowser::WebsiteData::Ephemeral};
  std::vector<std::string> messages_;
};

TEST_F(PageScriptTest, ACallAnswersWithItsValueAsJsonTextAndParsed) {
  server_.Page("/page", "<html><body><h1>Заголовок</h1></body></html>");
  const auto script = MakeScript(PageScript::Frames::MainOnly);
  Load("/page");

  struct Case {
    const char* body;
    const char* json;
  };
  // Every body gets count = 41 from the argument dictionary, so the first case answers next as 42.
  // A body without return, or one returning a function, answers null.
  const Case cases[] = {
      {"return {heading: probe.heading(), next: count + 1, list: [1, 'a', true, null]};",
       R"({"heading":"Заголовок","next":42,"list":[1,"a",true,null]})"},
      // A promise is waited for.
      {"return new Promise((done) => setTimeout(() => done(probe.heading()), 50));",
       R"("Заголовок")"},
      {"probe.heading();", "null"},
      {"return () => 1;", "null"},
  };
  for (const auto& c : cases) {
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "count", "i", 41);
    const auto told = Call(*script, c.body, g_variant_dict_end(&args));
    ASSERT_EQ(told->outcome, Outcome::Answered) << c.body << ": " << told->error;
    EXPECT_EQ(told->json, c.json) << c.body;
    // Writing the parsed value back to JSON must give the same text, so the text and the parsed
    // value agree.
    GCharPtr again(jsc_value_to_json(told->value.get(), 0));
    EXPECT_STREQ(again.get(), c.json) << c.body;
  }
  const auto told = Call(*script, "return {heading: probe.heading()};");
  EXPECT_EQ(StringProperty(told->value.get(), "heading"), "Заголовок");
}

// The page replaces the JSON functions, toJSON on objects and arrays, and Promise.then, and
// defines its own probe and secret. The script's world must see none of it.
TEST_F(PageScriptTest, ThePagesOwnRedefinitionsDoNotReachTheScriptsWorld) {
  // The page forges JSON and the prototypes in its world, and has a "probe" of its own.
  server_.Page("/forged",
               "<html><body><h1>Настоящий</h1><script>"
               "JSON.stringify = () => '\"forged\"';"
               "JSON.parse = () => 'forged';"
               "Object.prototype.toJSON = function () { return 'forged'; };"
               "Array.prototype.toJSON = function () { return 'forged'; };"
               "Promise.prototype.then = function () { return 'forged'; };"
               "window.probe = {heading: () => 'forged'};"
               "window.secret = 'страницы';"
               "</script></body></html>");
  const auto script = MakeScript(PageScript::Frames::MainOnly);
  Load("/forged");
  // The page's world has them.
  EXPECT_EQ(Evaluate(browser_, "JSON.stringify({})"), "\"forged\"");

  // The answer must have heading and text from the real h1, the list serialised as a plain array,
  // and secret undefined because the page's globals are not visible.
  const auto told = Call(*script,
                         "return {heading: probe.heading(), list: [1, 2], secret: typeof secret,"
                         " text: document.querySelector('h1').textContent};");
  ASSERT_EQ(told->outcome, Outcome::Answered) << told->error;
  EXPECT_EQ(told->json,
            R"({"heading":"Настоящий","list":[1,2],"secret":"undefined","text":"Настоящий"})");

  // Nor can the page call the script's function or post to its handler.
  EXPECT_EQ(Evaluate(browser_, "String(window.probe.heading())"), "forged");
  // The handler is on window.webkit only in the script's world; in the page's world there is
  // nothing to post to.
  EXPECT_EQ(Evaluate(browser_,
                     "String(!!(window.webkit && window.webkit.messageHandlers &&"
                     " window.webkit.messageHandlers.probeMessages))"),
            "false");
}

// A failure gives Outcome::Failed with the engine's error text and no JSON.
TEST_F(PageScriptTest, AThrowOrAMissingFunctionFailsWithTheEnginesMessage) {
  server_.Page("/page", "<html><body><h1>h</h1></body></html>");
  const auto script = MakeScript(PageScript::Frames::MainOnly);
  Load("/page");

  const auto thrown = Call(*script, "throw new Error('нет формы');");
  EXPECT_EQ(thrown->outcome, Outcome::Failed);
  EXPECT_NE(thrown->error.find("нет формы"), std::string::npos) << thrown->error;
  EXPECT_EQ(thrown->json, "");

  const auto missing = Call(*script, "return nothing.here();");
  EXPECT_EQ(missing->outcome, Outcome::Failed);
  EXPECT_NE(missing->error.find("nothing"), std::string::npos) << missing->error;

  // A value JSON cannot write fails too, rather than answering something else.
  const auto cyclic = Call(*script, "const a = {}; a.self = a; return a;");
  // A self-referencing object has no JSON form, so the call fails.
  EXPECT_EQ(cyclic->outcome, Outcome::Failed);
}

// A promise that never settles times out after 300 ms, and the bridge still answers the next call.
TEST_F(PageScriptTest, AFunctionThatNeverAnswersTimesOutAndTheNextCallIsAnswered) {
  server_.Page("/page", "<html><body><h1>h</h1></body></html>");
  const auto script = MakeScript(PageScript::Frames::MainOnly);
  Load("/page");

  const auto silent = Call(*script, "return new Promise(() => {});", nullptr, 300);
  EXPECT_EQ(silent->outcome, Outcome::TimedOut);
  EXPECT_EQ(silent->json, "");

  const auto next = Call(*script, "return probe.heading();");
  EXPECT_EQ(next->outcome, Outcome::Answered) << next->error;
  EXPECT_EQ(next->json, R"("h")");

  // A bridge that goes while its call is under way tells nobody, then or later.
  auto gone = MakeScript(PageScript::Frames::MainOnly, "tarvik-probe-2", "probeMessages2");
  const auto dropped =
      Start(*gone, "return new Promise((done) => setTimeout(done, 100));", nullptr, 10000);
  // The bridge is destroyed while its call is pending. The reload and a full answered call on the
  // first bridge leave time in which a late answer could have arrived.
  gone.reset();
  Load("/page");
  const auto after = Call(*script, "return probe.heading();");
  EXPECT_EQ(after->outcome, Outcome::Answered) << after->error;
  EXPECT_FALSE(dropped->done);
}

// MainOnly runs the probe in the top document only, and All in the iframe too. Each case makes a
// fresh bridge and loads /outer after it.
TEST_F(PageScriptTest, TheScriptRunsInTheFramesAskedForAndPostsFromThere) {
  server_.Page("/outer", "<html><body><h1>o</h1><iframe src='/inner'></iframe></body></html>");
  server_.Page("/inner", "<html><body><h1>i</h1></body></html>");
  struct Case {
    PageScript::Frames frames;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {PageScript::Frames::MainOnly, {"/outer main"}},
      {PageScript::Frames::All, {"/outer main", "/inner frame"}},
  };
  for (const auto& c : cases) {
    messages_.clear();
    auto script = MakeScript(c.frames);
    Load("/outer");
    // Waits for at least as many messages as expected; the call below then lets any late messages
    // come in before the comparison.
    ASSERT_TRUE(PumpUntil([&] { return messages_.size() >= c.messages.size(); }));
    // Whatever else might still come.
    const auto settled = Call(*script, "return probe.heading();");
    EXPECT_EQ(settled->json, R"("o")");
    // Descending order puts "/outer main" before "/inner frame" because 'o' sorts after 'i'.
    std::sort(messages_.begin(), messages_.end(), std::greater<>());  // the main frame's first
    EXPECT_EQ(messages_, c.messages);
  }
}

// The script reaches only pages loaded after the bridge is made.
TEST_F(PageScriptTest, ABridgeMadeAfterTheViewReachesTheNextPage) {
  server_.Page("/page", "<html><body><h1>h</h1></body></html>");
  Load("/page");
  const auto script = MakeScript(PageScript::Frames::MainOnly);
  // Not the page already shown.
  EXPECT_EQ(Call(*script, "return probe.heading();")->outcome, Outcome::Failed);
  // Loading the page again brings the probe in, and the same call answers.
  Load("/page");
  EXPECT_EQ(Call(*script, "return probe.heading();")->json, R"("h")");
}

}  // namespace
}  // namespace tarvik::test
