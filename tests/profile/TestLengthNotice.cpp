// The profile page's words about a length limit: the number's own form of "символ", and texts
// longer than the limit, as a file can give them.
#include <gtest/gtest.h>

#include <string>

#include "profile/LengthNotice.h"

namespace tarvik {
namespace {

TEST(LengthNotice, CharactersTakeTheFormOfTheirNumber) {
  const struct {
    int count;
    const char* text;
  } cases[] = {{0, "0 символов"},    {1, "1 символ"},       {2, "2 символа"},
               {4, "4 символа"},     {5, "5 символов"},     {11, "11 символов"},
               {12, "12 символов"},  {14, "14 символов"},   {21, "21 символ"},
               {22, "22 символа"},   {111, "111 символов"}, {155, "155 символов"},
               {255, "255 символов"}};
  for (const auto& c : cases) EXPECT_EQ(LengthNotice::Characters(c.count), c.text) << c.count;
}

TEST(LengthNotice, LeftCountsDownAndSaysByHowMuchALongerTextIsOver) {
  EXPECT_EQ(LengthNotice::Left(0, 255), "Осталось символов: 255 из 255");
  EXPECT_EQ(LengthNotice::Left(255, 255), "Осталось символов: 0 из 255");
  EXPECT_EQ(LengthNotice::Left(256, 255), "Текст длиннее предела на 1 символ (можно 255)");
}

TEST(LengthNotice, CutNamesTheFieldWithoutItsBracketsAndWhatWentIn) {
  EXPECT_EQ(LengthNotice::Cut("Описание (до 255 символов)", 300, 255, 255),
            "Поле «Описание» вмещает не больше 255 символов: вставлено 255 из 300");
  EXPECT_EQ(LengthNotice::Cut("Маленькое описание (до 155 символов)", 1, 0, 155),
            "Поле «Маленькое описание» вмещает не больше 155 символов: ничего не добавлено");
}

}  // namespace
}  // namespace tarvik
