#pragma once

#include <optional>
#include <string>

namespace tarvik {

// A date cell read back as a day: the answers write today's date in the user's short date format,
// and older catalogues carry whatever format their machine had. A text that is no clear date is no
// day.
class RegistrationDate {
 public:
  // Which field comes first in a short date with two-digit groups: day.month.year,
  // month/day/year, or year-month-day.
  enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

  // The order of the user's short date format ("%x").
  static Order LocaleOrder();

  // Days since 1970-01-01 of a cell such as "01.12.2026", "12/01/26" or "2026-12-01"; a group of
  // four digits first is always a year, and a dotted date has its day first. Nothing when the
  // text is not a real date.
  static std::optional<long> Parse(const std::string& cell, Order order);

  // Days since 1970-01-01 of today, in local time.
  static long Today();

  // Today in the user's short date format ("%x"), as catalogue bytes: what an answer writes.
  static std::string TodayCell();

  // Days since 1970-01-01 of a calendar date (proleptic Gregorian).
  static long DaysFromCivil(int year, int month, int day);
};

}  // namespace tarvik
