#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/AnswerLog.h"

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
  long today = 0;  // the last week's last day

  // From the answer log, when there is one: each record's latest answer, counted apart, since a
  // date cell cannot tell "Да" from "Не буду".
  bool answersKept = false;
  int registered = 0;
  int refused = 0;
  int postponed = 0;

  static CatalogueSummary Of(const Catalogue& catalogue, long today, RegistrationDate::Order order);

  // Takes the log's answers: the three counts, and the weekly figures become registrations
  // ("Да") alone.
  void CountAnswers(const std::vector<AnswerLog::Entry>& entries);
};

}  // namespace tarvik
