#include "formfill/FillShape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvik::FillShape;
using tarvik::ProfileField;
using Part = FillShape::Part;

tarvik::ProfileTexts Profile() {
  tarvik::ProfileTexts p;
  auto set = [&](ProfileField f, const char* text) { p[static_cast<std::size_t>(f)] = text; };
  set(ProfileField::PName, "Мастерская деревянных игрушек");
  set(ProfileField::Pkeywords, "игрушки, дерево, подарки");
  set(ProfileField::PVName, "Ирина");
  set(ProfileField::PVSName, "Петрова");
  set(ProfileField::PPassword, "Ирина");
  return p;
}

TEST(FillShape, TheKeptKeyReadsBackAndAKeyOfNoKnownFieldTeachesNothing) {
  const FillShape shapes[] = {
      FillShape(),
      FillShape(ProfileField::PMail),
      FillShape({Part{ProfileField::PVName}, Part{ProfileField::PVSName}}),
      FillShape({Part{ProfileField::PName, 2}}),
  };
  const char* keys[] = {"-", "PMail", "PVName+PVSName", "PName/2"};
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    EXPECT_EQ(shapes[i].Key(), keys[i]);
    EXPECT_EQ(FillShape::FromKey(keys[i]), shapes[i]) << keys[i];
  }
  for (const char* bad :
       {"", "PVName+", "PPassword", "PName/0", "PName/x", "Nobody", "PName/12345"}) {
    EXPECT_FALSE(FillShape::FromKey(bad)) << bad;
  }
}

TEST(FillShape, WhatTheUserTypedIsMadeOfWholeTextsAndTheFirstWordsOfOne) {
  const auto p = Profile();
  struct Case {
    const char* typed;
    const char* key;  // empty: made of no texts
    const char* described;
  };
  const Case cases[] = {
      {"Ирина Петрова", "PVName+PVSName", "Имя Фамилия"},
      {" Петрова   Ирина ", "PVSName+PVName", "Фамилия Имя"},
      {"Мастерская деревянных", "PName/2", "Название (первые слова: 2)"},
      {"игрушки, дерево", "Pkeywords/2", "Ключевые слова (первые слова: 2)"},
      {"Мастерская деревянных игрушек Ирина", "PName+PVName", "Название Имя"},
      {"Ирина, владелец", "", ""},
      {"Мастерская игрушек", "", ""},
  };
  for (const auto& c : cases) {
    const auto shape = FillShape::Compose(c.typed, p);
    ASSERT_EQ(shape.has_value(), *c.key != '\0') << c.typed;
    if (!shape) continue;
    EXPECT_EQ(shape->Key(), c.key) << c.typed;
    EXPECT_EQ(shape->Describe(), c.described) << c.typed;
  }
}

TEST(FillShape, TheFillWritesTheJoinedTextCutToTheBoxAndLeavesOutEmptyParts) {
  auto p = Profile();
  tarvik::ControlDescription box;
  box.kind = "input";
  box.type = "text";
  const FillShape full({Part{ProfileField::PVName}, Part{ProfileField::PVSName}});
  EXPECT_EQ(full.ValueFor(box, p)->text, "Ирина Петрова");
  EXPECT_EQ(full.ValueFor(box, p)->field, ProfileField::PVName);
  EXPECT_EQ(FillShape({Part{ProfileField::Pkeywords, 2}}).ValueFor(box, p)->text,
            "игрушки, дерево");
  box.maxLength = 8;
  EXPECT_EQ(full.ValueFor(box, p)->text, "Ирина");
  box.maxLength = -1;
  p[static_cast<std::size_t>(ProfileField::PVSName)].clear();
  EXPECT_EQ(full.ValueFor(box, p)->text, "Ирина");
  p[static_cast<std::size_t>(ProfileField::PVName)].clear();
  EXPECT_FALSE(full.ValueFor(box, p));
}

}  // namespace
