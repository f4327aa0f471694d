/*
 * Tests CheckSettings over a ProgramSettings directory. Skipping unreachable sites reads as on
 * when no file exists, and a value turned off is seen by a later settings object. Saving keeps
 * other sections of settings.ini. A file that does not parse leaves the default in force, and
 * setting a value then throws without changing the file.
 */
#include "check/CheckSettings.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

TEST(CheckSettingsTest, OnUntilTurnedOffAndTheFilesOtherKeysStay) {
  test::TempDir dir;
  const ProgramSettings run(dir.Path() + "/tarvik");
  CheckSettings settings(run);
  settings.Load();
  EXPECT_TRUE(settings.SkipUnreachable());
  g_mkdir_with_parents((dir.Path() + "/tarvik").c_str(), 0700);
  // The other section is written after Load, so the save must work from the file as it now stands
  // on disk to keep it.
  dir.Write("tarvik/settings.ini", "[fill]\nby-itself=true\n");
  settings.SetSkipUnreachable(false);
  const ProgramSettings nextRun(dir.Path() + "/tarvik");
  CheckSettings again(nextRun);
  again.Load();
  EXPECT_FALSE(again.SkipUnreachable());
  EXPECT_NE(dir.Read("tarvik/settings.ini").find("by-itself=true"), std::string::npos);
}

TEST(CheckSettingsTest, ADamagedFileIsNeitherBelievedNorWrittenOver) {
  test::TempDir dir;
  // The section header has no closing bracket, so the false value below must be ignored.
  dir.Write("settings.ini", "[check\nskip-unreachable=false\n");
  const ProgramSettings run(dir.Path());
  CheckSettings settings(run);
  settings.Load();
  EXPECT_TRUE(settings.SkipUnreachable());
  EXPECT_THROW(settings.SetSkipUnreachable(false), std::runtime_error);
  EXPECT_EQ(dir.Read("settings.ini"), "[check\nskip-unreachable=false\n");
}

}  // namespace
}  // namespace tarvik
