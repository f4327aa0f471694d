/*
 * Fetches one page of the project's site and hands its texts to signal_done, one main-loop
 * callback at a time. Start normalizes the profile address and calls Fetch, which first asks for
 * robots.txt of any origin not read last. Robots checks the path and waits before asking for the
 * page, and Page follows redirects back through Fetch or builds the Result. Every end, found or
 * failed, goes through Finish, and Cancel or a new Start disconnects the pending wait and destroys
 * the client.
 */
#include "check/SiteTextFetch.h"

#include <glibmm/main.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "check/CheckText.h"
#include "check/LinkCheck.h"
#include "check/PageAddress.h"
#include "check/RobotsRules.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

std::string Quoted(const std::string& text) { return "«" + CheckText::Printable(text) + "»"; }

bool IsHtml(const std::string& contentType) {
  // A server that names no type leaves it to the reader, and a browser takes such a page for HTML.
  return contentType.empty() || contentType == "text/html" ||
         contentType == "application/xhtml+xml";
}

}  // namespace

SiteTextFetch::SiteTextFetch(Options options) : options_(std::move(options)) {}

SiteTextFetch::~SiteTextFetch() { Cancel(); }

std::string SiteTextFetch::Start(const std::string& written) {
  // Drops any fetch under way first, so a wait or delivery still pending from an earlier Start is
  // disconnected and its client destroyed.
  Cancel();
  const std::string_view trimmed = TextRules::Trim(written);
  if (trimmed.empty())
    return "В профиле не указан «URL проекта»: впишите адрес сайта и попробуйте снова.";
  std::string address(trimmed);
  if (address.find("://") == std::string::npos) address = "http://" + address;
  const std::optional<std::string> parsed = PageAddress::Parse(address);
  if (!parsed)
    return "«URL проекта» " + Quoted(std::string(trimmed)) +
           " — не адрес сайта: нужен адрес вида http://сайт.ru/.";
  start_ = *parsed;
  // Clearing the remembered origin makes every Start read robots.txt again, even for the site of
  // the previous run.
  robotsOrigin_.clear();
  client_ = std::make_unique<HttpClient>(LinkCheck::UserAgent(), options_.limits, options_.proxy);
  Fetch(start_, 0);
  return std::string();
}

void SiteTextFetch::Cancel() {
  wait_.disconnect();
  client_.reset();
}

void SiteTextFetch::Later(int ms, std::function<void()> work) {
  // Only one delayed step is pending at a time, because connecting replaces the previous wait.
  // Returning false makes the timeout fire once, and a negative delay is clamped to zero.
  wait_.disconnect();
  wait_ = Glib::signal_timeout().connect(
      [work = std::move(work)] {
        work();
        return false;
      },
      static_cast<unsigned>(std::max(ms, 0)));
}

void SiteTextFetch::Fetch(const std::string& address, int hops) {
  const std::string origin = PageAddress::Origin(address);
  // robots.txt is read only when the origin changes, so the start page and each redirect to a new
  // origin are checked, while redirects within one origin go straight to Get.
  if (origin != robotsOrigin_) {
    robotsOrigin_ = origin;
    client_->Get(origin + "/robots.txt", [this, address, hops](const HttpClient::Answer& answer) {
      Robots(address, hops, answer);
    });
    return;
  }
  client_->Get(address, [this, address, hops](const HttpClient::Answer& answer) {
    Page(address, hops, answer);
  });
}

void SiteTextFetch::Robots(const std::string& address, int hops, const HttpClient::Answer& answer) {
  using Outcome = HttpClient::Answer::Outcome;
  if (answer.outcome != Outcome::kAnswered) {
    Fail("Сайт " + Quoted(PageAddress::Origin(address)) + " не ответил: " + answer.error + ".");
    return;
  }
  // As the check reads it: only a robots.txt that is there says anything.
  RobotsRules rules;
  if (answer.status >= 200 && answer.status < 300 && answer.bodyRead)
    rules = RobotsRules::Parse(answer.body);
  if (!rules.Allows(PageAddress::PathAndQuery(address))) {
    Fail("Файл robots.txt сайта запрещает программам читать страницу " + Quoted(address) +
         ": тексты с неё не взяты.");
    return;
  }
  // With spacing 250 and a crawl delay of 2000 ms, the page is asked for after 2000 ms; with no
  // crawl delay, after 250.
  const int delay = std::max(options_.spacingMs, rules.CrawlDelayMs().value_or(0));
  Later(delay, [this, address, hops] {
    client_->Get(address, [this, address, hops](const HttpClient::Answer& answer) {
      Page(address, hops, answer);
    });
  });
}

void SiteTextFetch::Page(const std::string& address, int hops, const HttpClient::Answer& answer) {
  using Outcome = HttpClient::Answer::Outcome;
  if (answer.outcome != Outcome::kAnswered) {
    Fail("Сайт " + Quoted(PageAddress::Origin(address)) + " не ответил: " + answer.error + ".");
    return;
  }
  // A 3xx without a Location falls through to the status check below and fails with its reason.
  if (answer.status >= 300 && answer.status < 400 && !answer.location.empty()) {
    const std::optional<std::string> next = PageAddress::Resolve(address, answer.location);
    if (!next) {
      Fail("Страница " + Quoted(address) +
           " перенаправляет на адрес, который не открыть: " + Quoted(answer.location) + ".");
      return;
    }
    // hops counts redirects already followed: with maxRedirects 5, redirects answered at hops 0 to
    // 4 are followed and one answered at hops 5 fails.
    if (hops + 1 > options_.maxRedirects) {
      Fail("Страница " + Quoted(start_) + " перенаправляет слишком много раз (больше " +
           std::to_string(options_.maxRedirects) + ").");
      return;
    }
    const bool sameOrigin = PageAddress::Origin(*next) == PageAddress::Origin(address);
    // Within one origin the next request waits the spacing. To another origin it goes at once,
    // since Fetch asks that origin's robots.txt first and Robots applies the delay.
    Later(sameOrigin ? options_.spacingMs : 0,
          [this, next = *next, hops] { Fetch(next, hops + 1); });
    return;
  }
  if (answer.status < 200 || answer.status >= 300) {
    Fail("Страница " + Quoted(address) + " не получена: " + CheckText::StatusReason(answer.status) +
         ".");
    return;
  }
  if (!IsHtml(answer.contentType) || !answer.bodyRead) {
    Fail("По адресу " + Quoted(address) + " не страница HTML, а " + Quoted(answer.contentType) +
         ": тексты взять неоткуда.");
    return;
  }
  Result result;
  result.address = address;
  result.texts = SiteTexts::FromPage(answer.body, options_.texts);
  result.found = !result.texts.Empty();
  // Integer division rounds down: a maxBytes of 524288 reads as 512 KB.
  if (answer.cut)
    result.note = "Страница длиннее " + std::to_string(options_.limits.maxBytes / 1024) +
                  " КБ: тексты взяты из её начала.";
  if (!result.found)
    result.message = "На странице " + Quoted(address) +
                     " нет ни заголовка, ни описания, ни ключевых слов, ни адреса e-mail.";
  Finish(std::move(result));
}

void SiteTextFetch::Fail(const std::string& message) {
  Result result;
  result.message = message;
  Finish(std::move(result));
}

void SiteTextFetch::Finish(Result result) {
  // The client is inside its own callback here: it goes once that has returned.
  wait_ = Glib::signal_idle().connect([this, result = std::move(result)] {
    client_.reset();
    done_.emit(result);
    return false;
  });
}

}  // namespace tarvik
