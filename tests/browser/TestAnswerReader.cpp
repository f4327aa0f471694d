// The walk's reading of a catalogue's answer in a real web view, against result pages served on
// 127.0.0.1 after a real form post: every page of the corpora (Russian and English, Windows-1251,
// messages written by script after the load, success words in footers and sidebar forms), a
// redirect after the post, and pages reached without a form, which are never read.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "browser/AnswerReader.h"
#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

struct CorpusPage {
  std::string file, kind, body;
};

std::vector<CorpusPage> Corpus(const std::string& dir) {
  std::vector<CorpusPage> pages;
  std::ifstream list(dir + "/classes.tsv");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    std::ifstream in(dir + "/" + line.substr(0, tab), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    pages.push_back({line.substr(0, tab), line.substr(tab + 1), body.str()});
  }
  return pages;
}

class AnswerReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.set_default_size(900, 700);
    window_.add(browser_);
    ShowAndWait(window_);
    reader_.signal_read().connect([this](const CatalogueAnswer&) { ++told_; });
  }

  // Sends a form of `formPage` (already routed) and waits until its answer was read and watched.
  std::optional<CatalogueAnswer> Send(const std::string& formPage) {
    const std::string url = server_.Url(formPage);
    browser_.Navigate(url);
    PumpUntil([&] { return Settled(browser_, url); });
    Evaluate(browser_, "document.forms[0].submit(); 1");
    PumpUntil([&] {
      return browser_.LocationURL() != url && !webkit_web_view_is_loading(browser_.View());
    });
    PumpUntil([&] { return reader_.Reading(); }, 3000);
    PumpUntil([&] { return !reader_.Reading(); });
    return reader_.Answer();
  }

  // A form page whose form posts to `target`.
  void FormTo(const std::string& page, const std::string& target) {
    server_.Page(page, "<html><body><form method='post' action='" + target +
                           "'><input name='url' value='http://example.ru/'></form></body></html>");
  }

  HttpServer server_;
  Gtk::Window window_;
  TCppWebBrowser browser_{TestWebsiteFolders()};
  AnswerReader reader_{browser_};
  int told_ = 0;
};

// Each corpus page is the answer to a post; the class read is scored against a person's.
void Score(HttpServer& server, const std::string& dir, std::size_t pagesAtLeast, double atLeast,
           const std::function<std::optional<CatalogueAnswer>(const std::string&)>& send) {
  const auto pages = Corpus(dir);
  ASSERT_GE(pages.size(), pagesAtLeast) << dir;
  int known = 0, right = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const CorpusPage& page = pages[i];
    const std::string result = "/result-" + std::to_string(i);
    HttpServer::Response response;
    response.body = page.body;
    response.contentType = "text/html";  // the page's own meta tag names its encoding
    server.Route(result, response);
    server.Page("/form-" + std::to_string(i), "<html><body><form method='post' action='" + result +
                                                  "'><input name='url'></form></body></html>");
    const auto answer = send("/form-" + std::to_string(i));
    ASSERT_TRUE(answer) << page.file << ": not read";
    const std::string got = CatalogueAnswer::Word(answer->kind);
    if (page.kind != "не понят") {
      ++known;
      right += got == page.kind;
    }
    // What would have the user answer «Да» wrongly is never allowed.
    if (got == "принято" || got == "уже в каталоге") {
      EXPECT_EQ(got, page.kind) << page.file;
    }
    if (got != page.kind)
      std::cerr << page.file << ": " << got << " \"" << answer->sentence << "\", not " << page.kind
                << "\n";
    if (answer->kind != CatalogueAnswer::Kind::kUnclear) {
      EXPECT_FALSE(answer->sentence.empty()) << page.file;
    }
  }
  std::cerr << dir << ": " << right << " of " << known << " right\n";
  EXPECT_GE(right, atLeast * known) << dir;
}

// Written before the rules and kept as written.
TEST_F(AnswerReaderTest, ReadsThePagesWrittenBlind) {
  Score(server_, std::string(TARVIK_TEST_DATA) + "/answers/blind", 28, 0.95,
        [this](const std::string& form) { return Send(form); });
}

// The rules were tuned on these.
TEST_F(AnswerReaderTest, ReadsTheHarderPages) {
  Score(server_, std::string(TARVIK_TEST_DATA) + "/answers/pages", 12, 1.0,
        [this](const std::string& form) { return Send(form); });
}

// Pages nobody here wrote: TARVIK_HIDDEN_ANSWERS names a folder of them with its classes.tsv.
TEST_F(AnswerReaderTest, ReadsPagesNobodyHereWrote) {
  const char* hidden = g_getenv("TARVIK_HIDDEN_ANSWERS");
  if (!hidden) GTEST_SKIP() << "TARVIK_HIDDEN_ANSWERS names no folder";
  Score(server_, hidden, 1, 0.95, [this](const std::string& form) { return Send(form); });
}

TEST_F(AnswerReaderTest, FollowsARedirectAfterThePost) {
  FormTo("/add", "/submit");
  server_.Redirect("/submit", "/thanks", 303);
  server_.Page("/thanks",
               "<html><body><p>Спасибо! Ваш сайт добавлен и ожидает проверки.</p></body></html>");
  const auto answer = Send("/add");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, CatalogueAnswer::Kind::kAccepted);
  EXPECT_EQ(answer->sentence, "Ваш сайт добавлен и ожидает проверки.");
  EXPECT_EQ(told_, 1);
}

TEST_F(AnswerReaderTest, AMessageWrittenLaterReplacesTheFirstReading) {
  FormTo("/add", "/submit");
  server_.Page("/submit",
               "<html><body><p id='m'>Подождите...</p><script>setTimeout(() => {"
               "document.getElementById('m').textContent = 'Неверный код с картинки.';"
               "}, 500);</script></body></html>");
  const auto answer = Send("/add");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, CatalogueAnswer::Kind::kFormError);
  EXPECT_EQ(answer->sentence, "Неверный код с картинки.");
  EXPECT_EQ(told_, 2);  // «не понят» at the load, then the message
}

TEST_F(AnswerReaderTest, PagesReachedWithoutAFormOrOutOfScopeAreNotRead) {
  server_.Page("/thanks", "<html><body><p>Ваш сайт успешно добавлен.</p></body></html>");
  const std::string url = server_.Url("/thanks");
  browser_.Navigate(url);
  PumpUntil([&] { return Settled(browser_, url); });
  PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(reader_.Answer());

  reader_.SetScope([](const std::string& uri) { return uri.find("/other") != std::string::npos; });
  FormTo("/add", "/thanks");
  Send("/add");
  EXPECT_FALSE(reader_.Answer());
  EXPECT_EQ(told_, 0);
}

}  // namespace
}  // namespace tarvik::test
