#include "browser/StartPage.h"

#include <algorithm>

#include "text/AnsiCodec.h"

namespace tarvik {

namespace {

std::string Figure(const char* caption, int value) {
  return "<div class=\"figure\"><span class=\"value\">" + std::to_string(value) +
         "</span><span class=\"caption\">" + caption + "</span></div>\n";
}

// "регистрация", "регистрации", "регистраций" after a number.
std::string Registrations(int n) {
  const int tens = n % 100, ones = n % 10;
  if (tens >= 11 && tens <= 14) return std::to_string(n) + " регистраций";
  if (ones == 1) return std::to_string(n) + " регистрация";
  if (ones >= 2 && ones <= 4) return std::to_string(n) + " регистрации";
  return std::to_string(n) + " регистраций";
}

}  // namespace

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
  constexpr int kBar = 20, kGap = 6, kHeight = 80, kLabel = 16;
  const int weeks = CatalogueSummary::kWeeks;
  const int most = std::max(1, *std::max_element(summary.perWeek.begin(), summary.perWeek.end()));
  const int width = weeks * (kBar + kGap);

  std::string spoken = "Регистрации по неделям, от давней к последней: ";
  for (int i = 0; i < weeks; ++i) {
    if (i) spoken += ", ";
    spoken += std::to_string(summary.perWeek[i]);
  }
  std::string svg = "<svg class=\"chart\" role=\"img\" aria-label=\"" + spoken +
                    "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(kHeight + kLabel) + "\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(kHeight + kLabel) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (int i = 0; i < weeks; ++i) {
    const int n = summary.perWeek[i];
    const int h = n == 0 ? 1 : std::max(3, n * kHeight / most);
    const int x = i * (kBar + kGap) + kGap / 2;
    svg += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(kHeight - h) + "\" width=\"" + std::to_string(kBar) + "\" height=\"" +
           std::to_string(h) + "\"><title>" + Registrations(n) + "</title></rect>\n";
    if (n > 0) {
      svg += "<text x=\"" + std::to_string(x + kBar / 2) + "\" y=\"" +
             std::to_string(kHeight + kLabel - 3) + "\" text-anchor=\"middle\">" +
             std::to_string(n) + "</text>\n";
    }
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
  html += Figure("обработано", s.dealtWith);
  html += Figure("отложено в этом запуске", s.declined);
  html += "</section>\n";

  html += "<p class=\"last\">Последняя регистрация: ";
  html += s.lastDay ? "<strong>" + Escape(AnsiCodec::ToUtf8(s.lastDayCell)) + "</strong>"
                    : std::string("ещё не было");
  html += "</p>\n";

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
        "<li>Добавьте сайты на странице «База адресов» или нажмите здесь кнопку "
        "«Следующий сайт».</li>\n</ol>\n";
  }

  html += "<h2>Регистрации за 12 недель</h2>\n" + WeeklyChart(s);
  html += "<p class=\"place\">Файлы программы: <code>" + Escape(facts.dataDir) + "</code></p>\n";
  html += "</body></html>\n";
  return html;
}

}  // namespace tarvik
