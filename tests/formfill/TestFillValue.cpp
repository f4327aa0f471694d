// Value shaping: cuts that end at a whole word and never inside a character, the short
// description where the long one does not fit, the other keyword list where one is empty, and no
// cut at all for what a cut would make wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formfill/FillValue.h"

namespace {

using tarvik::ControlDescription;
using tarvik::FillValue;
using tarvik::ProfileField;
using tarvik::ProfileTexts;

TEST(FillValue, CutsAtTheLastWholeWordThatFits) {
  struct Case {
    const char* text;
    int max;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"один два три", -1, "один два три"},              // no maxlength
      {"один два три", 12, "один два три"},              // fits exactly
      {"один два три", 8, "один два"},                   // the cut falls on a space
      {"один два три", 7, "один"},                       // inside "два": back to the word before
      {"Привет мир", 6, "Привет"},                       // characters are counted, not bytes
      {"seo, каталог, сайт", 13, "seo, каталог"},        // no separator left at the end
      {"Суперкалифраджилистик", 5, "Супер"},             // no whole word fits: whole characters
      {"ab \xF0\x9F\x98\x80\xF0\x9F\x98\x80", 6, "ab"},  // an emoji counts two, as pages count
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},  // never half of one
      {"слово", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillValue::CutAtWord(c.text, c.max), c.want) << c.text << " / " << c.max;
  }
  EXPECT_EQ(FillValue::PageLength("ab \xF0\x9F\x98\x80"), 5);
}

ProfileTexts Profile() {
  ProfileTexts p;
  p[size_t(ProfileField::PURL)] = "http://site.test/";
  p[size_t(ProfileField::PName)] = "Мастерская деревянных игрушек";
  p[size_t(ProfileField::PDescription)] = "Длинное описание сайта в сорок с лишним знаков";
  p[size_t(ProfileField::PsmallDiscription)] = "Короткое описание";
  p[size_t(ProfileField::Pkeywords)] = "игрушки, дерево, подарки";
  p[size_t(ProfileField::PMail)] = "petr@site.test";
  p[size_t(ProfileField::PPassword)] = "secret-password";
  return p;
}

ControlDescription Max(int max) {
  ControlDescription d;
  d.kind = "input";
  d.type = "text";
  d.maxLength = max;
  return d;
}

TEST(FillValue, ShapesEachFieldForItsControl) {
  struct Case {
    const char* what;
    ProfileField wanted;
    int max;
    bool some;
    ProfileField from;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"long description fits", ProfileField::PDescription, 255, true, ProfileField::PDescription,
       "Длинное описание сайта в сорок с лишним знаков"},
      {"long one too long: the short one", ProfileField::PDescription, 30, true,
       ProfileField::PsmallDiscription, "Короткое описание"},
      {"short one too long as well: cut", ProfileField::PDescription, 10, true,
       ProfileField::PsmallDiscription, "Короткое"},
      {"spaces from the comma list", ProfileField::Pkeywords2, -1, true, ProfileField::Pkeywords2,
       "игрушки дерево подарки"},
      {"a name cut at a word", ProfileField::PName, 22, true, ProfileField::PName,
       "Мастерская деревянных"},
      {"an address is never cut", ProfileField::PURL, 10, false, ProfileField::PURL, ""},
      {"an e-mail is never cut", ProfileField::PMail, 5, false, ProfileField::PMail, ""},
      {"a password is never cut", ProfileField::PPassword, 8, false, ProfileField::PPassword, ""},
      {"a password that fits", ProfileField::PPassword, 40, true, ProfileField::PPassword,
       "secret-password"},
      {"an empty field gives nothing", ProfileField::PLogin, -1, false, ProfileField::PLogin, ""},
  };
  for (const auto& c : cases) {
    const auto v = FillValue::For(Max(c.max), c.wanted, Profile());
    ASSERT_EQ(v.has_value(), c.some) << c.what;
    if (!v) continue;
    EXPECT_EQ(v->field, c.from) << c.what;
    EXPECT_EQ(v->text, c.text) << c.what;
  }
}

TEST(FillValue, EmptyShortDescriptionAndCommaListFallBackToTheOthers) {
  ProfileTexts p = Profile();
  p[size_t(ProfileField::PsmallDiscription)].clear();
  p[size_t(ProfileField::Pkeywords)].clear();
  p[size_t(ProfileField::Pkeywords2)] = "игрушки  дерево подарки";
  const auto small = FillValue::For(Max(20), ProfileField::PsmallDiscription, p);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->text, "Длинное описание");
  const auto commas = FillValue::For(Max(-1), ProfileField::Pkeywords, p);
  ASSERT_TRUE(commas);
  EXPECT_EQ(commas->text, "игрушки, дерево, подарки");
}

}  // namespace
