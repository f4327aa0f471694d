// The profile's variants in the fill plan: the longest variant that fits a box's maxlength goes
// in whole, the present cut where none fits, and the variants taken in turn from record to record.
#include "formfill/VariantChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formfill/FillPlan.h"

namespace {

using tarvik::ControlDescription;
using tarvik::FillPlan;
using tarvik::FillValue;
using tarvik::ProfileField;
using tarvik::ProfileTexts;
using tarvik::ProfileVariants;
using tarvik::VariantChoice;

// A text of exactly `length` characters ending in a whole word: Cyrillic words, so that
// characters and bytes differ, and a last word stretched with "ы" to make the length.
std::string OfLength(int length, const char* word) {
  std::string text = word;
  while (FillValue::PageLength(text) + 1 + FillValue::PageLength(word) <= length) {
    text += std::string(" ") + word;
  }
  while (FillValue::PageLength(text) < length) text += "ы";
  return text;
}

ProfileTexts Profile(const std::string& name, const std::string& description,
                     const std::string& small) {
  ProfileTexts p;
  p[static_cast<std::size_t>(ProfileField::PURL)] = "https://oak.test/";
  p[static_cast<std::size_t>(ProfileField::PName)] = name;
  p[static_cast<std::size_t>(ProfileField::PDescription)] = description;
  p[static_cast<std::size_t>(ProfileField::PsmallDiscription)] = small;
  return p;
}

// A description's box is a text area; a title's a line, since a text area never takes a one-line
// text.
ControlDescription Box(const char* label, int maxLength, bool oneLine = false) {
  ControlDescription d;
  d.kind = oneLine ? "input" : "textarea";
  d.type = oneLine ? "text" : "textarea";
  d.label = label;
  d.maxLength = maxLength;
  d.formIndex = 0;
  d.formPath = "/add";
  d.action = "https://cat.test/add";
  return d;
}

// The one text the plan writes into the one box.
std::string Filled(const ControlDescription& box, const ProfileTexts& profile,
                   const ProfileVariants& variants, int turn = -1) {
  const FillPlan plan({box}, {}, profile, "https://cat.test/add", false, variants, turn);
  return plan.Fills().empty() ? std::string() : plan.Fills().front().text;
}

TEST(VariantChoice, TheLongestVariantThatFitsTheBoxGoesInWhole) {
  // The first variant (the profile's own text) is the longest; the others are 90, 150, 190, 240.
  const std::string first = OfLength(400, "описание");
  const std::vector<std::string> further = {OfLength(150, "мебель"), OfLength(90, "дуб"),
                                            OfLength(240, "столярная"),
                                            OfLength(190, "мастерская")};
  ProfileVariants variants;
  variants.SetFurther(ProfileField::PDescription, further);
  const ProfileTexts profile = Profile("Дуб", first, "");
  struct Case {
    int maxLength;
    std::string want;
  };
  const std::vector<Case> cases = {
      {100, further[1]}, {155, further[0]}, {200, further[3]},
      {255, further[2]}, {-1, first},  // no limit: the longest of all, the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLength);
    const std::string got = Filled(Box("Описание сайта", c.maxLength), profile, variants);
    EXPECT_EQ(got, c.want);
    if (c.maxLength >= 0) {
      EXPECT_LE(FillValue::PageLength(got), c.maxLength);
    }
  }
}

TEST(VariantChoice, NoneFitsWholeGivesThePresentCutOfTheFirst) {
  const std::string first = OfLength(300, "описание");
  ProfileVariants variants;
  variants.SetFurther(ProfileField::PDescription, {OfLength(260, "мебель"), OfLength(280, "дуб")});
  const ProfileTexts profile = Profile("Дуб", first, "");
  const ControlDescription box = Box("Описание сайта", 100);
  const std::string got = Filled(box, profile, variants);
  EXPECT_EQ(got, FillValue::CutAtWord(first, 100));
  // As without any variants.
  EXPECT_EQ(got, Filled(box, profile, ProfileVariants()));
}

TEST(VariantChoice, ALongDescriptionThatNeverFitsGivesWayToAShortVariantThatDoes) {
  ProfileVariants variants;
  variants.SetFurther(ProfileField::PDescription, {OfLength(300, "мебель")});
  variants.SetFurther(ProfileField::PsmallDiscription, {OfLength(140, "дуб")});
  const ProfileTexts profile = Profile("Дуб", OfLength(400, "описание"), OfLength(180, "кратко"));
  EXPECT_EQ(Filled(Box("Описание сайта", 155), profile, variants), OfLength(140, "дуб"));
}

TEST(VariantChoice, TurnsTakeTheVariantsInTurnWhereTheyFit) {
  const std::vector<std::string> names = {"Дуб", "Мастерская «Дуб»", "Столярная мастерская «Дуб»"};
  ProfileVariants variants;
  variants.SetFurther(ProfileField::PName, {names[1], names[2]});
  const ProfileTexts profile = Profile(names[0], "", "");
  const ControlDescription box = Box("Название сайта", -1, true);
  for (int turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE(turn);
    EXPECT_EQ(Filled(box, profile, variants, turn), names[turn % 3]);
  }
  // A turn whose variant does not fit the box gives the longest that does.
  EXPECT_EQ(Filled(Box("Название сайта", 20, true), profile, variants, 2), names[1]);

  // The choice itself: ties go to the earlier variant, empty ones never count.
  EXPECT_EQ(VariantChoice::Pick({"abc", "", "xyz"}, 3), 0u);
  EXPECT_EQ(VariantChoice::Pick({"abcd", "xyzw"}, 3), std::nullopt);
  EXPECT_EQ(VariantChoice::Pick({"a", "", "c"}, -1, 1), 0u);
}

}  // namespace
