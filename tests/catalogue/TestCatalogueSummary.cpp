// The start page's figures from the date cells: which cells are dates, and how they are counted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueSummary.h"
#include "catalogue/RegistrationDate.h"

namespace tarvik {
namespace {

using Order = RegistrationDate::Order;

struct DateCase {
  const char* name;
  std::string cell;
  Order order;
  std::optional<long> day;  // days since 1970-01-01
};

const long k2026Dec1 = RegistrationDate::DaysFromCivil(2026, 12, 1);

class DateParse : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateParse, ReadsTheCellOrLeavesItOut) {
  const DateCase& c = GetParam();
  EXPECT_EQ(RegistrationDate::Parse(c.cell, c.order), c.day);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, DateParse,
    ::testing::Values(
        DateCase{"Russian", "01.12.2026", Order::DayMonthYear, k2026Dec1},
        DateCase{"RussianShortYear", "01.12.26", Order::DayMonthYear, k2026Dec1},
        DateCase{"RussianWithYearMark", "01.12.2026 \xE3.", Order::DayMonthYear, k2026Dec1},
        DateCase{"American", "12/01/26", Order::MonthDayYear, k2026Dec1},
        DateCase{"British", "01/12/2026", Order::DayMonthYear, k2026Dec1},
        DateCase{"DottedInAnAmericanLocale", "01.12.2026", Order::MonthDayYear, k2026Dec1},
        DateCase{"IsoInAnyLocale", "2026-12-01", Order::DayMonthYear, k2026Dec1},
        DateCase{"LeapDay", "29.02.2024", Order::DayMonthYear,
                 RegistrationDate::DaysFromCivil(2024, 2, 29)},
        DateCase{"NoLeapDay", "29.02.2025", Order::DayMonthYear, std::nullopt},
        DateCase{"MonthThirteen", "01.13.2026", Order::DayMonthYear, std::nullopt},
        DateCase{"DayZero", "00.12.2026", Order::DayMonthYear, std::nullopt},
        DateCase{"Words", "вчера", Order::DayMonthYear, std::nullopt},
        DateCase{"TrailingText", "01.12.2026 ok", Order::DayMonthYear, std::nullopt},
        DateCase{"TwoGroups", "01.12", Order::DayMonthYear, std::nullopt},
        DateCase{"ThreeDigitYear", "01.12.202", Order::DayMonthYear, std::nullopt},
        DateCase{"Empty", "", Order::DayMonthYear, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegistrationDate, CountsDaysFromTheEpoch) {
  EXPECT_EQ(RegistrationDate::DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(RegistrationDate::DaysFromCivil(2000, 3, 1), 11017);
}

// A catalogue whose record rows carry these date cells.
Catalogue WithDates(const std::vector<std::string>& dates) {
  Catalogue catalogue;
  catalogue.SetRowCount(static_cast<int>(dates.size()) + 2);
  for (std::size_t i = 0; i < dates.size(); ++i)
    catalogue.SetCell(Catalogue::kDate, static_cast<int>(i) + 1, dates[i]);
  return catalogue;
}

TEST(CatalogueSummary, CountsTheMarkersOfRecordRowsOnly) {
  Catalogue catalogue = WithDates({" ", "  ", "01.12.2026", "", "вчера", " "});
  // The trailing row after a load holds the pending marker: it is no record.
  catalogue.SetCell(Catalogue::kDate, catalogue.RowCount() - 1, " ");
  const auto s = CatalogueSummary::Of(catalogue, k2026Dec1, Order::DayMonthYear);
  EXPECT_EQ(s.records, 6);
  EXPECT_EQ(s.pending, 2);
  EXPECT_EQ(s.declined, 1);
  EXPECT_EQ(s.dealtWith, 3);  // a date, the empty text and a text that is no date
  EXPECT_EQ(s.lastDay, k2026Dec1);
  EXPECT_EQ(s.lastDayCell, "01.12.2026");
}

TEST(CatalogueSummary, EmptyCatalogueHasNothing) {
  const auto s = CatalogueSummary::Of(Catalogue(), k2026Dec1, Order::DayMonthYear);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.pending + s.dealtWith + s.declined, 0);
  EXPECT_FALSE(s.lastDay);
  for (int n : s.perWeek) EXPECT_EQ(n, 0);
}

TEST(CatalogueSummary, WeeksEndToday) {
  const long today = k2026Dec1;  // 01.12.2026
  // Today and six days before are the last week; 7 days before is the one before; 83 days is
  // the oldest of twelve weeks, 84 is out, and so is a date after today. The last date is the
  // latest, not the last row's.
  const auto s =
      CatalogueSummary::Of(WithDates({"01.12.2026", "25.11.2026", "24.11.2026", "09.09.2026",
                                      "08.09.2026", "02.12.2026", "30.11.2026", "bad"}),
                           today, Order::DayMonthYear);
  std::array<int, CatalogueSummary::kWeeks> expected{};
  expected[11] = 3;  // 01.12, 25.11, 30.11
  expected[10] = 1;  // 24.11
  expected[0] = 1;   // 09.09, 83 days before
  EXPECT_EQ(s.perWeek, expected);
  EXPECT_EQ(s.lastDayCell, "02.12.2026");
}

// The date cell of "Да" and of "Не буду" look alike; the answer log tells them apart.
TEST(CatalogueSummary, TheAnswerLogCountsRegistrationsRefusalsAndPostponementsApart) {
  const long today = k2026Dec1;
  CatalogueSummary s = CatalogueSummary::Of(
      WithDates({"01.12.2026", "01.12.2026", "24.11.2026", "01.12.2026", "01.12.2026", " "}), today,
      Order::DayMonthYear);
  EXPECT_EQ(s.dealtWith, 5);
  const auto at = [](const char* when, int number, AnswerLog::Kind kind) {
    return AnswerLog::Entry{when, number, "http://site.example/", kind};
  };
  using K = AnswerLog::Kind;
  s.CountAnswers(
      {at("2026-12-01T10:00:00", 1, K::kRegistered), at("2026-12-01T10:01:00", 2, K::kRegistered),
       at("2026-11-24T10:00:00", 3, K::kRegistered), at("2026-12-01T10:02:00", 4, K::kRefused),
       at("2026-12-01T10:03:00", 5, K::kRefused), at("2026-11-30T10:00:00", 6, K::kPostponed),
       // Postponed one day, registered the next: counted as what it came to.
       at("2026-11-29T10:00:00", 7, K::kPostponed), at("2026-11-30T10:00:00", 7, K::kRegistered)});
  EXPECT_TRUE(s.answersKept);
  EXPECT_EQ(s.registered, 4);
  EXPECT_EQ(s.refused, 2);
  EXPECT_EQ(s.postponed, 1);
  std::array<int, CatalogueSummary::kWeeks> expected{};
  expected[11] = 3;  // 01.12 twice, 30.11
  expected[10] = 1;  // 24.11
  EXPECT_EQ(s.perWeek, expected);
}

}  // namespace
}  // namespace tarvik
