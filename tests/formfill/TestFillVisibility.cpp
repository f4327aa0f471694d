// The fill puts values only where a person sees a box, and everywhere a person does. Each page
// below hides one box by one trick, beside a box that stays in plain sight; both want a profile
// field. Loaded from 127.0.0.1 into a real web view (frames of the same origin come from there
// too) and filled through the real bridge: the hidden box keeps what it had, the shown one gets
// its value, in shadow roots open or closed alike.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <map>
#include <string>
#include <vector>

#include "formfill/FormFillBridge.h"
#include "tests/formfill/FormCorpus.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"
#include "text/GlibPtr.h"

namespace {

using tarvik::test::HttpServer;
using tarvik::test::PumpUntil;

const std::string kTitle = "Мастерская деревянных игрушек";
const std::string kMail = "petr@toys-workshop.test";

std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Добавить сайт</title>"
         "<style>body { margin: 8px; background: #fff; } p { margin: 6px 0; }</style></head>"
         "<body><form action='/add' method='post'>" +
         body + "</form></body></html>";
}

// The box that stays in plain sight, and the one each trick hides, as the trick wraps it.
const std::string kShown = "<p>Название сайта: <input name='title' size='30'></p>";
std::string Hidden(const std::string& open, const std::string& close = "</p>") {
  return open + "E-mail: <input name='mail' size='30'>" + close;
}

struct Trick {
  const char* name;
  std::string page;
  std::string frame;                // served as /frame beside the page, when there is one
  std::vector<std::string> filled;  // names that get their value
  std::vector<std::string> empty;   // names that keep nothing
};

const std::vector<Trick>& Tricks() {
  static const std::vector<Trick> tricks = {
      {"clip-path inset(50%) on the row",
       Page(kShown + Hidden("<p style='clip-path: inset(50%)'>")),
       "",
       {"title"},
       {"mail"}},
      {"clip-path circle(1px) on the box",
       Page(kShown + "<p>E-mail: <input name='mail' size='30' style='clip-path: circle(1px)'></p>"),
       "",
       {"title"},
       {"mail"}},
      {"clip-path polygon of two pixels",
       Page(kShown + Hidden("<p style='clip-path: polygon(0 0, 2px 0, 2px 2px)'>")),
       "",
       {"title"},
       {"mail"}},
      {"clip-path of an empty SVG clipPath",
       Page("<svg width='0' height='0' style='position: absolute'><clipPath id='nothing'>"
            "</clipPath></svg>" +
            kShown + Hidden("<p style='clip-path: url(#nothing)'>")),
       "",
       {"title"},
       {"mail"}},
      {"filter opacity(0) on a parent",
       Page(kShown + "<div style='filter: opacity(0)'>" + Hidden("<p>") + "</div>"),
       "",
       {"title"},
       {"mail"}},
      {"filter opacity(3%) after another filter on the box",
       Page(kShown +
            "<p>E-mail: <input name='mail' size='30' style='filter: blur(0) opacity(3%)'></p>"),
       "",
       {"title"},
       {"mail"}},
      {"a fully transparent mask",
       Page(kShown + Hidden("<p style='-webkit-mask-image: linear-gradient(transparent, "
                            "rgba(0, 0, 0, 0)); mask-image: linear-gradient(transparent, "
                            "rgba(0, 0, 0, 0))'>")),
       "",
       {"title"},
       {"mail"}},
      {"a mask picture with nothing opaque in it",
       Page(kShown + Hidden("<p style='-webkit-mask-image: url(\"data:image/svg+xml,%3Csvg "
                            "xmlns=%27http://www.w3.org/2000/svg%27 width=%2716%27 "
                            "height=%2716%27/%3E\"); mask-image: url(\"data:image/svg+xml,"
                            "%3Csvg xmlns=%27http://www.w3.org/2000/svg%27 width=%2716%27 "
                            "height=%2716%27/%3E\")'>")),
       "",
       {"title"},
       {"mail"}},
      {"an opaque cover that lets clicks through",
       Page(kShown + "<div style='position: relative'>" + Hidden("<p>") +
            "<div style='position: absolute; left: 0; top: 0; right: 0; bottom: 0; z-index: 3; "
            "background: #fff; pointer-events: none'></div></div>"),
       "",
       {"title"},
       {"mail"}},
      {"a cover that lets clicks through, painted by its child",
       Page(kShown + "<div style='position: relative'>" + Hidden("<p>") +
            "<div style='position: absolute; left: 0; top: 0; width: 100%; height: 100%; "
            "pointer-events: none'><div style='height: 100%; background: #fafafa'></div></div>"
            "</div>"),
       "",
       {"title"},
       {"mail"}},
      {"white text on a white box",
       Page(kShown + "<p>E-mail: <input name='mail' size='30' style='color: #fff; background: "
                     "#fff; border: 0'></p>"),
       "",
       {"title"},
       {"mail"}},
      {"text the colour of the page behind a bare box",
       Page("<div style='background: #f4f0e8; padding: 4px'>" + kShown +
            "<p>E-mail: <input name='mail' size='30' style='color: #f4f0e8; background: "
            "transparent; border: 0'></p></div>"),
       "",
       {"title"},
       {"mail"}},
      {"a frame's box covered by the parent",
       Page("<div style='position: relative'><iframe src='frame' width='520' height='200' "
            "style='border: 0'></iframe><div style='position: absolute; left: 0; top: 0; "
            "width: 520px; height: 90px; background: #fff'></div></div>"),
       Page(Hidden("<p style='height: 90px; margin: 0'>") + kShown),
       {"title"},
       {"mail"}},
      {"a frame's box under a cover of the parent that lets clicks through",
       Page("<div style='position: relative'><iframe src='frame' width='520' height='200' "
            "style='border: 0'></iframe><div style='position: absolute; left: 0; top: 0; "
            "width: 520px; height: 90px; background: #fff; pointer-events: none'></div></div>"),
       Page(Hidden("<p style='height: 90px; margin: 0'>") + kShown),
       {"title"},
       {"mail"}},
      {"a box below the view of a frame that does not scroll",
       Page("<iframe src='frame' scrolling='no' width='520' height='120'></iframe>"),
       Page(kShown + "<div style='height: 600px'></div>" + Hidden("<p>")),
       {"title"},
       {"mail"}},
      {"a box below the view of a frame that hides its overflow",
       Page("<iframe src='frame' width='520' height='120'></iframe>"),
       "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='overflow: hidden'>"
       "<form action='/add'>" +
           kShown + "<div style='height: 600px'></div>" + Hidden("<p>") + "</form></body></html>",
       {"title"},
       {"mail"}},
      {"visible boxes in open and closed shadow roots, hidden ones there kept empty",
       Page("<div id='open'></div><div id='closed'></div>"
            "<script>"
            "const open = document.getElementById('open').attachShadow({mode: 'open'});"
            "open.innerHTML = \"<p>Название сайта: <input name='title' size='30'></p>"
            "<p style='clip-path: inset(50%)'>Логин: <input name='login'></p>\";"
            "const closed = document.getElementById('closed').attachShadow({mode: 'closed'});"
            "closed.innerHTML = \"<form action='/add'><p>E-mail: <input name='mail' size='30'>"
            "</p><p style='filter: opacity(0)'>Адрес сайта: <input name='url' size='30'></p>"
            "</form>\";"
            "window.closedRoots = [closed];"
            "</script>"),
       "",
       {"title", "mail"},
       {"login", "url"}},
      {"a visible box in a shadow root inside a closed one",
       Page("<div id='outer'></div><script>"
            "const outer = document.getElementById('outer').attachShadow({mode: 'closed'});"
            "outer.innerHTML = \"<div id='inner'></div>\";"
            "const inner = outer.getElementById('inner').attachShadow({mode: 'closed'});"
            "inner.innerHTML = \"<p>E-mail: <input name='mail' size='30'></p>"
            "<div style='position: relative'><p>Название сайта: <input name='title'></p>"
            "<div style='position: absolute; inset: 0; background: #fff; "
            "pointer-events: none'></div></div>\";"
            "window.closedRoots = [outer, inner];"
            "</script>"),
       "",
       {"mail"},
       {"title"}},
  };
  return tricks;
}

// Every named box's value, in the page, its frames, its open shadow roots and the closed ones
// it keeps in window.closedRoots, read in the page's own world.
constexpr const char* kValues = R"js(
  (() => {
    const out = {};
    const read = (root) => {
      for (const el of root.querySelectorAll('input[name]')) out[el.name] = el.value;
      for (const e of root.querySelectorAll('*')) if (e.shadowRoot) read(e.shadowRoot);
    };
    read(document);
    for (const c of window.closedRoots || []) read(c);
    for (const f of document.querySelectorAll('iframe')) read(f.contentDocument);
    return JSON.stringify(out);
  })())js";

std::string Evaluate(WebKitWebView* view, const char* script, const char* world = nullptr) {
  struct Result {
    bool done = false;
    std::string text;
  } r;
  webkit_web_view_evaluate_javascript(
      view, script, -1, world, nullptr, nullptr,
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
  PumpUntil([&] { return r.done; });
  return r.text;
}

std::map<std::string, std::string> Values(WebKitWebView* view) {
  std::map<std::string, std::string> out;
  tarvik::GObjectPtr<JSCContext> context(jsc_context_new());
  tarvik::GObjectPtr<JSCValue> object(
      jsc_value_new_from_json(context.get(), Evaluate(view, kValues).c_str()));
  if (!object || !jsc_value_is_object(object.get())) return out;
  gchar** names = jsc_value_object_enumerate_properties(object.get());
  for (gchar** n = names; n && *n; ++n) {
    tarvik::GObjectPtr<JSCValue> v(jsc_value_object_get_property(object.get(), *n));
    tarvik::GCharPtr text(jsc_value_to_string(v.get()));
    out[*n] = text.get();
  }
  g_strfreev(names);
  return out;
}

class FillVisibility : public ::testing::Test {
 protected:
  FillVisibility() {
    window.set_default_size(900, 900);
    window.add(browser);
    window.show_all();
  }

  // Loads `uri` and waits for it and its frames.
  void Load(const std::string& uri) {
    bool loaded = false;
    sigc::connection onLoaded =
        browser.OnPageLoaded().connect([&](const Glib::ustring&) { loaded = true; });
    webkit_web_view_load_uri(browser.View(), uri.c_str());
    const bool done = PumpUntil([&] { return loaded; });
    onLoaded.disconnect();
    ASSERT_TRUE(done) << uri;
    ASSERT_TRUE(PumpUntil([&] {
      return browser.LocationURL() == uri &&
             Evaluate(browser.View(),
                      "document.readyState === 'complete' && "
                      "[...document.querySelectorAll('iframe')].every(f => f.contentDocument && "
                      "f.contentDocument.readyState === 'complete')",
                      "tarvik-test") == "true";
    }));
  }

  // Presses fill; what the bridge counted.
  int Fill() {
    int filled = -1;
    sigc::connection onFilled = bridge.signal_filled().connect([&](int n) { filled = n; });
    bridge.Fill(false);
    PumpUntil([&] { return filled >= 0; });
    onFilled.disconnect();
    return filled;
  }

  HttpServer server;
  Gtk::Window window;
  TCppWebBrowser browser{TCppWebBrowser::WebsiteData::Ephemeral};
  tarvik::FormFillBridge bridge{browser, [] { return tarvik::test::CorpusProfile(); }};
};

TEST_F(FillVisibility, EachTrickKeepsItsBoxEmptyAndTheBoxInSightIsFilled) {
  const auto& tricks = Tricks();
  for (std::size_t i = 0; i < tricks.size(); ++i) {
    const Trick& trick = tricks[i];
    SCOPED_TRACE(trick.name);
    const std::string path = "/trick" + std::to_string(i) + "/";
    server.Page(path, trick.page);
    if (!trick.frame.empty()) server.Page(path + "frame", trick.frame);
    Load(server.Url(path));
    EXPECT_EQ(Fill(), static_cast<int>(trick.filled.size()));
    const auto values = Values(browser.View());
    for (const auto& name : trick.filled) {
      ASSERT_TRUE(values.count(name)) << name;
      EXPECT_EQ(values.at(name), name == "title" ? kTitle : kMail) << name;
    }
    for (const auto& name : trick.empty) {
      ASSERT_TRUE(values.count(name)) << name;
      EXPECT_EQ(values.at(name), "") << name;
    }
  }
}

// The page's own world hands its closed roots over only to a caller that names the run's key;
// the page itself, naming the key the source shows, gets nothing, and sees no wrapper.
TEST_F(FillVisibility, APageCannotAskForItsClosedRootsInTheFillersName) {
  server.Page("/closed", Page("<div id='host'></div><script>"
                              "window.closedRoots = [document.getElementById('host')"
                              ".attachShadow({mode: 'closed'})];"
                              "window.closedRoots[0].innerHTML = \"<p>E-mail: <input name='mail' "
                              "size='30'></p>\";</script>"));
  Load(server.Url("/closed"));
  EXPECT_EQ(Evaluate(browser.View(), R"js(
    (() => {
      const key = 'TARVIK-CLOSED-ROOTS';
      window.dispatchEvent(new CustomEvent(key, {detail: key}));
      return String(CSS.highlights.size === 0 &&
                    /\[native code\]/.test(String(Element.prototype.attachShadow)));
    })())js"),
            "true");
  EXPECT_EQ(Fill(), 1);
  EXPECT_EQ(Values(browser.View())["mail"], kMail);
}

}  // namespace
