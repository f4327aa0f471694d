#include <dirent.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "browser/AddressPolicy.h"
#include "browser/BrowserNavigation.h"
#include "browser/BrowserNotice.h"
#include "browser/LoadErrorPage.h"
#include "browser/OwnPages.h"
#include "browser/SecretAddress.h"
#include "browser/SubmissionWalk.h"
#include "catalogue/Catalogue.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

using Items = std::vector<std::string>;

struct WebProcess {
  pid_t pid;
  double ageSeconds;
};

// The WebKit web processes this test has started, with how long each has run.
std::vector<WebProcess> WebProcesses() {
  std::map<pid_t, std::vector<pid_t>> children;
  std::map<pid_t, std::string> names;
  std::map<pid_t, unsigned long long> started;  // clock ticks after boot
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    names[pid] = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> field(20);
    for (auto& f : field) fields >> f;
    // After the name: state, parent, ... and the start time as the 20th.
    children[static_cast<pid_t>(std::atoi(field[1].c_str()))].push_back(pid);
    started[pid] = std::strtoull(field[19].c_str(), nullptr, 10);
  }
  if (proc) ::closedir(proc);
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::vector<WebProcess> found;
  std::vector<pid_t> todo = {::getpid()};
  while (!todo.empty()) {
    const pid_t pid = todo.back();
    todo.pop_back();
    for (pid_t child : children[pid]) {
      todo.push_back(child);
      // The kernel keeps 15 characters of the name: "WebKitWebProces".
      if (names[child].rfind("WebKitWebProces", 0) == 0)
        found.push_back({child, uptime - static_cast<double>(started[child]) / ticks});
    }
  }
  return found;
}

// Kills every web process of this test, as a crash would end it. WebKit takes a process that dies
// while it is still starting for a failed launch and ends the program, so the kill waits until
// each has run a while.
int KillWebProcesses() {
  PumpUntil([] {
    const auto processes = WebProcesses();
    return !processes.empty() && std::all_of(processes.begin(), processes.end(),
                                             [](const WebProcess& p) { return p.ageSeconds > 1; });
  });
  int killed = 0;
  for (const auto& process : WebProcesses()) {
    if (::kill(process.pid, SIGKILL) == 0) ++killed;
  }
  return killed;
}

class BrowserNavigationTest : public ::testing::Test {
 protected:
  BrowserNavigationTest() {
    page_.StatusBar1.signal_text_pushed().connect(
        [this](guint, const Glib::ustring& text) { told_.push_back(text); });
    for (const char* name : {"A", "B", "C", "D"}) {
      // Every page links to A, the oldest address of the cases below.
      server_.Page(std::string("/") + name, std::string("<html><head><title>") + name +
                                                "</title></head><body>" +
                                                "<a id='toA' href='/A'>A</a></body></html>");
    }
  }

  std::string U(const std::string& target) const { return server_.Url(target); }

  // Waits until the main browser has loaded `url` and the history update has shown it.
  void WaitFor(const std::string& url) {
    ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, url); })) << url;
    ASSERT_EQ(page_.Text(), url);
  }

  // Types `url` into the address box and presses Enter there.
  void Enter(const std::string& url, guint state = 0, guint key = GDK_KEY_Return) {
    page_.CBURL.get_entry()->set_text(url);
    page_.CBURL.get_entry()->grab_focus();
    SendKey(*page_.CBURL.get_entry(), key, state);
    WaitFor(url);
  }

  void ExpectState(const Items& items, int selected, bool back, bool forward) {
    EXPECT_EQ(page_.Items(), items);
    EXPECT_EQ(page_.Selected(), selected);
    EXPECT_EQ(page_.TBBack.get_sensitive(), back);
    EXPECT_EQ(page_.TBForward.get_sensitive(), forward);
  }

  // Types `text` into the address box and presses Enter, for an address that is not to load.
  void EnterRefused(const std::string& text) {
    page_.CBURL.get_entry()->set_text(text);
    page_.CBURL.get_entry()->grab_focus();
    SendKey(*page_.CBURL.get_entry(), GDK_KEY_Return);
  }

  std::string Status() { return StatusText(page_.StatusBar1); }
  // Whether the status bar has said `text` since told_ was last cleared; a page's late progress
  // figures may have come over it since.
  bool Told(const std::string& text) const {
    return std::find(told_.begin(), told_.end(), text) != told_.end();
  }
  std::string ShownUri() {
    const gchar* uri = webkit_web_view_get_uri(page_.CppWebBrowser1.View());
    return uri ? uri : "";
  }

  HttpServer server_;
  BrowserPage page_;
  std::vector<std::string> told_;
};

TEST_F(BrowserNavigationTest, BackAndForwardWalkTheHistory) {
  ExpectState({}, -1, false, false);
  Enter(U("/A"));
  ExpectState({U("/A")}, 0, false, false);
  Enter(U("/B"));
  Enter(U("/C"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 0, true, false);

  page_.navigation.TBBackClick();
  WaitFor(U("/B"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 1, true, true);
  page_.navigation.TBBackClick();
  WaitFor(U("/A"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 2, false, true);
  page_.navigation.TBForwardClick();
  WaitFor(U("/B"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 1, true, true);

  // A new address while standing on B drops nothing ahead of the old place.
  Enter(U("/D"));
  ExpectState({U("/D"), U("/C"), U("/B"), U("/A")}, 0, true, false);
}

TEST_F(BrowserNavigationTest, LinkToAnOlderItemSelectsIt) {
  Enter(U("/A"));
  Enter(U("/B"));
  Enter(U("/C"));
  const auto steps = page_.promotion.PromoCounter();
  webkit_web_view_evaluate_javascript(page_.CppWebBrowser1.View(),
                                      "document.getElementById('toA').click()", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  WaitFor(U("/A"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 2, false, true);
  // Following a link is no navigation of the program's: the panels stay.
  EXPECT_EQ(page_.promotion.PromoCounter(), steps);
  page_.navigation.TBForwardClick();
  WaitFor(U("/B"));
}

TEST_F(BrowserNavigationTest, CaseOnlyDifferenceSelectsTheStoredItem) {
  server_.Page("/Case", "<html><body>case</body></html>");
  server_.Page("/CASE", "<html><body>CASE</body></html>");
  Enter(U("/Case"));
  Enter(U("/B"));
  page_.CBURL.get_entry()->set_text(U("/CASE"));
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U("/CASE")); }));
  ExpectState({U("/B"), U("/Case")}, 1, false, true);
  EXPECT_EQ(page_.Text(), U("/Case"));
}

// Catalogue pages carry counters, banners and captchas in frames; none of them is where the user
// went.
TEST_F(BrowserNavigationTest, FramesNeverReachTheBoxTheHistoryOrTheReachedAddress) {
  HttpServer other;  // another port: another origin
  other.Page("/ad1", "<html><body><script>setTimeout(() => location = '/ad2', 20)</script>");
  other.Page("/ad2", "<html><body><script>setTimeout(() => location = '/ad3', 20)</script>");
  other.Page("/ad3", "<html><body>ad</body></html>");
  struct Case {
    const char* name;
    std::string frames;
  } cases[] = {
      {"navigating cross-origin frame", "<iframe src='" + other.Url("/ad1") + "'></iframe>"},
      {"empty frames", "<iframe></iframe><iframe src='about:blank'></iframe>"},
      {"inline frame", "<iframe id='inline' srcdoc='<p id=inner>inner</p>'></iframe>"},
  };
  Enter(U("/A"));
  Items items{U("/A")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = std::string("/framed-") + std::to_string(&c - cases);
    server_.Page(target, "<html><head><title>Framed</title></head><body>" + c.frames +
                             "<a id='in' href='#below'>below</a></body></html>");
    page_.CBURL.get_entry()->set_text(U(target));
    page_.navigation.NavigateAll();
    ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U(target)); }));
    // Every frame has loaded: the last ad has been asked for, the inline one shows its text.
    const std::string framesDone =
        "Array.from(document.querySelectorAll('iframe')).every(f => f.contentDocument === null ||"
        " f.contentDocument.readyState === 'complete')";
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(page_.CppWebBrowser1, framesDone) == "true"; }));
    if (&c == cases) {
      ASSERT_TRUE(PumpUntil([&] {
        const auto asked = other.Requests();
        return std::count(asked.begin(), asked.end(), "/ad3") > 0;
      }));
      // The frame's last document has been decided on; nothing of it may follow.
      PumpUntil([] { return false; }, 300);
    }
    items.insert(items.begin(), U(target));
    EXPECT_EQ(page_.Items(), items);
    EXPECT_EQ(page_.Text(), U(target));
    EXPECT_EQ(page_.navigation.Reached(), U(target));
  }
  // A move within the page itself is the page's: recorded like any link.
  const std::string last = U("/framed-2");
  Evaluate(page_.CppWebBrowser1, "document.getElementById('in').click()");
  ASSERT_TRUE(PumpUntil([&] { return page_.Text() == last + "#below"; }));
  EXPECT_EQ(page_.navigation.Reached(), last + "#below");
}

TEST_F(BrowserNavigationTest, APageMovingOnByItselfNeverReplacesWhatTheUserIsTyping) {
  server_.Page("/later", "<html><body><script>setTimeout(() => location = '/B', 400)</script>");
  Enter(U("/A"));
  page_.CBURL.get_entry()->set_text(U("/later"));
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U("/later")); }));
  Gtk::Entry& entry = *page_.CBURL.get_entry();
  entry.grab_focus();
  entry.set_text("http://typed.example/hal");
  entry.set_position(-1);
  SendKey(entry, GDK_KEY_f);
  entry.set_position(12);
  ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U("/B")); }));
  // The list and the buttons follow; typing has left no item selected, as it always does.
  EXPECT_EQ(page_.Items(), (Items{U("/B"), U("/later"), U("/A")}));
  EXPECT_TRUE(page_.TBBack.get_sensitive());
  EXPECT_EQ(page_.Text(), "http://typed.example/half");
  EXPECT_EQ(entry.get_position(), 12);
  // Enter loads what was typed, and from then on the box follows the browser again.
  entry.set_text(U("/C"));
  SendKey(entry, GDK_KEY_Return);
  WaitFor(U("/C"));
}

// A catalogue script's result page is no page of the site to keep; one sent with GET carries the
// password in its query, which never reaches the history or the box.
TEST_F(BrowserNavigationTest, AFormsResultPageIsNotTheAddressReachedAndNeverKeepsThePassword) {
  const std::string password = "сек рет&1";
  page_.navigation.SetPassword([&] { return password; });
  const std::string form =
      "<html><body><form id='f' method='%s' action='%s'><input name='login' value='me'>"
      "<input type='password' name='pass'></form><script>"
      "document.querySelector('[name=pass]').value = 'сек рет&1';</script></body></html>";
  const auto formPage = [&](const std::string& method, const std::string& action) {
    std::string page = form;
    page.replace(page.find("%s"), 2, method);
    page.replace(page.find("%s"), 2, action);
    return page;
  };
  server_.Page("/reg-get", formPage("get", "/sent"));
  server_.Page("/sent", "<html><body>sent</body></html>");
  server_.Page("/reg-post", formPage("post", "/post"));
  server_.Redirect("/post", "/thanks", 303);
  server_.Page("/thanks", "<html><body>thanks</body></html>");
  struct Case {
    const char* name;
    const char* form;
    std::string shown;  // where the browser ends
    std::string kept;   // what the box and the history hold for it
  } cases[] = {
      {"GET", "/reg-get", U("/sent?login=me&pass=%D1%81%D0%B5%D0%BA+%D1%80%D0%B5%D1%82%261"),
       U("/sent")},
      {"POST and a redirect", "/reg-post", U("/thanks"), U("/thanks")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told_.clear();
    Enter(U(c.form));
    EXPECT_EQ(page_.navigation.Reached(), U(c.form));
    Evaluate(page_.CppWebBrowser1, "document.getElementById('f').submit()");
    ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, c.shown); })) << ShownUri();
    ASSERT_TRUE(PumpUntil([&] { return page_.Text() == c.kept; })) << page_.Text();
    EXPECT_EQ(page_.navigation.Reached(), U(c.form));
    for (const auto& item : page_.Items()) EXPECT_EQ(item.find("pass="), std::string::npos);
    // The result pages have no title: the progress text names them by the address it keeps.
    for (const auto& text : told_) EXPECT_EQ(text.find("pass="), std::string::npos) << text;
    EXPECT_EQ(Told(SecretAddress::CutText(U("/sent"))), c.kept != c.shown) << Status();
  }
}

TEST_F(BrowserNavigationTest, EnterWithAnyModifierNavigates) {
  struct Case {
    const char* target;
    guint key;
    guint state;
  } cases[] = {{"/A", GDK_KEY_Return, GDK_SHIFT_MASK},
               {"/B", GDK_KEY_Return, GDK_CONTROL_MASK},
               {"/C", GDK_KEY_KP_Enter, 0},
               {"/D", GDK_KEY_Return, GDK_MOD1_MASK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Enter(U(c.target), c.state, c.key);
  }
  EXPECT_EQ(page_.Items().size(), 4u);
}

TEST_F(BrowserNavigationTest, BackAndForwardWithoutTheItemDoNothing) {
  Enter(U("/A"));
  Enter(U("/B"));
  ExpectState({U("/B"), U("/A")}, 0, true, false);
  const auto steps = page_.promotion.PromoCounter();

  // The user picks the oldest item from the list: Back is still enabled but has nowhere to go.
  page_.CBURL.set_active(1);
  page_.navigation.TBBackClick();
  EXPECT_EQ(page_.Text(), U("/A"));
  // Typing leaves no item selected: Forward has nowhere to go either.
  page_.CBURL.get_entry()->set_text("typed");
  ASSERT_EQ(page_.Selected(), -1);
  page_.navigation.TBForwardClick();
  EXPECT_EQ(page_.Text(), "typed");
  EXPECT_EQ(page_.promotion.PromoCounter(), steps);

  // From nothing selected, Back goes to the newest item.
  page_.navigation.TBBackClick();
  WaitFor(U("/B"));
}

TEST_F(BrowserNavigationTest, StatusBarShowsTheDocumentsKilobytes) {
  HttpServer::Response big;
  big.body = PageOfSize("Big", 204800);
  server_.Route("/big", big);
  Enter(U("/big"));
  EXPECT_TRUE(PumpUntil([&] {
    return StatusText(page_.StatusBar1) == "Документ Big: прочитано 200 Кбайт из 200";
  })) << StatusText(page_.StatusBar1);

  // A new page clears the last one's text; one that does not load says why, and its page that
  // says so again gives no figures.
  int finished = 0;
  const gulong handler =
      g_signal_connect(page_.CppWebBrowser1.View(), "load-changed",
                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                         if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(count);
                       }),
                       &finished);
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  page_.CBURL.get_entry()->set_text(refused);
  page_.navigation.NavigateAll();
  EXPECT_TRUE(PumpUntil([&] { return finished == 2; }));
  g_signal_handler_disconnect(page_.CppWebBrowser1.View(), handler);
  EXPECT_EQ(page_.Items().front(), refused);
  EXPECT_EQ(StatusText(page_.StatusBar1),
            LoadErrorPage::StatusText(refused, LoadErrorPage::Reason::kRefused, ""));

  // The next page starts with an empty status bar, not with the error of the last.
  HttpServer::Response slow;
  slow.body = PageOfSize("Slow", 3000);
  slow.delayMs = 1500;
  server_.Route("/slow", slow);
  page_.CBURL.get_entry()->set_text(U("/slow"));
  page_.navigation.NavigateAll();
  EXPECT_TRUE(PumpUntil([&] { return StatusText(page_.StatusBar1).empty(); }))
      << StatusText(page_.StatusBar1);
  EXPECT_TRUE(PumpUntil([&] { return Status() == "Документ Slow: прочитано 2 Кбайт из 2"; }))
      << Status();

  // A document without a title is named by its address.
  server_.Page("/untitled", "<html><body><p>" + std::string(3000, 'x') + "</p></body></html>");
  Enter(U("/untitled"));
  EXPECT_TRUE(PumpUntil([&] {
    return Status() == "Документ " + U("/untitled") + ": прочитано 2 Кбайт из 2";
  })) << Status();
}

TEST_F(BrowserNavigationTest, OnlyWebAddressesLoadFromTheAddressBox) {
  server_.Page("/form",
               "<html><head><title>Form</title></head><body>"
               "<input id='p' type='password' value='pasted secret'></body></html>");
  Enter(U("/form"));
  const Items history = page_.Items();
  const auto steps = page_.promotion.PromoCounter();
  const std::string refused[] = {
      "javascript:document.title=document.getElementById('p').value",
      " JavaScript:document.title='ran'",
      "file:///etc/hostname",
      "data:text/html,<title>ran</title>",
      "ftp://127.0.0.1/",
      "unknown-scheme:thing",
      "127.0.0.1:" + std::to_string(server_.Port()) + "/form",
      "",
  };
  for (const auto& text : refused) {
    SCOPED_TRACE(text);
    told_.clear();
    EnterRefused(text);
    EXPECT_TRUE(Told(AddressPolicy::RefusalText(text))) << Status();
    // Asked of the page after the refusal: a script given to the view would have run by now.
    EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "Form");
    EXPECT_EQ(ShownUri(), U("/form"));
  }
  EXPECT_EQ(page_.Items(), history);
  // Every NavigateAll still moves the panels on, as one whose load fails does.
  EXPECT_EQ(page_.promotion.PromoCounter(), steps + std::size(refused));

  // A web address after them loads as usual.
  Enter(U("/A"));
}

TEST_F(BrowserNavigationTest, PagesCannotLeadToOtherSchemesOrTheProgramsOwnPages) {
  page_.CppWebBrowser1.SetStartPage(
      [] { return std::string("<html><head><title>start</title></head><body>own</body></html>"); });
  server_.Redirect("/to-own-page", "tarvik:start");
  server_.Page("/links",
               "<html><head><title>Links</title></head><body>"
               "<a id='data' href='data:text/html,<title>ran</title>'>data</a>"
               "<a id='own' href='tarvik:start'>own</a>"
               "<a id='newData' target='_blank' href='data:text/html,<title>ran</title>'>new</a>"
               "<a id='newOwn' target='_blank' href='tarvik:start'>new own</a>"
               "</body></html>");
  // The program's own page loads when the program asks for it.
  page_.CBURL.get_entry()->set_text("tarvik:start");
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return page_.CppWebBrowser1.LocationName() == "start"; }));

  Enter(U("/links"));
  struct Case {
    const char* script;
    const char* refused;
  } cases[] = {
      {"document.getElementById('data').click()", "data:text/html,<title>ran</title>"},
      {"document.getElementById('own').click()", "tarvik:start"},
      {"document.getElementById('newData').click()", "data:text/html,<title>ran</title>"},
      {"document.getElementById('newOwn').click()", "tarvik:start"},
      {"window.open('tarvik:start')", "tarvik:start"},
      {"location.href = 'tarvik:start'", "tarvik:start"},
      {"location.href = '/to-own-page'", "tarvik:start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    told_.clear();
    Evaluate(page_.CppWebBrowser1, c.script);
    if (std::string(c.refused).rfind("tarvik:", 0) == 0) {
      // The engine itself keeps web pages from the program's local scheme, mostly before the
      // program is asked: give a navigation the time to happen, then see that none did.
      PumpUntil([&] { return Told(AddressPolicy::RefusalText(c.refused)); }, 1500);
    } else {
      EXPECT_TRUE(PumpUntil([&] { return Told(AddressPolicy::RefusalText(c.refused)); }))
          << Status();
    }
    EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "Links");
    EXPECT_EQ(ShownUri(), U("/links"));
  }
}

TEST_F(BrowserNavigationTest, APagesOwnEmptyAndInlineFramesLoadWithoutAWord) {
  // Every frame begins as about:blank, and srcdoc frames are the page's own text: neither loads
  // anything from outside.
  server_.Page("/frames-inline",
               "<html><head><title>Inline</title></head><body>"
               "<iframe></iframe><iframe src='about:blank'></iframe>"
               "<iframe id='inline' srcdoc='<p id=inner>inner</p>'></iframe></body></html>");
  told_.clear();
  page_.CBURL.get_entry()->set_text(U("/frames-inline"));
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U("/frames-inline")); }));
  const std::string inner =
      "(document.getElementById('inline').contentDocument.getElementById('inner') || {})"
      ".textContent || ''";
  EXPECT_TRUE(PumpUntil([&] { return Evaluate(page_.CppWebBrowser1, inner) == "inner"; }));
  for (const auto& said : told_) EXPECT_EQ(said.find("не открыт"), std::string::npos) << said;
  // Typed, they are not web addresses.
  EnterRefused("about:blank");
  EXPECT_TRUE(Told(AddressPolicy::RefusalText("about:blank"))) << Status();
}

TEST_F(BrowserNavigationTest, TheWalkMovesOnPastAnAddressThatIsNotLoaded) {
  Enter(U("/A"));
  tarvik::Catalogue base;
  base.SetRowCount(4);
  base.SetCell(Catalogue::kDate, 0, "header");
  base.SetCell(Catalogue::kUrl, 1, "javascript:document.title='ran'");
  base.SetCell(Catalogue::kDate, 1, Catalogue::kPending);
  base.SetCell(Catalogue::kUrl, 2, U("/B"));
  base.SetCell(Catalogue::kDate, 2, Catalogue::kPending);
  SubmissionWalk walk(base, [this](const std::string& address) {
    page_.CBURL.get_entry()->set_text(address);
    page_.navigation.NavigateAll();
  });
  walk.Next(page_.CBURL.get_entry_text());
  EXPECT_EQ(walk.CounterText(), "1");
  EXPECT_TRUE(walk.Started());
  EXPECT_TRUE(Told(AddressPolicy::RefusalText("javascript:document.title='ran'"))) << Status();
  EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "A");
  EXPECT_EQ(ShownUri(), U("/A"));
}

TEST_F(BrowserNavigationTest, ACertificateThatFailsTheCheckShowsNoPage) {
  HttpServer tls(HttpServer::Tls::SelfSigned);
  tls.Page("/secret", "<html><head><title>Secret</title></head><body>secret</body></html>");
  const std::string url = tls.Url("/secret");
  // Asked twice: no exception is made for the host after the first refusal.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    page_.CBURL.get_entry()->set_text(url);
    page_.navigation.NavigateAll();
    EXPECT_TRUE(PumpUntil([&] {
      return Status() == BrowserNotice::CertificateRefused(url, G_TLS_CERTIFICATE_UNKNOWN_CA);
    })) << Status();
    ASSERT_TRUE(
        PumpUntil([&] { return !webkit_web_view_is_loading(page_.CppWebBrowser1.View()); }));
    EXPECT_NE(page_.CppWebBrowser1.LocationName(), "Secret");
    EXPECT_TRUE(tls.Requests().empty());
  }
}

TEST_F(BrowserNavigationTest, AKilledWebProcessIsToldAndTheNextNavigationLoads) {
  Enter(U("/A"));
  Enter(U("/B"));
  ASSERT_GT(KillWebProcesses(), 0);
  EXPECT_TRUE(PumpUntil([&] {
    return Status() == BrowserNotice::WebProcessEnded(BrowserNotice::Ending::Crashed);
  })) << Status();

  // Enter in the address box, then Back, load as usual.
  Enter(U("/C"));
  EXPECT_TRUE(PumpUntil([&] { return page_.CppWebBrowser1.LocationName() == "C"; }));
  EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "C");
  page_.navigation.TBBackClick();
  WaitFor(U("/B"));
  EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "B");

  // And once more, killed while it shows the page Back reached.
  ASSERT_GT(KillWebProcesses(), 0);
  EXPECT_TRUE(PumpUntil([&] {
    return Status() == BrowserNotice::WebProcessEnded(BrowserNotice::Ending::Crashed);
  })) << Status();
  page_.navigation.TBForwardClick();
  WaitFor(U("/C"));
  EXPECT_EQ(Evaluate(page_.CppWebBrowser1, "document.title"), "C");
}

}  // namespace
}  // namespace tarvik::test
