#include "catalogue/CatalogueSummary.h"

#include "catalogue/Records.h"

namespace tarvik {

CatalogueSummary CatalogueSummary::Of(const Catalogue& catalogue, long today,
                                      RegistrationDate::Order order) {
  CatalogueSummary s;
  s.records = Records(catalogue).Count();
  const auto& dates = catalogue.ColumnCells(Catalogue::kDate);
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
    if (age >= 0 && age < 7L * kWeeks) ++s.perWeek[kWeeks - 1 - age / 7];
  }
  return s;
}

}  // namespace tarvik
