/*
 * Reads a date cell back as a day count and writes today's date as a cell. Parse splits the text
 * into three digit groups with SplitGroups and decides which group is the year, month and day from
 * the first group's width, the separator and the given Order (LocaleOrder's answer for the user's
 * format). It checks the calendar with DaysInMonth and counts days with DaysFromCivil. Today uses
 * the same count, so a parsed cell and today compare as plain numbers.
 */
#include "catalogue/RegistrationDate.h"

#include <glib.h>

#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "text/AnsiCodec.h"

namespace tarvik {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must already be 1 to 12, because kDays is indexed by month - 1; Parse tests that range
  // before it calls this.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

struct Group {
  int value = 0;
  int digits = 0;
};

// Three groups of digits with one separator of ". / -" between them; a trailing "." or " г."
// (as some Russian formats end) is allowed, nothing else.
struct Groups {
  std::array<Group, 3> group;
  char separator = 0;  // the first one
};

// Leading spaces are skipped and trailing ones after the third group are dropped. Each group needs
// one to four digits, so "12345.1.1" or "1..26" gives nothing.
std::optional<Groups> SplitGroups(const std::string& text) {
  Groups result;
  auto& groups = result.group;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (int g = 0; g < 3; ++g) {
    if (g > 0) {
      if (i >= text.size() || (text[i] != '.' && text[i] != '/' && text[i] != '-')) return {};
      if (g == 1) result.separator = text[i];
      ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Capping a group at four digits also keeps value at 9999 or below, far from int overflow.
      if (++groups[g].digits > 4) return {};
      groups[g].value = groups[g].value * 10 + (text[i] - '0');
      ++i;
    }
    if (groups[g].digits == 0) return {};
  }
  std::string rest = text.substr(i);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  if (!rest.empty() && rest != "." && rest != " \xE3." && rest != " \xE3") return {};
  return result;
}

}  // namespace

long RegistrationDate::DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long RegistrationDate::Today() {
  std::unique_ptr<GDateTime, void (*)(GDateTime*)> now(g_date_time_new_now_local(),
                                                       g_date_time_unref);
  int year = 1970, month = 1, day = 1;
  g_date_time_get_ymd(now.get(), &year, &month, &day);
  return DaysFromCivil(year, month, day);
}

std::string RegistrationDate::TodayCell() {
  std::unique_ptr<GDateTime, void (*)(GDateTime*)> now(g_date_time_new_now_local(),
                                                       g_date_time_unref);
  std::unique_ptr<char, void (*)(void*)> text(g_date_time_format(now.get(), "%x"), g_free);
  if (!text) throw std::runtime_error("Today's date cannot be formatted");
  return AnsiCodec::FromUtf8(text.get());
}

RegistrationDate::Order RegistrationDate::LocaleOrder() {
  // 22 November 2033 tells the fields apart in any format.
  std::unique_ptr<GDateTime, void (*)(GDateTime*)> probe(
      g_date_time_new_local(2033, 11, 22, 0, 0, 0), g_date_time_unref);
  std::unique_ptr<gchar, void (*)(gpointer)> text(
      probe ? g_date_time_format(probe.get(), "%x") : nullptr, g_free);
  if (!text) return Order::DayMonthYear;
  const std::string s = text.get();
  // "33" matches both a four-digit and a two-digit year. "11/22/2033" gives month 0, day 3 and
  // year 8, so MonthDayYear; "2033-11-22" gives YearMonthDay.
  const auto day = s.find("22"), month = s.find("11"), year = s.find("33");
  if (day == std::string::npos || month == std::string::npos || year == std::string::npos)
    return Order::DayMonthYear;
  if (year < month && year < day) return Order::YearMonthDay;
  return month < day ? Order::MonthDayYear : Order::DayMonthYear;
}

std::optional<long> RegistrationDate::Parse(const std::string& cell, Order order) {
  const auto groups = SplitGroups(cell);
  if (!groups) return {};
  const auto& g = groups->group;
  // Dotted dates put the day first wherever they are written (Russian ones among them).
  if (groups->separator == '.' && order == Order::MonthDayYear) order = Order::DayMonthYear;
  Group year, month, day;
  // A four-digit first group wins over any order: "2026-12-01" is year, month, day even under
  // DayMonthYear, while "12/01/26" under MonthDayYear is 1 December 2026.
  if (g[0].digits == 4 || order == Order::YearMonthDay) {
    year = g[0];
    month = g[1];
    day = g[2];
  } else if (order == Order::MonthDayYear) {
    month = g[0];
    day = g[1];
    year = g[2];
  } else {
    day = g[0];
    month = g[1];
    year = g[2];
  }
  if (month.digits > 2 || day.digits > 2 || (year.digits != 2 && year.digits != 4)) return {};
  const int y = year.digits == 2 ? 2000 + year.value : year.value;
  // Two-digit years fall in 2000 to 2099, and a four-digit year below 1900 such as "0026" is
  // refused. The month range is tested before DaysInMonth is reached.
  if (y < 1900 || month.value < 1 || month.value > 12 || day.value < 1 ||
      day.value > DaysInMonth(y, month.value))
    return {};
  return DaysFromCivil(y, month.value, day.value);
}

}  // namespace tarvik
