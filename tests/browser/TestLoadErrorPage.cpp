// The page and the status text for an address that did not load: the program's own Russian words,
// the address shown and linked for "Повторить", nothing of the address taken for markup.
#include <gtest/gtest.h>

#include <string>

#include "browser/LoadErrorPage.h"

namespace tarvik {
namespace {

using Reason = LoadErrorPage::Reason;

// The reason text names the server by host and port, here "katalog.example.invalid:8080", with
// path and query dropped; HTTP status reasons instead quote the code from detail, with 404, 503
// and any other code worded differently.
TEST(LoadErrorPage, SaysWhyInRussianWithTheServersName) {
  const std::string address = "http://katalog.example.invalid:8080/add?x=1";
  const struct {
    Reason reason;
    std::string detail;
    std::string expected;
  } cases[] = {
      {Reason::kHostNotFound, "",
       "Сервер «katalog.example.invalid:8080» не найден: проверьте, нет ли ошибки в адресе и есть "
       "ли связь с интернетом"},
      {Reason::kRefused, "",
       "Сервер «katalog.example.invalid:8080» отказал в соединении: сайт сейчас не работает"},
      {Reason::kTimedOut, "", "Сервер «katalog.example.invalid:8080» не ответил вовремя"},
      {Reason::kHttpStatus, "404", "На сайте нет такой страницы (код ответа 404)"},
      {Reason::kHttpStatus, "503",
       "На сервере сайта произошла ошибка: повторите позже (код ответа 503)"},
      {Reason::kHttpStatus, "418", "Сайт ответил ошибкой и пустой страницей (код ответа 418)"},
      {Reason::kOther, "Message Corrupt",
       "Страница не загрузилась (система сообщила: «Message Corrupt»)"},
      {Reason::kOther, "", "Страница не загрузилась"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(LoadErrorPage::ReasonText(address, c.reason, c.detail), c.expected);
    // The status text is the reason text after one fixed opening sentence, whatever the reason.
    EXPECT_EQ(LoadErrorPage::StatusText(address, c.reason, c.detail),
              "Страница не открылась. " + c.expected);
  }
}

TEST(LoadErrorPage, ThePageShowsAndLinksTheAddressAsText) {
  // Markup and the template's own placeholders in an address stay text.
  const std::string address = "http://127.0.0.1:9/a?q=<b>&r=\"{{reason}}\"";
  const std::string html = LoadErrorPage::Html(address, Reason::kRefused, "");
  EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(html.find("<title>Страница не открылась</title>"), std::string::npos);
  // <, >, & and " become entities while the braces stay, and the same escaped text serves both the
  // shown code and the retry link.
  const std::string shown = "http://127.0.0.1:9/a?q=&lt;b&gt;&amp;r=&quot;{{reason}}&quot;";
  EXPECT_NE(html.find("<code>" + shown + "</code>"), std::string::npos) << html;
  EXPECT_NE(html.find("<a id=\"retry\" href=\"" + shown + "\">Повторить</a>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("отказал в соединении"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // The style placeholder is replaced by the style sheet itself, whose --accent variable shows it
  // arrived.
  EXPECT_EQ(html.find("{{style}}"), std::string::npos);
  EXPECT_NE(html.find("--accent"), std::string::npos) << "the style sheet comes with the page";
}

}  // namespace
}  // namespace tarvik
