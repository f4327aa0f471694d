/*
 * Builds the start page as one HTML string from Facts, rebuilt on every call: a row of figures,
 * the link count and notes, the last registration day, first steps while the catalogue is empty,
 * and an inline SVG bar chart of weekly registrations. Text from the user or the catalogue passes
 * through Escape. WeeklyChart labels its bars with Registrations and its weeks with DayAndMonth.
 */
#include "browser/StartPage.h"

#include <algorithm>
#include <cstdio>

#include "text/AnsiCodec.h"

namespace tarvik {

namespace {

// The caption goes in unescaped, so only literal captions are passed here.
std::string Figure(const char* caption, int value) {
  return "<div class=\"figure\"><span class=\"value\">" + std::to_string(value) +
         "</span><span class=\"caption\">" + caption + "</span></div>\n";
}

// "регистрация", "регистрации", "регистраций" after a number.
std::string Registrations(int n) {
  // Endings 11–14 take the plural whatever the last digit: 112 gives "регистраций", 21
  // "регистрация", 23 "регистрации".
  const int tens = n % 100, ones = n % 10;
  if (tens >= 11 && tens <= 14) return std::to_string(n) + " регистраций";
  if (ones == 1) return std::to_string(n) + " регистрация";
  if (ones >= 2 && ones <= 4) return std::to_string(n) + " регистрации";
  return std::to_string(n) + " регистраций";
}

// "дд.мм" of a day counted from 1970-01-01.
std::string DayAndMonth(long days) {
  // Howard Hinnant's civil-from-days.
  days += 719468;
  // The day count is shifted so that eras start on 1 March; for negative counts the subtraction
  // makes the division round down.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  // Months are counted from March, so mp 10 and 11 are January and February.
  const long month = mp < 10 ? mp + 3 : mp - 9;
  // Large enough for two long values and the dot, so snprintf never truncates.
  char text[48];
  std::snprintf(text, sizeof text, "%02ld.%02ld", day, month);
  return text;
}

}  // namespace

// Works byte by byte; UTF-8 multibyte sequences never contain these ASCII bytes, so they pass
// through unchanged. Both quote kinds are escaped, so the result fits an attribute in either
// quote.
std::string StartPage::Escape(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string StartPage::WeeklyChart(const CatalogueSummary& summary) {
  constexpr int kBar = 20, kGap = 14, kHeight = 80, kLabel = 16, kWeekLabel = 14;
  const int weeks = CatalogueSummary::kWeeks;
  // At least 1, so an all-zero list never divides by zero when scaling the bars.
  const int most = std::max(1, *std::max_element(summary.perWeek.begin(), summary.perWeek.end()));
  const int width = weeks * (kBar + kGap);

  // Week i starts this many days before today's week ends.
  const auto weekStart = [&](int i) { return summary.today - 7L * (weeks - 1 - i) - 6; };
  // Made only of digits and literal text, so the aria-label needs no escaping.
  std::string spoken = "Регистрации по неделям, от давней к последней: ";
  for (int i = 0; i < weeks; ++i) {
    if (i) spoken += ", ";
    spoken += std::to_string(summary.perWeek[i]);
  }
  std::string svg =
      "<svg class=\"chart\" role=\"img\" aria-label=\"" + spoken + "\" viewBox=\"0 0 " +
      std::to_string(width) + " " + std::to_string(kHeight + kLabel + kWeekLabel) + "\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(kHeight + kLabel + kWeekLabel) +
      "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  // The last week, i = weeks - 1, starts at today - 6 and so ends today; each earlier week starts
  // 7 days before the next.
  svg += "<desc>Недели начинаются " + DayAndMonth(weekStart(0)) + ", …, " +
         DayAndMonth(weekStart(weeks - 1)) + "</desc>\n";
  for (int i = 0; i < weeks; ++i) {
    const int n = summary.perWeek[i];
    // Empty weeks get a 1-pixel stub and other weeks at least 3 pixels. With most 40, n 10 gives
    // 10 * 80 / 40 = 20 and n 1 gives 2, raised to 3.
    const int h = n == 0 ? 1 : std::max(3, n * kHeight / most);
    // Each bar sits centred in a slot of kBar + kGap, so the slots exactly fill the width.
    const int x = i * (kBar + kGap) + kGap / 2;
    svg += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(kHeight - h) + "\" width=\"" + std::to_string(kBar) + "\" height=\"" +
           std::to_string(h) + "\"><title>" + Registrations(n) + "</title></rect>\n";
    // Only weeks with registrations get a count under the bar; every week gets its start date.
    if (n > 0) {
      svg += "<text x=\"" + std::to_string(x + kBar / 2) + "\" y=\"" +
             std::to_string(kHeight + kLabel - 3) + "\" text-anchor=\"middle\">" +
             std::to_string(n) + "</text>\n";
    }
    svg += "<text class=\"week\" x=\"" + std::to_string(x + kBar / 2) + "\" y=\"" +
           std::to_string(kHeight + kLabel + kWeekLabel - 3) +
           "\" text-anchor=\"middle\" font-size=\"9\">" + DayAndMonth(weekStart(i)) + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string StartPage::Html(const Facts& facts) {
  const CatalogueSummary& s = facts.summary;
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">\n"
      "<title>Tarvik</title>\n<link rel=\"stylesheet\" href=\"tarvik:pages.css\">\n"
      "</head><body class=\"start\">\n<h1>Tarvik</h1>\n";

  html += "<section class=\"figures\" aria-label=\"Каталог\">\n";
  html += Figure("всего записей", s.records);
  html += Figure("ждут регистрации", s.pending);
  // With answers kept, the dealt-with records are split into the three answers; otherwise one
  // total is shown.
  if (s.answersKept) {
    html += Figure("зарегистрировано", s.registered);
    html += Figure("отказов («Не буду»)", s.refused);
    html += Figure("отложено («Нет»)", s.postponed);
  } else {
    html += Figure("обработано", s.dealtWith);
  }
  html += Figure("отложено в этом запуске", s.declined);
  html += "</section>\n";

  // The link line appears only once a check has looked at some records.
  if (facts.linksChecked > 0)
    html += "<p class=\"links\">ссылку поставили: " + std::to_string(facts.linksPlaced) + " из " +
            std::to_string(facts.linksChecked) + "</p>\n";
  for (const auto& note : facts.notes) html += "<p class=\"note\">" + Escape(note) + "</p>\n";

  html += "<p class=\"last\">Последняя регистрация: ";
  // A zero lastDay means nothing is registered yet. The cell is in the catalogue's ANSI encoding
  // and is converted to UTF-8 before escaping.
  html += s.lastDay ? "<strong>" + Escape(AnsiCodec::ToUtf8(s.lastDayCell)) + "</strong>"
                    : std::string("ещё не было");
  html += "</p>\n";

  // First steps appear only while the catalogue is empty; the first step depends on whether the
  // project folder exists.
  if (s.records == 0) {
    html += "<h2>С чего начать</h2>\n<ol class=\"steps\">\n";
    if (facts.projectExists) {
      html += "<li>Папка <code>project</code> для профиля уже есть.</li>\n";
    } else {
      html +=
          "<li>Создайте в папке данных папку <code>project</code>: в ней хранится "
          "профиль.</li>\n";
    }
    html +=
        "<li>Заполните профиль на странице «Проект» и нажмите «Сохранить».</li>\n"
        "<li>На странице «База адресов» впишите адрес сайта в поле «Адрес» справа и нажмите "
        "«Добавить», или вставьте сразу много адресов кнопкой «Список…».</li>\n"
        "<li>Здесь, на странице «Браузер», нажмите кнопку со стрелкой вправо над страницей "
        "(подсказка «Следующий сайт»): она открывает сайты базы по очереди.</li>\n</ol>\n";
  }

  html += "<h2>Регистрации за 12 недель</h2>\n" + WeeklyChart(s);
  html += "<p class=\"place\">Файлы программы: <code>" + Escape(facts.dataDir) + "</code></p>\n";
  html += "</body></html>\n";
  return html;
}

}  // namespace tarvik
