// The program's key files: read whole with their comments, replaced whole and private to the
// user; a file that cannot be replaced is named with the reason and stays as it was.
#include "text/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

// Returns only the permission bits, or 0 when stat fails, so a missing path never passes a mode
// expectation.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// A fresh key file with one string under группа/ключ; the load tests check for that group to see
// whether Load replaced or cleared what it was given.
GKeyFilePtr KeysWith(const char* value) {
  GKeyFilePtr keys(g_key_file_new());
  g_key_file_set_string(keys.get(), "группа", "ключ", value);
  return keys;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  while (const gchar* name = dir ? g_dir_read_name(dir) : nullptr) names.insert(name);
  if (dir) g_dir_close(dir);
  return names;
}

// Returns the runtime_error message, or "(no failure)" so that a save that throws nothing fails
// the prefix checks below.
std::string FailureOf(const std::function<void()>& save) {
  try {
    save();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(SettingsFile, ASavedFileIsPrivateInAFolderMadeForItAndReadsBackWithItsComments) {
  test::TempDir dir;
  // The folder and the file name are joined into Path.
  const SettingsFile file(dir.Path() + "/config/tarvik", "settings.ini");
  EXPECT_EQ(file.Path(), dir.File("config/tarvik/settings.ini"));
  GKeyFilePtr keys;
  // A missing file still hands back a key file, empty, ready to be filled and saved.
  EXPECT_EQ(file.Load(keys), SettingsFile::State::kMissing);
  ASSERT_TRUE(keys);

  GKeyFilePtr next = KeysWith("первое");
  // A null group and key put the comment at the top of the file, where it must survive a save and
  // a load.
  g_key_file_set_comment(next.get(), nullptr, nullptr, " своё примечание", nullptr);
  file.Save(next.get());
  // Save creates the missing folders with mode 0700 and the file with mode 0600.
  EXPECT_EQ(ModeOf(dir.File("config/tarvik")), 0700u);
  EXPECT_EQ(ModeOf(file.Path()), 0600u);
  EXPECT_EQ(file.Load(keys), SettingsFile::State::kRead);
  GCharPtr value(g_key_file_get_string(keys.get(), "группа", "ключ", nullptr));
  EXPECT_STREQ(value.get(), "первое");
  EXPECT_NE(dir.Read("config/tarvik/settings.ini").find("# своё примечание"), std::string::npos);

  // A file the user made readable by others is private again once replaced.
  ::chmod(file.Path().c_str(), 0644);
  file.Save(KeysWith("второе").get());
  EXPECT_EQ(ModeOf(file.Path()), 0600u);
  EXPECT_NE(dir.Read("config/tarvik/settings.ini").find("второе"), std::string::npos);
}

TEST(SettingsFile, AFileThatDoesNotReadIsToldApartFromOneThatIsNotThere) {
  test::TempDir dir;
  dir.Write("broken.ini", "[группа\nключ=1\n");
  dir.Write("half.ini", "[группа]\nключ=1\n[другая\n");
  dir.Write("folder.ini/inside", "x");
  dir.Write("plain", "x");
  const struct {
    const char* name;
    SettingsFile::State state;
  } cases[] = {
      {"missing.ini", SettingsFile::State::kMissing},
      {"plain/settings.ini", SettingsFile::State::kMissing},  // under a file, not a folder
      {"broken.ini", SettingsFile::State::kUnreadable},
      {"half.ini", SettingsFile::State::kUnreadable},
      {"folder.ini", SettingsFile::State::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // keys starts out holding группа, so the check below shows that Load replaces it even when
    // loading fails.
    GKeyFilePtr keys = KeysWith("прежнее");
    std::string reason;
    EXPECT_EQ(SettingsFile(dir.File(c.name)).Load(keys, &reason), c.state);
    // Nothing half read is handed on.
    EXPECT_FALSE(g_key_file_has_group(keys.get(), "группа"));
    // A reason must be given exactly for unreadable files, and none for missing ones.
    EXPECT_EQ(reason.empty(), c.state == SettingsFile::State::kMissing) << reason;
  }
}

TEST(SettingsFile, AFileThatCannotBeReplacedIsNamedWithTheReasonAndTheOldOneStays) {
  test::TempDir dir;
  dir.Write("locked/settings.ini", "[группа]\nключ=старое\n");
  dir.Write("folder.ini/inside", "x");
  dir.Write("plain", "x");
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(dir.File("locked").c_str(), 0555);
  const struct {
    const char* name;
    bool asOrdinaryUser;  // root may write into a read-only folder
  } cases[] = {
      {"locked/settings.ini", true},
      {"folder.ini", false},
      {"plain/settings.ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsFile file(dir.File(c.name));
    std::string message;
    if (c.asOrdinaryUser) {
      test::AsOrdinaryUser user;
      message = FailureOf([&] { file.Save(KeysWith("новое").get()); });
    } else {
      message = FailureOf([&] { file.Save(KeysWith("новое").get()); });
    }
    // With no caller text, the message starts with "Cannot create file", the path and ": ",
    // followed by a nonempty reason.
    const std::string named = "Cannot create file " + file.Path() + ": ";
    EXPECT_EQ(message.compare(0, named.size(), named), 0) << message;
    EXPECT_GT(message.size(), named.size()) << message;  // the reason follows
  }
  // Nothing half written is left beside them either.
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"folder.ini", "locked", "plain"}));
  EXPECT_EQ(Entries(dir.File("locked")), std::set<std::string>{"settings.ini"});
  EXPECT_EQ(dir.Read("locked/settings.ini"), "[группа]\nключ=старое\n");
  EXPECT_EQ(dir.Read("folder.ini/inside"), "x");
  EXPECT_EQ(dir.Read("plain"), "x");

  // A caller may say what was lost instead.
  const std::string message = FailureOf([&] {
    // Given a second argument, the message begins with it, followed by ": ".
    SettingsFile(dir.File("plain/settings.ini")).Save(KeysWith("новое").get(), "Не сохранено");
  });
  EXPECT_EQ(message.rfind("Не сохранено: ", 0), 0u) << message;
}

}  // namespace
}  // namespace tarvik
