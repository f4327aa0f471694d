// What a catalogue's form page asks for, read in a real web view from pages served on 127.0.0.1:
// only what a person can see counts, whatever the page does to its own scripts.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "browser/TCppWebBrowser.h"
#include "browser/TraitReading.h"
#include "catalogue/CatalogueTraits.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

using T = CatalogueTraits;

// Every page has url and title boxes and a submit button. `inside` goes in the form before the
// button, and `around` goes after the form but still inside #main. The footer outside #main
// carries a price on every page, and the plain-form case expects no traits, so that price must not
// read as kPaid.
std::string Form(const std::string& inside, const std::string& around = "") {
  return "<html><head><meta charset='utf-8'></head><body><div id='main'><form method='post'>"
         "<p><label>Адрес сайта <input name='url'></label></p>"
         "<p><label>Название <input name='title'></label></p>" +
         inside + "<p><button>Добавить</button></p></form>" + around + "</div>" +
         "<footer>Реклама на нашем сайте: стоимость от 1000 руб. в месяц</footer></body></html>";
}

// One browser, server and TraitReading serve all the cases in turn. The browser is placed in a
// window that is shown and waited for before any page loads.
TEST(TraitReading, WhatTheFormAsksForIsReadFromWhatAPersonSees) {
  HttpServer server;
  Gtk::Window window;
  TCppWebBrowser browser{TCppWebBrowser::WebsiteData::Ephemeral};
  window.set_default_size(800, 700);
  window.add(browser);
  ShowAndWait(window);
  TraitReading reading(browser);

  // Expects kCaptcha when shown, nothing inside display:none, and kCaptcha again in the last case,
  // whose page overrides the style, layout, regex and query functions.
  const std::string captchaImage =
      "<p><img src='/kcaptcha/?sid=7' width='120' height='40' alt=''> "
      "<label>Введите код с картинки <input name='keystring'></label></p>";
  // `traits` is a bit mask of CatalogueTraits flags. It is compared through T::Words on both
  // sides.
  const struct Case {
    const char* name;
    std::string page;
    unsigned traits;
  } cases[] = {
      {"a plain form", Form("<p><label>Описание <textarea name='d'></textarea></label></p>"), 0},
      {"a captcha picture and its box", Form(captchaImage), T::kCaptcha},
      {"a captcha hidden away is a trap, not a demand",
       Form("<div style='display:none'>" + captchaImage +
            "</div>"
            "<p style='position:absolute;left:-5000px'><input name='captcha'></p>"),
       0},
      {"a reCAPTCHA box",
       Form("<div class='g-recaptcha' data-sitekey='k' style='width:300px;height:78px'></div>"),
       T::kCaptcha},
      {"a return-link box marked with a star in its table cell",
       Form("<table><tr><td>Обратная ссылка *</td><td><input name='back'></td></tr></table>"),
       T::kReturnLink},
      {"a reciprocal link box with the required attribute",
       Form("<p><label for='r'>Reciprocal link URL</label> <input id='r' name='r' required></p>"),
       T::kReturnLink},
      {"a return-link box that is optional",
       Form("<p><label>Страница с обратной ссылкой (необязательно) <input name='b'></label></p>"
            "<p><label>E-mail * <input name='mail' required></label></p>"),
       0},
      {"a sentence of the form's that the link is required",
       Form("", "<p>Наличие обратной ссылки на наш каталог обязательно.</p>"), T::kReturnLink},
      {"a password box", Form("<p><label>Пароль <input type='password' name='p'></label></p>"),
       T::kAccount},
      {"a password box faded out",
       Form("<p style='opacity:0'><input type='password' name='p'></p>"), 0},
      {"a price beside the form", Form("<p>Стоимость размещения — 500 руб.</p>"), T::kPaid},
      {"a fee in English", Form("", "<p>Listing fee: $15 per year</p>"), T::kPaid},
      {"free listing and a donation",
       Form("<p>Добавление бесплатно! Поддержать проект: 100 "
            "₽</p>"),
       0},
      {"a page that breaks its own world's functions",
       "<script>window.getComputedStyle = () => { throw 1 }; Element.prototype."
       "getBoundingClientRect = () => ({width: 0, height: 0}); RegExp.prototype.test = () => "
       "false; document.querySelectorAll = () => [];</script>" +
           Form(captchaImage + "<p>Пароль <input type='password'></p>"),
       T::kCaptcha | T::kAccount},
  };
  int page = 0;
  for (const Case& c : cases) {
    // Each case gets its own path (/form1, /form2, ...), so Settled waits for the new page rather
    // than matching the one before it.
    const std::string target = "/form" + std::to_string(++page);
    server.Page(target, c.page);
    browser.Navigate(server.Url(target));
    ASSERT_TRUE(PumpUntil([&] { return Settled(browser, server.Url(target)); })) << c.name;
    // -1 means no answer yet, since every mask read is cast to a non-negative int. The result
    // arrives through the callback while PumpUntil runs the loop, and the shared_ptr keeps the
    // slot alive for the callback.
    auto found = std::make_shared<int>(-1);
    reading.Read([found](unsigned traits) { *found = static_cast<int>(traits); });
    ASSERT_TRUE(PumpUntil([&] { return *found >= 0; })) << c.name;
    EXPECT_EQ(T::Words(static_cast<unsigned>(*found)), T::Words(c.traits)) << c.name;
  }
}

}  // namespace
}  // namespace tarvik::test
