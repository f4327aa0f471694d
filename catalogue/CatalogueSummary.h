#pragma once

#include <array>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/RegistrationDate.h"

namespace tarvik {

// The figures of the start page, counted over the record rows' date cells.
struct CatalogueSummary {
  static constexpr int kWeeks = 12;

  int records = 0;
  int pending = 0;
  int dealtWith = 0;
  int declined = 0;  // answered "Нет" in this run
  // The latest date among the date cells that parse, and its cell as stored (Windows-1251).
  std::optional<long> lastDay;
  std::string lastDayCell;
  // Registrations per week, oldest first; the last week is the seven days ending `today`.
  // Dates after today are left out, like those that do not parse.
  std::array<int, kWeeks> perWeek{};

  static CatalogueSummary Of(const Catalogue& catalogue, long today, RegistrationDate::Order order);
};

}  // namespace tarvik
