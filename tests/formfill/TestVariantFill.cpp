// The variants in a real fill: a form on 127.0.0.1 with length limits, loaded into a real web
// view and filled through the real bridge, gets the variant that fits each box whole, and the
// turn given picks the title.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <string>

#include "formfill/FormFillBridge.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"
#include "text/GlibPtr.h"

namespace {

using tarvik::FormFillBridge;
using tarvik::ProfileField;
using tarvik::ProfileTexts;
using tarvik::ProfileVariants;
using tarvik::test::HttpServer;
using tarvik::test::PumpUntil;

// At well over 100 characters, kLong fits only the second form's textarea, which has no maxlength.
const std::string kLong =
    "Столярная мастерская «Дуб» делает мебель из массива дуба и ясеня на заказ: столы, стулья, "
    "шкафы и кухни по размерам заказчика, с доставкой и сборкой по всей области.";  // > 100
const std::string kMiddle =
    "Мебель из массива дуба на заказ: столы, шкафы и кухни по вашим размерам.";
const std::string kShort = "Мебель из дуба на заказ.";

// Runs a script in the page and returns its result as a string. The result is empty when the
// script fails, which also fails the test, or when it returns undefined.
std::string Evaluate(WebKitWebView* view, const char* script) {
  struct Result {
    bool done = false;
    std::string text;
  } r;
  webkit_web_view_evaluate_javascript(
      view, script, -1, nullptr, nullptr, nullptr,
      [](GObject* v, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Result*>(data);
        GError* raw = nullptr;
        tarvik::GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), result, &raw));
        tarvik::GErrorPtr error(raw);
        if (error) ADD_FAILURE() << "the page's script failed: " << error->message;
        if (value && !jsc_value_is_undefined(value.get())) {
          tarvik::GCharPtr text(jsc_value_to_string(value.get()));
          r->text = text.get();
        }
        r->done = true;
      },
      &r);
  // Spins the main loop until the completion callback sets done. This wait is what keeps r alive
  // for the callback.
  PumpUntil([&] { return r.done; });
  return r.text;
}

// Builds one window, one browser and a page served at /add, and binds the bridge to the fixture's
// profile, variants and turn.
class VariantFill : public ::testing::Test {
 protected:
  VariantFill() {
    window.set_default_size(900, 700);
    window.add(browser);
    window.show_all();
    profile[static_cast<std::size_t>(ProfileField::PURL)] = "https://oak.test/";
    profile[static_cast<std::size_t>(ProfileField::PName)] = "Дуб";
    profile[static_cast<std::size_t>(ProfileField::PDescription)] = kLong;
    variants.SetFurther(ProfileField::PName, {"Мастерская «Дуб»", "Столярная мастерская «Дуб»"});
    variants.SetFurther(ProfileField::PDescription, {kShort, kMiddle});
    // The bridge calls this at fill time, so a test can set turn between two fills of one fixture.
    bridge.SetVariants([this] { return FormFillBridge::Variants{variants, turn}; });
    // The first form caps the title at 20 and the description at 100 characters. The second form's
    // textarea has no limit, so there the longest text, the profile's own, should go in.
    server.Page("/add",
                "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Добавить сайт"
                "</title></head><body><form action='/add' method='post'>"
                "<p>Название сайта: <input name='title' size='40' maxlength='20'></p>"
                "<p>Описание сайта:<br><textarea name='description' cols='60' rows='4' "
                "maxlength='100'></textarea></p>"
                "<p><input type='submit' value='Добавить'></p></form>"
                "<form action='/full' method='post'><p>Описание сайта:<br><textarea "
                "name='about' cols='60' rows='4'></textarea></p>"
                "<p><input type='submit' value='Добавить'></p></form></body></html>");
  }

  // Waits for the load signal, then until the document reports complete, then fills and waits for
  // the bridge's filled signal.
  void LoadAndFill() {
    bool loaded = false;
    sigc::connection onLoaded =
        browser.OnPageLoaded().connect([&](const Glib::ustring&) { loaded = true; });
    const std::string uri = server.Url("/add");
    webkit_web_view_load_uri(browser.View(), uri.c_str());
    ASSERT_TRUE(PumpUntil([&] { return loaded; }));
    onLoaded.disconnect();
    ASSERT_TRUE(PumpUntil([&] {
      return Evaluate(browser.View(), "String(document.readyState === 'complete')") == "true";
    }));
    // Starting at -1 lets any reported count end the wait, zero included.
    int filled = -1;
    sigc::connection onFilled = bridge.signal_filled().connect([&](int n) { filled = n; });
    bridge.Fill(false);
    ASSERT_TRUE(PumpUntil([&] { return filled >= 0; }));
    onFilled.disconnect();
  }

  // The name goes unquoted into the selector, so it must be a plain identifier.
  std::string Value(const char* name) {
    return Evaluate(browser.View(),
                    (std::string("document.querySelector('[name=") + name + "]').value").c_str());
  }

  HttpServer server;
  Gtk::Window window;
  TCppWebBrowser browser{TCppWebBrowser::WebsiteData::Ephemeral};
  ProfileTexts profile;
  ProfileVariants variants;
  int turn = -1;
  // Members are built in declaration order, so browser and profile already exist when the bridge
  // takes them.
  FormFillBridge bridge{browser, [this] { return profile; }};
};

TEST_F(VariantFill, EachBoxGetsTheLongestVariantThatFitsWhole) {
  LoadAndFill();
  // With no turn, the title candidates have 3, 16 and 26 characters, and the longest under 20 is
  // 16.
  EXPECT_EQ(Value("title"), "Мастерская «Дуб»");  // the longest is 26 characters: too long
  EXPECT_EQ(Value("description"), kMiddle);
  EXPECT_EQ(Value("about"), kLong);
}

TEST_F(VariantFill, TheRecordsTurnPicksTheVariantWhereItFits) {
  turn = 0;
  LoadAndFill();
  EXPECT_EQ(Value("title"), "Дуб");
  // Turn 0 selects kLong, which exceeds 100. The fallback is the longest that fits, kMiddle rather
  // than kShort.
  EXPECT_EQ(Value("description"), kMiddle);  // the first does not fit: the longest that does
  // The same page is loaded again. The new turn reaches the bridge through its variants callback.
  turn = 1;
  LoadAndFill();
  EXPECT_EQ(Value("title"), "Мастерская «Дуб»");
  // Turn 1 selects the first further variant in each field: kShort for the description, set before
  // kMiddle.
  EXPECT_EQ(Value("description"), kShort);
}

}  // namespace
