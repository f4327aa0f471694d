// The program's one settings file: read once, each part's group written through it with what else
// the file holds kept, a damaged or read-only file told and never written over.
#include "text/ProgramSettings.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

// Runs the change and returns the runtime_error message it threw, or "(no failure)" so that an
// expectation on the message fails visibly instead of matching an empty string.
std::string FailureOf(const std::function<void()>& change) {
  try {
    change();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no failure)";
}

// Lists a folder's names without "." and ".."; a folder that cannot be opened gives an empty set.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  while (const gchar* name = dir ? g_dir_read_name(dir) : nullptr) names.insert(name);
  if (dir) g_dir_close(dir);
  return names;
}

// A substring match, so each expected block may sit anywhere in the file and groups may come in
// any order.
bool Holds(const std::string& text, const std::string& line) {
  return text.find(line) != std::string::npos;
}

// A file as the earlier versions wrote it, with a comment and a group of someone else's.
const char kUsersFile[] =
    "# мои настройки\n"
    "[formfill]\n"
    "fill_by_itself=true\n"
    "\n"
    "[grid]\n"
    "column_widths=30;400;80;250;110;120;\n"
    "\n"
    "[чужая]\n"
    "ключ=значение\n"
    "\n"
    "[walk]\n"
    "pass-over=капча;платно;\n";

TEST(ProgramSettings, AFileOfTheEarlierVersionsReadsTheSameAndKeepsWhatItHoldsThroughAWrite) {
  test::TempDir dir;
  dir.Write("settings.ini", kUsersFile);
  const ProgramSettings run(dir.Path());
  // The settings file is expected to be settings.ini inside the folder given to the constructor.
  EXPECT_EQ(run.File(), dir.File("settings.ini"));
  EXPECT_EQ(run.Problem(), "");
  EXPECT_EQ(run.Group("formfill").Bool("fill_by_itself"), true);
  // The stored list ends in ';', yet it must read back as exactly six values, with no empty
  // seventh.
  EXPECT_EQ(run.Group("grid").Integers("column_widths"),
            (std::vector<int>{30, 400, 80, 250, 110, 120}));
  EXPECT_EQ(run.Group("walk").Strings("pass-over"), (std::vector<std::string>{"капча", "платно"}));
  // A key that is not there, or holds another type, reads as nothing.
  EXPECT_EQ(run.Group("check").Bool("skip-unreachable"), std::nullopt);
  EXPECT_EQ(run.Group("grid").Bool("column_widths"), std::nullopt);
  EXPECT_EQ(run.Group("чужая").Integers("ключ"), std::nullopt);

  // The third argument is the caller's text that prefixes any failure message, as the failure
  // tests below check.
  run.Group("check").SetBool("skip-unreachable", false, "Не сохранено");
  const std::string text = dir.Read("settings.ini");
  // The leading comment and every original group must survive the write, next to the newly added
  // [check] group.
  for (const char* line :
       {"# мои настройки\n", "[formfill]\nfill_by_itself=true\n",
        "[grid]\ncolumn_widths=30;400;80;250;110;120;\n", "[чужая]\nключ=значение\n",
        "[walk]\npass-over=капча;платно;\n", "[check]\nskip-unreachable=false\n"})
    EXPECT_TRUE(Holds(text, line)) << line << " in\n" << text;
}

TEST(ProgramSettings, PartsWritingTheirGroupsKeepEachOthersKeysInOneRunAndAcrossTwo) {
  test::TempDir dir;
  // The folder does not exist yet, so constructing reads nothing and the first Set must create
  // both levels of it.
  const std::string folder = dir.File("config/tarvik");  // made by the first write
  const ProgramSettings run(folder);
  const SettingsGroup fill = run.Group("formfill");
  const SettingsGroup grid = run.Group("grid");
  // The key is written twice, and grid's write in between must not be lost by the second one.
  fill.SetBool("fill_by_itself", true, "Не сохранено");
  grid.SetIntegers("column_widths", {20, 140, 70, 90, 100, 105}, "Не сохранено");
  fill.SetBool("fill_by_itself", false, "Не сохранено");
  EXPECT_EQ(grid.Integers("column_widths"), (std::vector<int>{20, 140, 70, 90, 100, 105}));

  // Another run of the program, started meanwhile, and the user's own edit: neither is lost.
  const ProgramSettings other(folder);
  other.Group("walk").SetStrings("pass-over", {"закрыт"}, "Не сохранено");
  dir.Write("config/tarvik/settings.ini",
            dir.Read("config/tarvik/settings.ini") + "\n[своя]\nзаметка=true\n");
  grid.SetIntegers("column_widths", {21, 141, 71, 91, 101, 106}, "Не сохранено");
  other.Group("check").SetBool("skip-unreachable", false, "Не сохранено");

  // Expected here: formfill as run last set it, grid's second list, walk and check from other, and
  // the user's own group.
  const ProgramSettings next(folder);
  EXPECT_EQ(next.Problem(), "");
  EXPECT_EQ(next.Group("formfill").Bool("fill_by_itself"), false);
  EXPECT_EQ(next.Group("grid").Integers("column_widths"),
            (std::vector<int>{21, 141, 71, 91, 101, 106}));
  EXPECT_EQ(next.Group("walk").Strings("pass-over"), std::vector<std::string>{"закрыт"});
  EXPECT_EQ(next.Group("check").Bool("skip-unreachable"), false);
  EXPECT_EQ(next.Group("своя").Bool("заметка"), true);

  // Private to the user; nothing is left beside the file.
  struct stat st {};
  ASSERT_EQ(::stat(next.File().c_str(), &st), 0);
  // Only the permission bits are compared: 0600 for the file and 0700 for the folder made for it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // No temporary file from replacing settings.ini may be left behind.
  EXPECT_EQ(Entries(folder), std::set<std::string>{"settings.ini"});
}

TEST(ProgramSettings, AFileThatIsALinkStaysOneAndTheFileItNamesTakesTheChange) {
  test::TempDir dir;
  dir.Write("dotfiles/tarvik.ini", kUsersFile);
  dir.Write("config/.keep", "");
  // The link target is relative to config/, so config/settings.ini names dotfiles/tarvik.ini.
  ASSERT_EQ(::symlink("../dotfiles/tarvik.ini", dir.File("config/settings.ini").c_str()), 0);
  const ProgramSettings run(dir.File("config"));
  EXPECT_EQ(run.Group("formfill").Bool("fill_by_itself"), true);
  run.Group("formfill").SetBool("fill_by_itself", false, "Не сохранено");
  struct stat st {};
  // lstat rather than stat inspects the link itself, which must still be a link after the write.
  ASSERT_EQ(::lstat(run.File().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(dir.Read("dotfiles/tarvik.ini").find("fill_by_itself=false"), std::string::npos);
  EXPECT_NE(dir.Read("dotfiles/tarvik.ini").find("[чужая]"), std::string::npos);
}

TEST(ProgramSettings, AGroupKeptAfterItsOwnerIsGoneStillWrites) {
  test::TempDir dir;
  // The group is copied out of a ProgramSettings that ends at the closing brace, then written
  // through after that.
  std::optional<SettingsGroup> grid;
  {
    const ProgramSettings run(dir.Path());
    grid = run.Group("grid");
  }
  grid->SetIntegers("column_widths", {20, 140, 70, 90, 100, 105}, "Не сохранено");
  EXPECT_EQ(ProgramSettings(dir.Path()).Group("grid").Integers("column_widths"),
            (std::vector<int>{20, 140, 70, 90, 100, 105}));
}

TEST(ProgramSettings, ADamagedFileIsToldOnceReadsAsNothingAndIsNeverWrittenOver) {
  test::TempDir dir;
  // An unclosed group header followed by bytes that are not valid UTF-8.
  const std::string broken = "[formfill\nfill_by_itself=true\n\xff\xfe";
  dir.Write("settings.ini", broken);
  const ProgramSettings run(dir.Path());
  const std::string problem = run.Problem();
  EXPECT_NE(problem.find(dir.File("settings.ini")), std::string::npos) << problem;
  EXPECT_NE(problem.find("не прочитан ("), std::string::npos) << problem;
  EXPECT_NE(problem.find("оставлен как есть"), std::string::npos) << problem;
  // A damaged file reads as nothing at all; the key before the bad bytes is not handed back
  // either.
  EXPECT_EQ(run.Group("formfill").Bool("fill_by_itself"), std::nullopt);

  const std::string failure = FailureOf([&] {
    run.Group("grid").SetIntegers("column_widths", {1, 2}, "Не сохранено");
  });
  // rfind at position 0 checks a prefix: the caller's text, the file's path, then the same "не
  // прочитан (" wording that Problem uses.
  EXPECT_EQ(failure.rfind(
                "Не сохранено: файл настроек " + dir.File("settings.ini") + " не прочитан (", 0),
            0u)
      << failure;
  EXPECT_NE(failure.find("испорчен"), std::string::npos) << failure;
  // The damaged bytes stay exactly as written, and no other file appears beside them.
  EXPECT_EQ(dir.Read("settings.ini"), broken);
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"settings.ini"});

  // Once the user has mended it, a change goes in beside what the user wrote.
  dir.Write("settings.ini", "[formfill]\nfill_by_itself=true\n");
  // The same run object, whose constructor saw the damage, must write once the file parses again.
  run.Group("grid").SetIntegers("column_widths", {1, 2}, "Не сохранено");
  const ProgramSettings next(dir.Path());
  EXPECT_EQ(next.Problem(), "");
  EXPECT_EQ(next.Group("formfill").Bool("fill_by_itself"), true);
  EXPECT_EQ(next.Group("grid").Integers("column_widths"), (std::vector<int>{1, 2}));
}

TEST(ProgramSettings, AFileThatCannotBeReplacedIsToldAndWhatWasReadStays) {
  test::TempDir dir;
  const std::string kept = "[formfill]\nfill_by_itself=true\n";
  dir.Write("readonly/settings.ini", kept);
  ::chmod(dir.File("readonly/settings.ini").c_str(), 0444);
  dir.Write("locked/.keep", "");
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(dir.File("locked").c_str(), 0555);
  // plain is a regular file, so a settings folder at that path cannot hold settings.ini.
  dir.Write("plain", "a file where the folder should be");
  const struct {
    const char* folder;
    // Root may write into a read-only folder, though not over a read-only file.
    bool asOrdinaryUser;
    const char* why;
  } cases[] = {
      {"readonly", false, " только для чтения"},
      {"readonly", true, " только для чтения"},
      {"locked", true, " не записан: "},
      {"plain", false, " не записан: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.asOrdinaryUser ? " as an ordinary user" : ""));
    const ProgramSettings run(dir.File(c.folder));
    // None of these folders fails to read; each problem must show up only when writing.
    EXPECT_EQ(run.Problem(), "");
    const SettingsGroup fill = run.Group("formfill");
    const std::optional<bool> before = fill.Bool("fill_by_itself");
    std::string failure;
    if (c.asOrdinaryUser) {
      // The user switch lives only in this block, so only the write runs under it.
      test::AsOrdinaryUser user;
      failure = FailureOf([&] { fill.SetBool("fill_by_itself", false, "Не сохранено"); });
    } else {
      failure = FailureOf([&] { fill.SetBool("fill_by_itself", false, "Не сохранено"); });
    }
    const std::string named = "Не сохранено: файл настроек " + run.File() + c.why;
    EXPECT_EQ(failure.rfind(named, 0), 0u) << failure;
    // A failed write must leave the value the group reads as it was before.
    EXPECT_EQ(fill.Bool("fill_by_itself"), before);
  }
  // After every case the files and folders hold exactly what they held before, with no leftovers.
  EXPECT_EQ(dir.Read("readonly/settings.ini"), kept);
  EXPECT_EQ(Entries(dir.File("readonly")), std::set<std::string>{"settings.ini"});
  EXPECT_EQ(Entries(dir.File("locked")), std::set<std::string>{".keep"});
  EXPECT_EQ(dir.Read("plain"), "a file where the folder should be");
}

}  // namespace
}  // namespace tarvik
