// What the user taught by correcting fills: kept for the next run in a key file a person can
// read, with field names only; replaced and forgotten form by form, keeping what else the file
// holds; a broken file is reported and never written over, a failed write keeps what was kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "formfill/FillCorrections.h"
#include "tests/support/TempDir.h"

namespace {

using tarvik::ControlDescription;
using tarvik::FillCorrections;
using tarvik::FormSignature;
using tarvik::ProfileField;
using tarvik::test::TempDir;

FormSignature Form(const char* path, const std::vector<const char*>& names) {
  std::vector<ControlDescription> controls;
  for (const char* name : names) {
    ControlDescription d;
    d.kind = "input";
    d.type = "text";
    d.name = name;
    controls.push_back(d);
  }
  return FormSignature(controls, path);
}

TEST(FillCorrections, ALessonHoldsForTheNextRunAndReadsAsFieldNames) {
  TempDir dir;
  const std::string config = dir.File("tarvik");  // made by the first lesson
  const FormSignature add = Form("/add.php", {"url", "title", "about", "mail"});
  const FormSignature other = Form("/join.php", {"url", "title"});
  {
    FillCorrections first(config);
    EXPECT_EQ(first.Load(), "");
    EXPECT_FALSE(first.Lookup(add, 2).taught);
    EXPECT_TRUE(first.Learn(add, 2, ProfileField::PsmallDiscription));
    EXPECT_TRUE(first.Learn(add, 1, std::nullopt));
    EXPECT_FALSE(first.Learn(add, 1, std::nullopt));  // nothing new
    EXPECT_TRUE(first.Learn(other, 0, ProfileField::PPage));
    // A later lesson for the same control replaces the earlier one.
    EXPECT_TRUE(first.Learn(add, 2, ProfileField::PDescription));
    // The password is never taught, nor a control the form does not have.
    EXPECT_FALSE(first.Learn(add, 3, ProfileField::PPassword));
    EXPECT_FALSE(first.Learn(add, 4, ProfileField::PMail));
    EXPECT_FALSE(first.Learn(add, -1, ProfileField::PMail));
  }
  FillCorrections second(config);
  EXPECT_EQ(second.Load(), "");
  EXPECT_TRUE(second.Lookup(add, 2).taught);
  EXPECT_EQ(second.Lookup(add, 2).shape, ProfileField::PDescription);
  EXPECT_TRUE(second.Lookup(add, 1).taught);
  EXPECT_EQ(second.Lookup(add, 1).shape, std::nullopt);  // stays empty
  EXPECT_FALSE(second.Lookup(add, 0).taught);
  EXPECT_FALSE(second.Lookup(add, 3).taught);
  EXPECT_TRUE(second.Knows(other));
  EXPECT_FALSE(second.Knows(Form("/add.php", {"url", "title"})));

  const std::string text = dir.Read("tarvik/corrections.ini");
  EXPECT_NE(text.find("path=/add.php"), std::string::npos) << text;
  EXPECT_NE(text.find("input text about"), std::string::npos) << text;
  EXPECT_NE(text.find("2 about=PDescription"), std::string::npos) << text;
  EXPECT_NE(text.find("1 title=-"), std::string::npos) << text;
  EXPECT_EQ(text.find("PsmallDiscription"), std::string::npos) << text;
  EXPECT_EQ(text.find("PPassword"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(::stat(second.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_TRUE(second.Forget(add));
  EXPECT_FALSE(second.Forget(add));
  FillCorrections third(config);
  EXPECT_EQ(third.Load(), "");
  EXPECT_FALSE(third.Knows(add));
  EXPECT_FALSE(third.Lookup(add, 2).taught);
  EXPECT_TRUE(third.Knows(other));
}

TEST(FillCorrections, WhatElseTheFileHoldsIsKeptAndEntriesItCannotReadTeachNothing) {
  TempDir dir;
  const FormSignature add = Form("/add.php", {"url", "title"});
  const std::string group = "[form " + add.Key() + "]\n";
  dir.Write("corrections.ini", "# mine\n[other]\nkey=value\n\n" + group +
                                   "fields=0 url=PNoSuchField;junk;1 title=PName;\n");
  FillCorrections c(dir.Path());
  EXPECT_EQ(c.Load(), "");
  EXPECT_FALSE(c.Lookup(add, 0).taught);
  EXPECT_EQ(c.Lookup(add, 1).shape, ProfileField::PName);
  EXPECT_TRUE(c.Learn(add, 0, ProfileField::PURL));
  const std::string text = dir.Read("corrections.ini");
  EXPECT_NE(text.find("# mine"), std::string::npos) << text;
  EXPECT_NE(text.find("key=value"), std::string::npos) << text;
  EXPECT_NE(text.find("junk"), std::string::npos) << text;
  EXPECT_NE(text.find("1 title=PName"), std::string::npos) << text;
  EXPECT_NE(text.find("0 url=PURL"), std::string::npos) << text;
  EXPECT_EQ(text.find("PNoSuchField"), std::string::npos) << text;
}

TEST(FillCorrections, ABrokenFileIsReportedTeachesNothingAndIsLeftAsItIs) {
  TempDir dir;
  const std::string broken = "this is [not a key file\n\x01\x02";
  dir.Write("corrections.ini", broken);
  FillCorrections c(dir.Path());
  const std::string message = c.Load();
  EXPECT_NE(message.find("corrections.ini"), std::string::npos) << message;
  EXPECT_FALSE(c.Writable());
  const FormSignature add = Form("/add.php", {"url"});
  EXPECT_THROW(c.Learn(add, 0, ProfileField::PURL), std::runtime_error);
  EXPECT_EQ(dir.Read("corrections.ini"), broken);
  EXPECT_FALSE(c.Lookup(add, 0).taught);
}

TEST(FillCorrections, AFileThatCannotBeWrittenFailsAndWhatWasKeptStays) {
  TempDir dir;
  dir.Write("blocker", "a file where the directory should be");
  FillCorrections c(dir.File("blocker") + "/tarvik");
  EXPECT_EQ(c.Load(), "");
  const FormSignature add = Form("/add.php", {"url"});
  EXPECT_THROW(c.Learn(add, 0, ProfileField::PURL), std::runtime_error);
  EXPECT_FALSE(c.Lookup(add, 0).taught);
  EXPECT_FALSE(c.Knows(add));
}

TEST(FillCorrections, AnEditTeachesTheShapeOfTheProfileTextsItHoldsOrThatTheBoxStaysEmpty) {
  tarvik::ProfileTexts p;
  auto set = [&](ProfileField f, const char* text) { p[static_cast<std::size_t>(f)] = text; };
  set(ProfileField::PURL, "http://toys.test/");
  set(ProfileField::PName, "Мастерская игрушек");
  set(ProfileField::PDescription, "Деревянные игрушки ручной работы из липы и берёзы.");
  set(ProfileField::PsmallDiscription, "Игрушки из дерева.");
  set(ProfileField::PVName, "Пётр");
  set(ProfileField::PVSName, "Смирнов");
  set(ProfileField::PMail, "petr@toys.test");
  set(ProfileField::PPassword, "Kl3n-Lipa-77");
  set(ProfileField::PPage, "http://toys.test/links.html");
  using Part = tarvik::FillShape::Part;
  const tarvik::FillShape fullName({Part{ProfileField::PVName}, Part{ProfileField::PVSName}});
  struct Case {
    const char* what;
    const char* value;
    bool filled;
    int maxLength;
    bool taught;
    tarvik::FillShape shape;
    const char* was = "";
  };
  const Case cases[] = {
      {"a profile text pasted", "Игрушки из дерева.", false, -1, true,
       ProfileField::PsmallDiscription},
      {"the same with spaces around", "  petr@toys.test ", false, -1, true, ProfileField::PMail},
      {"the address, not the links page it begins", "http://toys.test/", true, -1, true,
       ProfileField::PURL},
      {"cut by the box's limit", "Деревянные игрушки ручн", false, 23, true,
       ProfileField::PDescription},
      {"kept inside the user's words", "Мастерская игрушек — с 2009 года", true, -1, true,
       ProfileField::PName},
      {"emptied", "", true, -1, true, std::nullopt},
      {"rewritten in the user's own words", "что-то своё", true, -1, true, std::nullopt},
      {"the filled name extended by the surname", "Пётр Смирнов", true, -1, true, fullName, "Пётр"},
      {"the full name typed into a box the fill left", "Смирнов  Пётр", false, -1, true,
       tarvik::FillShape({Part{ProfileField::PVSName}, Part{ProfileField::PVName}})},
      {"the filled title shortened to its first word", "Мастерская", true, -1, true,
       tarvik::FillShape({Part{ProfileField::PName, 1}}), "Мастерская игрушек"},
      {"the filled name extended by words of the user's own: nothing, never empty",
       "Пётр Смирнов, владелец", true, -1, false, std::nullopt, "Пётр"},
      {"the filled text cut inside a word: nothing, never empty", "Мастерск", true, -1, false,
       std::nullopt, "Мастерская игрушек"},
      {"a word of a long text in a box the fill left is no sign of it", "Деревянные", false, -1,
       false, std::nullopt},
      {"own words in a box the fill left", "что-то своё", false, -1, false, std::nullopt},
      {"a box the fill left, left empty", "", false, -1, false, std::nullopt},
      {"the start of a long text is not it", "Дер", false, -1, false, std::nullopt},
      {"the password teaches nothing", "Kl3n-Lipa-77", false, -1, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto lesson = FillCorrections::FromEdit(c.value, c.filled, c.maxLength, p, c.was);
    EXPECT_EQ(lesson.taught, c.taught) << c.what;
    EXPECT_EQ(lesson.shape.Key(), c.shape.Key()) << c.what;
  }
}

TEST(FillCorrections, ALessonDecidesOnlyForBoxesThatMayBeWritten) {
  FillCorrections::Lesson empty{true, std::nullopt};
  FillCorrections::Lesson title{true, ProfileField::PName};
  ControlDescription box;
  box.kind = "input";
  box.type = "text";
  EXPECT_EQ(FillCorrections::Heed(title, box, ProfileField::PURL), ProfileField::PName);
  EXPECT_EQ(FillCorrections::Heed(empty, box, ProfileField::PURL), std::nullopt);
  EXPECT_EQ(FillCorrections::Heed({}, box, ProfileField::PURL), ProfileField::PURL);
  ControlDescription area = box;
  area.kind = "textarea";
  area.type = "textarea";
  EXPECT_EQ(FillCorrections::Heed(title, area, std::nullopt), ProfileField::PName);
  ControlDescription password = box;
  password.type = "password";
  ControlDescription locked = box;
  locked.readOnly = true;
  ControlDescription unseen = box;
  unseen.visible = false;
  ControlDescription list = box;
  list.kind = list.type = "select";
  for (const auto* c : {&password, &locked, &unseen, &list}) {
    EXPECT_EQ(FillCorrections::Heed(title, *c, std::nullopt), std::nullopt) << c->type;
  }
  EXPECT_EQ(FillCorrections::Heed(empty, password, ProfileField::PPassword),
            ProfileField::PPassword);
}

}  // namespace
