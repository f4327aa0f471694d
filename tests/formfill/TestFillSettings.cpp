// The choice of filling by itself between runs: kept in the key file, which is replaced whole and
// keeps what else it holds; a broken file is reported and never written over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "formfill/FillSettings.h"
#include "tests/support/TempDir.h"
#include "text/ProgramSettings.h"

namespace {

using tarvik::FillSettings;
using tarvik::ProgramSettings;
using tarvik::test::TempDir;

TEST(FillSettings, OffUntilTurnedOnThenKeptForTheNextRunWithTheFilesOtherKeys) {
  TempDir dir;
  const std::string config = dir.File("tarvik");  // made by the first save
  const ProgramSettings firstRun(config);
  EXPECT_EQ(firstRun.Problem(), "");
  FillSettings first(firstRun);
  first.Load();
  EXPECT_FALSE(first.FillByItself());

  first.SetFillByItself(true);
  const ProgramSettings secondRun(config);
  EXPECT_EQ(secondRun.Problem(), "");
  FillSettings second(secondRun);
  second.Load();
  EXPECT_TRUE(second.FillByItself());

  dir.Write("tarvik/settings.ini",
            "# mine\n[other]\nkey=value\n\n[formfill]\nfill_by_itself=true\n");
  second.SetFillByItself(false);
  const std::string text = dir.Read("tarvik/settings.ini");
  EXPECT_NE(text.find("# mine"), std::string::npos) << text;
  EXPECT_NE(text.find("key=value"), std::string::npos) << text;
  EXPECT_NE(text.find("fill_by_itself=false"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(::stat(secondRun.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FillSettings, ABrokenFileIsReportedAndLeftAsItIs) {
  TempDir dir;
  const std::string broken = "this is [not a key file\n\x01\x02";
  dir.Write("settings.ini", broken);
  const ProgramSettings run(dir.Path());
  const std::string message = run.Problem();
  EXPECT_NE(message.find("settings.ini"), std::string::npos) << message;
  FillSettings settings(run);
  settings.Load();
  EXPECT_FALSE(settings.FillByItself());
  EXPECT_THROW(settings.SetFillByItself(true), std::runtime_error);
  EXPECT_EQ(dir.Read("settings.ini"), broken);
  EXPECT_FALSE(settings.FillByItself());
}

TEST(FillSettings, AFileThatCannotBeWrittenFailsAndTheChoiceStays) {
  TempDir dir;
  dir.Write("blocker", "a file where the directory should be");
  const ProgramSettings run(dir.File("blocker") + "/tarvik");
  EXPECT_EQ(run.Problem(), "");
  FillSettings settings(run);
  settings.Load();
  EXPECT_THROW(settings.SetFillByItself(true), std::runtime_error);
  EXPECT_FALSE(settings.FillByItself());
}

}  // namespace
