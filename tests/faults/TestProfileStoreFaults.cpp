// The profile files under a full disk and read-only files, without the directory project, and
// the password kept out of every file the program or its web engine writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "profile/PasswordStore.h"
#include "profile/ProfileField.h"
#include "profile/ProfileStore.h"
#include "profile/RtfWriter.h"
#include "tests/faults/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace tarvik {
namespace {

// The ten fields saved before the keyring's turn: their failures never reach the keyring.
std::vector<ProfileFieldInfo> FilesBeforePassword() {
  std::vector<ProfileFieldInfo> files;
  // Fields are taken in the order ProfileFields() lists them, up to but not including PPassword;
  // if PPassword were absent, every field would be taken.
  for (const auto& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) break;
    files.push_back(info);
  }
  return files;
}

std::string Slurp(const fs::path& path) {
  // Binary mode keeps the bytes as stored; a file that cannot be opened yields an empty string,
  // because the iterator range is then empty.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProfileFaultTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `dir` exists before `passwords` takes its path and
  // `passwords` before `store` takes it; reordering the fields would pass an unbuilt object.
  ProfileFaultTest() : passwords(dir.Path(), 2000), store(dir.Path(), passwords) {}

  void SetUp() override {
    // The field files are named under project/ (the missing-directory test expects
    // project/url.rtf), so the directory must exist before the old documents are written.
    fs::create_directory(dir.File("project"));
    // New texts grow from field to field, so that a size limit can fall between any two files.
    for (const auto& info : FilesBeforePassword()) {
      const std::string oldDoc = RtfWriter::Write("прежний " + std::string(info.name));
      dir.Write(info.file, oldDoc);
      oldDocs[info.file] = oldDoc;
      const int i = static_cast<int>(info.field);
      // A field with enum value i gets 200*(i+1) copies of 'a'+i: value 0 gives 200 'a', value 2
      // gives 600 'c'. Each document is therefore larger than the one before it, and the Cyrillic
      // prefix keeps the text non-ASCII.
      newTexts[info.field] = "новый текст " + std::string(200 * (i + 1), 'a' + i);
      newDocs[info.file] = RtfWriter::Write(newTexts[info.field]);
    }
  }

  Glib::ustring NewText(ProfileField field) const {
    // Fields with no entry, such as PPassword, get an empty text.
    auto it = newTexts.find(field);
    return it == newTexts.end() ? Glib::ustring() : Glib::ustring(it->second);
  }

  // Files before `failing` (in save order) hold the new document, the rest the old one.
  void ExpectSplitAt(size_t failing) {
    const auto files = FilesBeforePassword();
    for (size_t k = 0; k < files.size(); ++k) {
      const std::string now = dir.Read(files[k].file);
      EXPECT_EQ(now, k < failing ? newDocs[files[k].file] : oldDocs[files[k].file])
          << files[k].file;
    }
    // Any name in project/ beyond the saved files, such as a temporary file left by a failed save,
    // makes the count too large.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.File("project")))
      names.insert(entry.path().filename());
    EXPECT_EQ(names.size(), files.size()) << "temporary files left behind";
  }

  test::TempDir dir;
  PasswordStore passwords;
  ProfileStore store;
  std::map<ProfileField, std::string> newTexts;
  std::map<std::string, std::string> oldDocs, newDocs;
};

TEST_F(ProfileFaultTest, FullDiskFailsWithFailedToSaveStreamAndLeavesEveryFileWhole) {
  const auto files = FilesBeforePassword();
  for (size_t failing = 0; failing < files.size(); ++failing) {
    // Just too small for this file's document; every file before it is smaller still.
    const rlim_t limit = newDocs[files[failing].file].size() - 1;
    SCOPED_TRACE(std::string("fails at ") + files[failing].file);
    // Each round first puts back every old document, because the previous round replaced the files
    // before its failing one.
    for (const auto& info : files) dir.Write(info.file, oldDocs[info.file]);

    const std::string message = test::ChildProcess::RunWithFileSizeLimit(
        limit, [&] { store.SaveProfile([&](ProfileField field) { return NewText(field); }); });
    EXPECT_EQ(message, "Failed to Save Stream");
    ExpectSplitAt(failing);
  }
}

TEST_F(ProfileFaultTest, ReadOnlyFileStopsTheSaveThere) {
  const auto files = FilesBeforePassword();
  for (size_t failing = 0; failing < files.size(); ++failing) {
    SCOPED_TRACE(files[failing].file);
    for (const auto& info : files) dir.Write(info.file, oldDocs[info.file]);
    // The read-only bit stays on only for this round; the restore at the end lets later rounds,
    // and the removal of the folder, write there again.
    fs::permissions(dir.File(files[failing].file), fs::perms::owner_read | fs::perms::group_read);
    try {
      store.SaveProfile([&](ProfileField field) { return NewText(field); });
      ADD_FAILURE() << "the save succeeded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot create file ") + files[failing].file);
    }
    ExpectSplitAt(failing);
    fs::permissions(dir.File(files[failing].file), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(ProfileFaultTest, MissingProjectDirectoryWritesNothingAndLoadsNothing) {
  fs::remove_all(dir.File("project"));
  try {
    store.SaveProfile([&](ProfileField field) { return NewText(field); });
    ADD_FAILURE() << "the save succeeded";
  } catch (const std::runtime_error& e) {
    // The directory is gone, so the first field file cannot be created. The save must stop there
    // and not create project/ itself.
    EXPECT_EQ(std::string(e.what()), "Cannot create file project/url.rtf");
  }
  EXPECT_FALSE(dir.Exists("project"));
  int set = 0;
  store.LoadProfile([&](ProfileField, const Glib::ustring&) { ++set; });
  EXPECT_EQ(set, 0);
}

// Every file under `root` that holds one of `needles`.
std::vector<std::string> FilesHolding(const std::string& root,
                                      const std::vector<std::string>& needles) {
  std::vector<std::string> hits;
  std::error_code ec;
  if (!fs::exists(root, ec)) return hits;
  // The error_code overloads end the walk on an unreadable or vanishing entry instead of throwing.
  // A file that holds several needles is listed once per needle.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string bytes = Slurp(it->path());
    for (const auto& needle : needles) {
      if (bytes.find(needle) != std::string::npos) hits.push_back(it->path().string());
    }
  }
  return hits;
}

std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    // Each ASCII byte is followed by a zero byte, so "Ab" becomes 'A',0,'b',0. This is only
    // UTF-16LE for ASCII input, and each core is ASCII.
    out += c;
    out += '\0';
  }
  return out;
}

TEST_F(ProfileFaultTest, PasswordNeverReachesAFile) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (!dataHome || !cacheHome || !configHome || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "needs the test run's private XDG directories and keyring (tools/test)";

  std::random_device seed;
  // Random digits keep a leftover of an earlier run from matching. The tail adds Cyrillic and the
  // RTF specials brace and backslash.
  const std::string core = "Pw" + std::to_string(seed()) + "x" + std::to_string(seed());
  const std::string password = core + "-Секрет{\\}";
  const std::string oldCore = "Old" + std::to_string(seed());
  // An older version's plain copy, which the save must remove.
  dir.Write("project/password.rtf", RtfWriter::Write(oldCore));

  store.SaveProfile([&](ProfileField field) {
    return field == ProfileField::PPassword ? Glib::ustring(password) : NewText(field);
  });
  while (store.PasswordSaving()) g_main_context_iteration(nullptr, TRUE);
  EXPECT_FALSE(dir.Exists("project/password.rtf"));
  std::map<ProfileField, Glib::ustring> loaded;
  store.signal_password().connect(
      [&](const Glib::ustring& text) { loaded[ProfileField::PPassword] = text; });
  store.LoadProfile([&](ProfileField field, const Glib::ustring& text) { loaded[field] = text; });
  while (store.Password() == ProfileStore::PasswordState::kPending)
    g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(loaded[ProfileField::PPassword], password) << "the keyring did not keep it";

  const std::vector<std::string> needles = {core, Utf16Le(core), oldCore, Utf16Le(oldCore),
                                            RtfWriter::Write(password)};
  // The search itself must see a password where there is one.
  dir.Write("probe.txt", "x" + core + "x");
  // probe.txt holds the raw core and none of the other needles, so exactly one hit proves the
  // search reads file contents.
  EXPECT_EQ(FilesHolding(dir.Path(), needles).size(), 1u);
  std::filesystem::remove(dir.File("probe.txt"));
  std::vector<std::string> roots = {dir.Path(), dataHome, cacheHome, configHome};
  // Where the browser keeps its site data.
  if (const char* stateHome = std::getenv("XDG_STATE_HOME")) roots.push_back(stateHome);
  for (const std::string& root : roots) {
    EXPECT_EQ(FilesHolding(root, needles), std::vector<std::string>()) << "under " << root;
  }
  passwords.Clear();
}

}  // namespace
}  // namespace tarvik
