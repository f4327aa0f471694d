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
  EXPECT_EQ(second.Lookup(add, 2).field, ProfileField::PDescription);
  EXPECT_TRUE(second.Lookup(add, 1).taught);
  EXPECT_EQ(second.Lookup(add, 1).field, std::nullopt);  // stays empty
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
  EXPECT_EQ(c.Lookup(add, 1).field, ProfileField::PName);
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

}  // namespace
