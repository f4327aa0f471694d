/*
 * Turns a failed page load into words for the user, both as an HTML page built from a resource
 * template and as a status-bar line. ReasonText chooses the wording from the reason, the host cut
 * out of the address and, for HTTP errors, the status code in `detail`; Html escapes these values
 * and fills them into the template together with the stylesheet.
 */
#include "browser/LoadErrorPage.h"

#include <glib.h>

#include <cstdlib>
#include <map>

#include "browser/ProgramResources.h"

namespace tarvik {
namespace {

std::string Escaped(const std::string& text) {
  // Escapes markup characters so an address or a system message cannot add tags or break an
  // attribute.
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = escaped;
  g_free(escaped);
  return out;
}

// The template with each {{name}} replaced in one pass, so that no value is read as a name.
std::string Filled(const std::string& page, const std::map<std::string, std::string>& values) {
  std::string out;
  std::size_t at = 0;
  // Scanning resumes in the template after the closing braces, never in an inserted value, so a
  // value holding "{{x}}" stays literal.
  for (std::size_t open = page.find("{{"); open != std::string::npos; open = page.find("{{", at)) {
    const std::size_t close = page.find("}}", open);
    // An unclosed "{{" and everything after it are copied as they stand.
    if (close == std::string::npos) break;
    out.append(page, at, open - at);
    const auto value = values.find(page.substr(open + 2, close - open - 2));
    // A name with no value leaves nothing in its place.
    if (value != values.end()) out += value->second;
    at = close + 2;
  }
  out.append(page, at, std::string::npos);
  return out;
}

// The text between "://" and the first '/', '?' or '#'; a port or user part stays in it, and an
// address without "://" is returned whole.
std::string HostOf(const std::string& address) {
  const std::size_t start = address.find("://");
  if (start == std::string::npos) return address;
  const std::size_t from = start + 3;
  const std::size_t end = address.find_first_of("/?#", from);
  return address.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string HttpReason(const std::string& detail) {
  // A detail that does not start with a number gives 0 and so the general wording.
  const int status = std::atoi(detail.c_str());
  const std::string code = " (код ответа " + detail + ")";
  if (status == 404 || status == 410) return "На сайте нет такой страницы" + code;
  if (status == 401 || status == 403) return "Сайт не даёт открыть эту страницу" + code;
  if (status == 429) return "Сайт просит обращаться к нему реже: повторите чуть позже" + code;
  // Every code from 500 up counts as a server error.
  if (status >= 500) return "На сервере сайта произошла ошибка: повторите позже" + code;
  return "Сайт ответил ошибкой и пустой страницей" + code;
}

}  // namespace

std::string LoadErrorPage::ReasonText(const std::string& address, Reason reason,
                                      const std::string& detail) {
  const std::string host = "«" + HostOf(address) + "»";
  switch (reason) {
    case Reason::kHostNotFound:
      return "Сервер " + host +
             " не найден: проверьте, нет ли ошибки в адресе и есть ли связь с интернетом";
    case Reason::kRefused:
      return "Сервер " + host + " отказал в соединении: сайт сейчас не работает";
    case Reason::kTimedOut:
      return "Сервер " + host + " не ответил вовремя";
    case Reason::kNoNetwork:
      return "Нет связи с сервером " + host + ": проверьте подключение к интернету";
    case Reason::kConnectionLost:
      return "Сервер " + host + " оборвал соединение, не передав страницу";
    case Reason::kCertificate:
      return "Сертификат сайта " + host +
             " не прошёл проверку: защищённое соединение не установлено";
    case Reason::kHttpStatus:
      return HttpReason(detail);
    case Reason::kOther:
      break;
  }
  // The other reasons, and an unrecognised one, get the general sentence, quoting the system's
  // message when there is one.
  return detail.empty() ? std::string("Страница не загрузилась")
                        : "Страница не загрузилась (система сообщила: «" + detail + "»)";
}

std::string LoadErrorPage::Html(const std::string& address, Reason reason,
                                const std::string& detail) {
  // The page stands at the failed address, whose origin may not load the program's own pages:
  // the style comes with it.
  return Filled(ProgramResources::Read("pages/load-error.html").value_or(""),
                {{"style", ProgramResources::Read("pages/pages.css").value_or("")},
                 {"reason", Escaped(ReasonText(address, reason, detail))},
                 {"href", Escaped(address)},
                 {"address", Escaped(address)}});
}

std::string LoadErrorPage::StatusText(const std::string& address, Reason reason,
                                      const std::string& detail) {
  // The same reason as the page gives, after a lead-in sentence.
  return "Страница не открылась. " + ReasonText(address, reason, detail);
}

}  // namespace tarvik
