/*
 * Counts the start page's figures. Of walks the record rows' date cells once, sorting each into
 * pending, declined or dealt with, and puts the parsed dates of dealt-with rows into twelve weekly
 * buckets. CountAnswers then, when an answer log exists, resets the three answer counts and the
 * buckets and refills them from each record's latest logged answer. It takes `today` from the
 * summary that Of filled.
 */
#include "catalogue/CatalogueSummary.h"

#include <cstdio>
#include <map>

#include "catalogue/Records.h"

namespace tarvik {

CatalogueSummary CatalogueSummary::Of(const Catalogue& catalogue, long today,
                                      RegistrationDate::Order order) {
  CatalogueSummary s;
  s.today = today;
  s.records = Records(catalogue).Count();
  const auto& dates = catalogue.ColumnCells(Catalogue::kDate);
  // Row 0 holds the headers, so the records are rows 1 to `records`.
  for (int row = 1; row <= s.records; ++row) {
    const std::string& cell = dates[row];
    const RecordState state = Records::StateOf(cell);
    if (state == RecordState::kPending) {
      ++s.pending;
      continue;
    }
    if (state == RecordState::kDeclined) {
      ++s.declined;
      continue;
    }
    ++s.dealtWith;
    const auto day = RegistrationDate::Parse(cell, order);
    if (!day) continue;
    if (!s.lastDay || *day > *s.lastDay) {
      s.lastDay = day;
      s.lastDayCell = cell;
    }
    const long age = today - *day;
    // age / 7 picks the week back from today, and kWeeks - 1 - that index puts the oldest first.
    // Age 0 to 6 lands in bucket 11; age 83 gives 83 / 7 = 11 and lands in bucket 0; age 84 and
    // above is dropped.
    if (age >= 0 && age < 7L * kWeeks) ++s.perWeek[kWeeks - 1 - age / 7];
  }
  return s;
}

void CatalogueSummary::CountAnswers(const std::vector<AnswerLog::Entry>& entries) {
  answersKept = true;
  registered = refused = postponed = 0;
  perWeek.fill(0);
  // A record answered "Нет" and later "Да" counts once, as what it came to.
  std::map<RecordId, const AnswerLog::Entry*> latest;
  // Later entries overwrite earlier ones, so the map keeps the last entry per record in the
  // vector's order.
  for (const auto& entry : entries) latest[entry.Record()] = &entry;
  for (const auto& [id, entry] : latest) {
    (void)id;
    switch (entry->kind) {
      case AnswerLog::Kind::kRegistered:
        ++registered;
        break;
      case AnswerLog::Kind::kRefused:
        ++refused;
        break;
      case AnswerLog::Kind::kPostponed:
        ++postponed;
        break;
    }
    if (entry->kind != AnswerLog::Kind::kRegistered) continue;
    int year = 0, month = 0, day = 0;
    // The scan reads only a leading "YYYY-MM-DD". An entry without one still counts as registered
    // but is in no week.
    if (std::sscanf(entry->when.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3) continue;
    const long age = today - RegistrationDate::DaysFromCivil(year, month, day);
    if (age >= 0 && age < 7L * kWeeks) ++perWeek[kWeeks - 1 - age / 7];
  }
}

}  // namespace tarvik
