/*
 * Round-trip and failure tests for ProfileVariants, which keeps extra text variants per profile
 * field plus a rotate flag and saves them as a header-led text file inside the project folder.
 * Sample builds the shared fixture. The tests show that empty variants are dropped and a cap is
 * kept, that Save followed by Load gives back an equal object, and that saving nothing removes or
 * skips the file. A damaged file makes Load throw, reset the object and copy the bytes aside. A
 * missing folder makes Save throw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "profile/ProfileVariants.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Holds a tab and a backslash to exercise escaping, an empty description to be dropped, and five
// short descriptions of which only four survive.
ProfileVariants Sample() {
  ProfileVariants v;
  v.SetFurther(ProfileField::PName,
               {"Столярная мастерская «Дуб»", "Мастерская\tс табуляцией \\ и"});
  v.SetFurther(ProfileField::PDescription, {"Второе описание", "", "Третье описание"});
  v.SetFurther(ProfileField::PsmallDiscription, {"Кратко один", "два", "три", "четыре", "пять"});
  v.SetRotate(true);
  return v;
}

TEST(ProfileVariantsTest, SaveThenLoadGivesTheVariantsBackAndTheFileNamesItself) {
  test::TempDir dir;
  fs::create_directory(dir.File("project"));
  const ProfileVariants v = Sample();
  // Empty variants are dropped; at most four follow the first.
  EXPECT_EQ(v.Further(ProfileField::PDescription),
            (std::vector<std::string>{"Второе описание", "Третье описание"}));
  // Five were given, so the fifth is cut off here.
  EXPECT_EQ(v.Further(ProfileField::PsmallDiscription).size(), 4u);
  EXPECT_EQ(v.All(ProfileField::PName, "Первое").front(), "Первое");
  // The first value plus the four further variants fill the whole limit.
  EXPECT_EQ(v.All(ProfileField::PsmallDiscription, "ноль").size(), ProfileVariants::kMaxVariants);
  // With no further variants and an empty first value, the list is empty rather than holding one
  // empty string.
  EXPECT_TRUE(v.All(ProfileField::PURL, "").empty());

  v.Save(dir.Path());
  const std::string bytes = dir.Read(ProfileVariants::kFileName);
  // rfind at position 0 is a prefix test: the file must begin with the header and a line feed.
  EXPECT_EQ(bytes.rfind(std::string(ProfileVariants::kHeader) + "\n", 0), 0u);
  ProfileVariants loaded;
  loaded.Load(dir.Path());
  EXPECT_EQ(loaded, v);
  EXPECT_EQ(loaded.Further(ProfileField::PName)[1], "Мастерская\tс табуляцией \\ и");
  EXPECT_TRUE(loaded.Rotate());
  // A dot-prefixed name is taken as a temporary left from writing; none may remain once Save
  // returns.
  for (const auto& entry : fs::directory_iterator(dir.File("project")))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left";
}

TEST(ProfileVariantsTest, NoVariantsWriteNoFileAndAMissingFileIsNone) {
  test::TempDir dir;
  fs::create_directory(dir.File("project"));
  ProfileVariants none;
  none.Save(dir.Path());
  EXPECT_FALSE(dir.Exists(ProfileVariants::kFileName));
  // Starts from a full object so the test can show that Load clears it when no file exists.
  ProfileVariants loaded = Sample();
  loaded.Load(dir.Path());
  EXPECT_EQ(loaded, ProfileVariants());

  // Once there is a file, clearing the variants is saved too.
  Sample().Save(dir.Path());
  // Saving an empty set after a real save must change the file on disk, or the Load below would
  // bring the old variants back.
  none.Save(dir.Path());
  loaded.Load(dir.Path());
  EXPECT_EQ(loaded, ProfileVariants());
}

TEST(ProfileVariantsTest, ADamagedFileIsToldAndKeptAside) {
  // Each entry must be rejected: no header, a foreign header, a field given no variants, a bad
  // escape, a rotate value other than the accepted one, five variants where four is the cap, and
  // invalid UTF-8.
  const std::vector<std::string> damaged = {
      "",                                                     // no header
      "something else\nPName\tx\n",                           // another file
      std::string(ProfileVariants::kHeader) + "\nPURL\tx\n",  // a field without variants
      std::string(ProfileVariants::kHeader) + "\nPName\tbad \\q escape\n",
      std::string(ProfileVariants::kHeader) + "\nrotate\tyes\n",
      std::string(ProfileVariants::kHeader) +
          "\nPName\t1\nPName\t2\nPName\t3\nPName\t4\nPName\t5\n",
      std::string(ProfileVariants::kHeader) + "\nPName\t\xff\xfe\n",  // not UTF-8
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    test::TempDir dir;
    fs::create_directory(dir.File("project"));
    dir.Write(ProfileVariants::kFileName, bytes);
    ProfileVariants v = Sample();
    std::string message;
    // If Load does not throw, message stays empty and both find checks below fail.
    try {
      v.Load(dir.Path());
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("повреждён"), std::string::npos) << message;
    EXPECT_NE(message.find("variants.txt.damaged"), std::string::npos) << message;
    // A failed Load leaves the object empty, not holding Sample's values.
    EXPECT_EQ(v, ProfileVariants());
    EXPECT_EQ(dir.Read(std::string(ProfileVariants::kFileName) + ".damaged"), bytes);
    EXPECT_EQ(dir.Read(ProfileVariants::kFileName), bytes);  // untouched until a save
  }
}

TEST(ProfileVariantsTest, AFileThatCannotBeWrittenIsTold) {
  // Only the project subfolder is absent, so Save has no folder to write into.
  test::TempDir dir;  // no project folder: nowhere to write
  std::string message;
  try {
    Sample().Save(dir.Path());
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("Не удалось сохранить варианты"), std::string::npos) << message;
}

}  // namespace
}  // namespace tarvik
