#include "check/LinkVerdict.h"

#include <gtest/gtest.h>

#include "catalogue/RegistrationDate.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

TEST(LinkVerdictTest, OnlyEmptyCellsAndEarlierResultsMayBeOverwritten) {
  const std::string day = RegistrationDate::TodayCell();
  struct Case {
    std::string cell;  // UTF-8 here, catalogue bytes in the grid
    bool mayWrite;
  };
  const Case cases[] = {
      {"", true},
      {" ", true},
      {"да " + AnsiCodec::ToUtf8(day), true},
      {"недоступен " + AnsiCodec::ToUtf8(day), true},
      {"nofollow 2026-12-01", true},
      {"да", false},  // a bare word is the user's note
      {"да, договорились по почте", false},
      {"нет 01.12.2026 и ещё раз", false},
      {"доступен " + AnsiCodec::ToUtf8(day), false},  // never written: not ours
      {"поставили 01.12.2026", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinkVerdict::MayWrite(AnsiCodec::FromUtf8(c.cell)), c.mayWrite) << c.cell;
}

TEST(LinkVerdictTest, TheCellIsTheWordAndTheDayAndReadsBackAsOurs) {
  const std::string day = RegistrationDate::TodayCell();
  for (const Verdict verdict : {Verdict::kYes, Verdict::kNofollow, Verdict::kRedirect, Verdict::kNo,
                                Verdict::kUnreachable}) {
    const std::string cell = LinkVerdict::Cell(verdict, day);
    EXPECT_EQ(AnsiCodec::ToUtf8(cell),
              std::string(LinkVerdict::Word(verdict)) + " " + AnsiCodec::ToUtf8(day));
    EXPECT_TRUE(LinkVerdict::MayWrite(cell)) << LinkVerdict::Word(verdict);
  }
}

}  // namespace
}  // namespace tarvik
