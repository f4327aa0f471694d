// Which pages filling by itself may reach, and what is said before the password goes in: the
// walk's site is read from the address box as the user or the catalogue wrote it, the pages'
// addresses come from WebKit, so both must reduce to the same origin.
#include "formfill/FillScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvik::FillScope;

TEST(FillScope, TheSiteIsTheHostWithoutWwwInItsAsciiForm) {
  const struct {
    const char* uri;
    const char* site;
  } cases[] = {
      {"http://www.site.ru/add.php", "site.ru"},
      {"HTTPS://WWW.Site.RU/", "site.ru"},
      {"http://site.ru./", "site.ru"},
      {"http://user:secret@forum.site.ru:8080/x?y#z", "forum.site.ru"},
      {"http://пример.рф/", "xn--e1afmkfd.xn--p1ai"},
      {"http://www.ПРИМЕР.РФ/", "xn--e1afmkfd.xn--p1ai"},
      {"http://%73ite.ru/", "site.ru"},
      {"http://wwwsite.ru/", "wwwsite.ru"},
      // As the browser reads a catalogue's cell: blanks around it and line breaks inside dropped.
      {" http://site.ru/add\n", "site.ru"},
      {"http://si\nte.ru/", "site.ru"},
      // The host is after the last "@", where the browser goes.
      {"http://site.ru@other.example/", "other.example"},
      {"http://other.example\\@site.ru/", "other.example"},
      {"http://WWW.Site.RU../", "site.ru"},
      {"ftp://site.ru/", ""},
      {"javascript:alert(1)", ""},
      {"tarvik:start", ""},
      {"site.ru", ""},
      {"http:///add.php", ""},
      {"http://site.ru:8o/", ""},
      {"http://site.ru:99999/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FillScope::SiteOf(c.uri), c.site);
  }
}

TEST(FillScope, TheOriginIsSchemeHostAndAPortOtherThanTheDefault) {
  const struct {
    const char* uri;
    const char* origin;
  } cases[] = {
      {"http://www.Site.RU/add.php?x#y", "http://www.site.ru"},
      {"https://site.ru:443/", "https://site.ru"},
      {"http://site.ru:0080/", "http://site.ru"},
      {"http://site.ru:8080/", "http://site.ru:8080"},
      {"https://site.ru:080/", "https://site.ru:80"},
      {"http://user:secret@site.ru./", "http://site.ru"},
      {"http://[::1]:9090/", "http://[::1]:9090"},
      {"http://[0:0::1]:9090/", "http://[::1]:9090"},
      {"http://127.1:8080/", "http://127.0.0.1:8080"},
      {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai"},
      {"ftp://site.ru/", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FillScope::OriginOf(c.uri), c.origin);
  }
}

TEST(FillScope, OnTheWalksOwnOriginOnly) {
  const struct {
    const char* walked;  // the address the walk opened
    const char* page;    // as WebKit reports it
    bool on;
  } cases[] = {
      {"http://site.ru/add.php", "http://site.ru/thanks.php", true},
      {"http://site.ru:8080/a", "http://site.ru:8080/b", true},
      {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai/add", true},
      {"http://site.ru./", "http://site.ru/", true},
      {"http://127.1:8080/a", "http://127.0.0.1:8080/b", true},
      {"http:\\\\site.ru\\add.php", "http://site.ru/thanks.php", true},
      {"http://site.ru\\@evil.test/", "http://evil.test/", false},
      // What the site's own server does with the first request.
      {"http://site.ru/", "https://www.site.ru/", true},
      {"http://www.site.ru/", "http://site.ru/", true},
      {"http://site.ru/", "https://site.ru:443/", true},
      // Another port, scheme or host is another origin.
      {"http://site.ru:8080/", "http://site.ru:9090/", false},
      {"http://site.ru/", "http://site.ru:8080/", false},
      {"http://site.ru:8080/", "https://site.ru/", false},
      {"http://[::1]:8080/", "http://[::1]:9090/", false},
      {"https://site.ru/", "http://site.ru/", false},
      {"http://www.site.ru/", "http://forum.site.ru/register", false},
      {"http://forum.site.ru/", "http://site.ru/", false},
      {"http://site.ru/", "http://evilsite.ru/", false},
      {"http://site.ru/", "http://site.ru.other.example/", false},
      {"http://site.ru/", "ftp://site.ru/", false},
      {"http://site.ru/", "about:blank", false},
      {"site.ru", "http://site.ru/", false},
      {"", "http://site.ru/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.walked) + " then " + c.page);
    EXPECT_EQ(FillScope::OwnOrigin(c.walked, c.page), c.on);
  }
}

TEST(FillScope, ThePasswordWarningSaysWhereItGoes) {
  const std::string plain = "Внимание: страница без https, пароль уйдёт по сети незашифрованным";
  const struct {
    const char* page;
    const char* action;
    std::string warning;
  } cases[] = {
      {"https://site.ru/join", "https://site.ru/join.php", ""},
      {"https://site.ru/join", "", ""},
      {"https://site.ru/join", "javascript:void(0)", ""},
      {"https://www.site.ru/join", "https://www.site.ru:443/x", ""},
      {"http://site.ru/join", "http://site.ru/join.php", plain},
      {"http://site.ru/join", "", plain},
      {"https://site.ru/join", "https://collect.example/form",
       "Внимание: форма отправит пароль на другой сайт, https://collect.example"},
      {"https://site.ru/join", "http://site.ru/join.php",
       "Внимание: форма отправит пароль на другой сайт, http://site.ru"},
      {"https://site.ru/join", "https://site.ru:8443/join.php",
       "Внимание: форма отправит пароль на другой сайт, https://site.ru:8443"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:9090/add",
       plain + "; форма отправит пароль на другой сайт, http://127.0.0.1:9090"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " -> " + c.action);
    EXPECT_EQ(FillScope::PasswordWarning(c.page, c.action), c.warning);
  }
}

TEST(FillScope, OnlyWebPagesWithAHost) {
  const struct {
    const char* uri;
    bool web;
  } cases[] = {
      {"http://site.ru/", true},
      {"HTTPS://site.ru", true},
      {"http://127.0.0.1:8080/form", true},
      {"about:blank", false},
      {"tarvik:start", false},
      {"data:text/html,<form></form>", false},
      {"file:///home/user/form.html", false},
      {"http:///form", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FillScope::IsWebPage(c.uri), c.web);
  }
}

}  // namespace
