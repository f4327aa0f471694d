/*
 * Checks that column widths saved through GridWidths into settings.ini come back as they were,
 * leave the file's other groups in place, are dropped when a kept list does not fit, and are never
 * written over a file ProgramSettings could not read. Each test builds a ProgramSettings on a
 * temporary folder and hands it to GridWidths, which reads and writes through it.
 */
#include "catalogue/GridWidths.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "text/ProgramSettings.h"

namespace tarvik {
namespace {

TEST(GridWidths, KeptWidthsComeBackAndTheFilesOtherGroupsStay) {
  test::TempDir dir;
  const std::string other = "[formfill]\nfill_by_itself=true\n";
  dir.Write("settings.ini", other);
  const ProgramSettings run(dir.Path());
  const GridWidths widths(run);
  // Before any save the file holds only the [formfill] group, so Load has nothing to give.
  EXPECT_FALSE(widths.Load().has_value());

  const GridWidths::Widths kept = {30, 400, 80, 250, 110, 120};
  widths.Save(kept);
  EXPECT_EQ(widths.Load(), kept);
  // A new ProgramSettings reads the file again, so this proves the widths reached the disk and
  // were not just held in memory.
  EXPECT_EQ(GridWidths(ProgramSettings(dir.Path())).Load(), kept);
  EXPECT_NE(dir.Read("settings.ini").find(other), std::string::npos);

  // A folder that is not there yet is made.
  const ProgramSettings freshRun(dir.File("new"));
  const GridWidths fresh(freshRun);
  fresh.Save(kept);
  EXPECT_EQ(fresh.Load(), kept);
  EXPECT_EQ(GridWidths(ProgramSettings(dir.File("new"))).Load(), kept);
}

TEST(GridWidths, WidthsThatMakeNoSenseAreNotUsed) {
  test::TempDir dir;
  // Each line breaks the list in one way: five values, seven values, a zero, 99999, and a word.
  // The lists that load hold six values, as kept does.
  for (const char* line :
       {"column_widths=20;140;70;90;100;\n", "column_widths=20;140;70;90;100;105;7;\n",
        "column_widths=20;0;70;90;100;105;\n", "column_widths=20;140;70;90;100;99999;\n",
        "column_widths=широкие\n"}) {
    SCOPED_TRACE(line);
    dir.Write("settings.ini", std::string("[grid]\n") + line);
    const ProgramSettings run(dir.Path());
    EXPECT_FALSE(GridWidths(run).Load().has_value());
    // A list that is refused does not make the file damaged: Problem stays empty.
    EXPECT_EQ(run.Problem(), "");
  }
  EXPECT_FALSE(GridWidths(ProgramSettings(dir.File("missing"))).Load().has_value());
}

TEST(GridWidths, ADamagedFileIsToldAndNeverWrittenOver) {
  test::TempDir dir;
  const std::string broken = "[grid\ncolumn_widths=1;2\n\xff\xfe";
  dir.Write("settings.ini", broken);
  const ProgramSettings run(dir.Path());
  const GridWidths widths(run);
  // The problem is read right after construction and must name the file's path.
  const std::string problem = run.Problem();
  EXPECT_FALSE(widths.Load().has_value());
  EXPECT_NE(problem.find(dir.File("settings.ini")), std::string::npos) << problem;
  try {
    widths.Save({20, 140, 70, 90, 100, 105});
    ADD_FAILURE() << "saved over a damaged file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("испорчен"), std::string::npos) << e.what();
  }
  // The refused save leaves the damaged bytes exactly as they were.
  EXPECT_EQ(dir.Read("settings.ini"), broken);
}

TEST(GridWidths, AFileThatCannotBeWrittenIsTold) {
  test::TempDir dir;
  dir.Write("file", "x");
  // Its folder is a file: nothing can be made under it.
  const ProgramSettings run(dir.File("file"));
  const GridWidths widths(run);
  EXPECT_THROW(widths.Save({20, 140, 70, 90, 100, 105}), std::runtime_error);
}

}  // namespace
}  // namespace tarvik
