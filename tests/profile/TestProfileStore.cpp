/*
 * Tests ProfileStore, which keeps a project profile as one RTF file per field in the data
 * directory's "project" folder and keeps its password in the keyring through a PasswordStore. The
 * parent-process fixture saves sample fields, loads them back and breaks single files to check
 * that load and save stop at the broken file in field order, leaving what lies before and after as
 * expected and no temporary file behind. The password travels apart: LoadProfile hands it out
 * later through signal_password and SaveProfile finishes it through PasswordSaving, both completed
 * by turning the main loop. Cases without a keyring, or with a late or failing one, run in child
 * processes on a private bus, sharing the parent's directory through TARVIK_TEST_PROFILE_DIR.
 */
#include <gtest/gtest.h>
#include <sigc++/connection.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "profile/PasswordStore.h"
#include "profile/ProfileStore.h"
#include "profile/ProfileVariants.h"
#include "profile/RtfReader.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/FakeSecretService.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using Fields = std::map<ProfileField, Glib::ustring>;

// Reads a sample file from the test data tree whole and in binary; a file that cannot be opened
// gives an empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TARVIK_TEST_DATA) + "/profile/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a text for every field: texts is indexed by the field's enum value, so its twelve entries
// must follow that order, and the entry left null takes longText.
Fields SampleFields() {
  Fields fields;
  // longText grows by the same phrase until it holds at least 3000 bytes; the Cyrillic letters
  // take two bytes each in UTF-8, so it has fewer characters than that. Its braces and backslash
  // need RTF escaping.
  std::string longText;
  while (longText.size() < 3000) longText += "Описание {проекта} \\ длинное ";
  const char* texts[] = {"http://example.org/",
                         "Мой сайт",
                         nullptr,  // the long one
                         "C:\\путь\\ {x} }{",
                         "ключ, слово, ещё",
                         "",
                         "Иван",
                         "Петров",
                         "ivan@example.org",
                         "ivan",
                         "пароль \\{} 😀",
                         "http://example.org/links.html"};
  for (const ProfileFieldInfo& info : ProfileFields()) {
    const char* text = texts[static_cast<int>(info.field)];
    fields[info.field] = text ? text : longText;
  }
  return fields;
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  // childTest_ is false, so these tests run in the parent and are skipped in a child; a project
  // folder is made and the keyring cleared so each test starts from an empty profile.
  void SetUp() override {
    if (test::InChildTest() != childTest_) GTEST_SKIP() << "runs in the other process";
    fs::create_directory(dir_.File("project"));
    passwords_.Clear();
  }
  void TearDown() override {
    // A skipped test never cleared the keyring in SetUp, so it leaves it alone here too.
    if (!IsSkipped()) passwords_.Clear();
  }

  // Collects everything a load hands out, from the per-file callback and from signal_password, and
  // fails if a field arrives twice, as a password given both from a file and from the keyring
  // would.
  Fields Load() {
    Fields fields;
    auto set = [&](ProfileField f, const Glib::ustring& text) {
      EXPECT_EQ(fields.count(f), 0u) << "set twice";
      fields[f] = text;
    };
    sigc::connection password = store_.signal_password().connect(
        [&](const Glib::ustring& text) { set(ProfileField::PPassword, text); });
    store_.LoadProfile(set);
    // The password may come after LoadProfile returns, so the signal stays connected until the
    // state leaves kPending.
    WaitForThePassword();
    password.disconnect();
    return fields;
  }

  // The keyring answers through the main loop.
  void WaitForThePassword() {
    while (store_.Password() == ProfileStore::PasswordState::kPending)
      g_main_context_iteration(nullptr, TRUE);
  }

  // What the load gives, and the failure it ended with ("" when none).
  std::string LoadExpectingFailure(Fields& fields) {
    std::string failure;
    sigc::connection password = store_.signal_password().connect(
        [&](const Glib::ustring& text) { fields[ProfileField::PPassword] = text; });
    // LoadProfile throws std::runtime_error at a broken file; fields set before the throw stay in
    // fields, and the loop is still turned for the password afterwards.
    try {
      store_.LoadProfile([&](ProfileField f, const Glib::ustring& text) { fields[f] = text; });
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    WaitForThePassword();
    password.disconnect();
    return failure;
  }

  // Saved once the keyring has answered too.
  void Save(const Fields& fields) {
    // SaveProfile asks for each field through the getter, and fields.at throws on a missing key,
    // so fields must hold every field, the password included. Waiting on PasswordSaving makes Save
    // end only after the keyring has answered.
    store_.SaveProfile([&](ProfileField f) { return fields.at(f); });
    while (store_.PasswordSaving()) g_main_context_iteration(nullptr, TRUE);
  }

  // Gives the message of a failed save, or "" when it succeeded.
  std::string SaveFailure(const Fields& fields) {
    try {
      Save(fields);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  // The field's file path relative to the data directory, such as "project/name.rtf".
  std::string FieldFile(ProfileField f) const { return InfoOf(f).file; }

  bool childTest_ = false;
  test::TempDir dir_;
  // Declared in this order because each initializer uses the member before it: dir_ gives the
  // path, and store_ is built on passwords_.
  PasswordStore passwords_{dir_.Path()};
  ProfileStore store_{dir_.Path(), passwords_};
};

// Without url.rtf nothing is set, though name.rtf and a keyring password exist; a directory at
// that path changes nothing.
TEST_F(ProfileStoreTest, FirstStartSetsNothingEvenWithOtherFilesPresent) {
  dir_.Write("project/name.rtf", "Name");
  passwords_.Store("stored");
  EXPECT_TRUE(Load().empty());
  fs::create_directory(dir_.File("project/url.rtf"));  // a directory does not count
  EXPECT_TRUE(Load().empty());
}

// A round trip of every sample field, followed by a look at the bytes on disk.
TEST_F(ProfileStoreTest, SaveThenLoadGivesEveryFieldBack) {
  const Fields fields = SampleFields();
  Save(fields);
  EXPECT_EQ(Load(), fields);

  // Eleven one-paragraph documents; the password is in none of them.
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) {
      EXPECT_FALSE(dir_.Exists(info.file));
      continue;
    }
    const std::string bytes = dir_.Read(info.file);
    // Each file is RTF from its first byte, and its first paragraph is exactly the field's UTF-8
    // bytes.
    EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u) << info.file;
    EXPECT_EQ(RtfReader::FirstParagraph(bytes), fields.at(info.field).raw());
  }
  for (const auto& entry : fs::directory_iterator(dir_.File("project"))) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find("\\u1087?\\u1072?\\u1088?\\u1086?\\u1083?\\u1100?"), std::string::npos)
        << entry.path();
    EXPECT_EQ(entry.path().filename().string().front() == '.', false) << "temporary file left";
  }
  // The password went to the keyring instead of a file.
  EXPECT_EQ(passwords_.Lookup(), fields.at(ProfileField::PPassword));
}

// Saving variants and then the profile again must leave each field file unchanged byte for byte;
// only the variants file, whose kFileName carries the "project/" prefix, is left out of the
// comparison.
TEST_F(ProfileStoreTest, VariantsLeaveTheFilesByteForByteAndTheFirstVariantInThem) {
  const Fields fields = SampleFields();
  Save(fields);
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::directory_iterator(dir_.File("project")))
    before[entry.path().filename().string()] =
        dir_.Read("project/" + entry.path().filename().string());

  ProfileVariants variants;
  variants.SetFurther(ProfileField::PName, {"Второе название", "Третье название"});
  variants.SetFurther(ProfileField::PDescription, {"Второе описание"});
  variants.SetFurther(ProfileField::PsmallDiscription, {"Второе краткое"});
  variants.SetRotate(true);
  variants.Save(dir_.Path());
  Save(fields);

  std::map<std::string, std::string> after;
  for (const auto& entry : fs::directory_iterator(dir_.File("project"))) {
    const std::string name = entry.path().filename().string();
    if ("project/" + name == ProfileVariants::kFileName) continue;
    after[name] = dir_.Read("project/" + name);
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(Load(), fields);  // the files hold the first variant, as before
  ProfileVariants loaded;
  loaded.Load(dir_.Path());
  // The variants read back compare equal to those saved.
  EXPECT_EQ(loaded, variants);
}

// Empty texts still give one file per field with an empty first paragraph, and they load back as
// empty strings, not as unset fields.
TEST_F(ProfileStoreTest, SaveOfEmptyFieldsWritesEmptyDocumentsThatLoadAsEmpty) {
  Fields empty;
  for (const ProfileFieldInfo& info : ProfileFields()) empty[info.field] = "";
  Save(empty);
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field != ProfileField::PPassword) {
      EXPECT_EQ(RtfReader::FirstParagraph(dir_.Read(info.file)), "") << info.file;
    }
  }
  EXPECT_EQ(Load(), empty);
}

// Files written by other programs, plain text and several RTF dialects and code pages among them,
// each load as their first paragraph; an empty file gives an empty field.
TEST_F(ProfileStoreTest, LoadsFilesOfOtherProgramsAndSaveKeepsOneParagraph) {
  dir_.Write("project/url.rtf", Fixture("several_paragraphs.rtf"));
  dir_.Write("project/name.rtf", Fixture("word_cp1251.rtf"));
  dir_.Write("project/description.rtf", Fixture("plain_cp1251.txt"));
  dir_.Write("project/smalldescription.rtf", "");
  dir_.Write("project/keywords.rtf", Fixture("textedit.rtf"));
  dir_.Write("project/keywords2.rtf", Fixture("plain_utf8.txt"));
  dir_.Write("project/vname.rtf", Fixture("table.rtf"));
  dir_.Write("project/vsname.rtf", Fixture("field.rtf"));
  dir_.Write("project/mail.rtf", Fixture("pandoc.rtf"));
  dir_.Write("project/login.rtf", Fixture("abiword.rtf"));
  dir_.Write("project/page.rtf", Fixture("libreoffice.rtf"));
  const Fields loaded = Load();
  const Fields expected = {
      {ProfileField::PURL, "First"},
      {ProfileField::PName, "Мой сайт – лучший каталог “Мира” (C:\\path\\ {x})"},
      {ProfileField::PDescription, "Первая строка"},
      {ProfileField::PsmallDiscription, ""},
      {ProfileField::Pkeywords, "Привет, TextEdit “quoted”"},
      {ProfileField::Pkeywords2, "Первая строка"},
      {ProfileField::PVName, "Cell one"},
      {ProfileField::PVSName, "See example.org and 1 here"},
      {ProfileField::PMail, "Pandoc emphasis — Привет code"},
      {ProfileField::PLogin, "Аби Ворд"},
      {ProfileField::PPage, "Русский 汉字 and a footnote end"},
  };
  EXPECT_EQ(loaded, expected);

  // Saving what was loaded rewrites each file with that one paragraph, so the later paragraphs'
  // words disappear from url.rtf and page.rtf.
  Fields toSave = loaded;
  // Save reads every field with at, so the password needs an entry; the empty password it stores
  // is what the next Load hands back.
  toSave[ProfileField::PPassword] = "";
  Save(toSave);
  EXPECT_EQ(dir_.Read("project/url.rtf").find("Second"), std::string::npos);
  EXPECT_EQ(dir_.Read("project/page.rtf").find("Next"), std::string::npos);
  toSave[ProfileField::PPassword] = "";
  EXPECT_EQ(Load(), toSave);
}

// One way to break a profile file: the name the case prints under, the change made to the saved
// directory, and the exact message the load must throw.
struct LoadFailure {
  const char* name;
  void (*breakIt)(const test::TempDir&);
  const char* message;
};

class ProfileStoreLoadFailure : public ProfileStoreTest,
                                public ::testing::WithParamInterface<LoadFailure> {};

// Saves the samples, breaks one file, then loads.
TEST_P(ProfileStoreLoadFailure, StopsAtTheFileAndKeepsTheFieldsBefore) {
  Fields fields = SampleFields();
  Save(fields);
  GetParam().breakIt(dir_);
  Fields loaded;
  EXPECT_EQ(LoadExpectingFailure(loaded), GetParam().message);
  // Everything in load order before the broken file is set, nothing from it on.
  const std::string broken = std::string(GetParam().message).substr(sizeof "Cannot open file");
  bool reached = false;
  for (const ProfileFieldInfo& info : ProfileFields()) {
    // reached turns true at the broken file and stays true; fields from there on must be absent
    // and those before it equal to what was saved, the password being checked only when its own
    // file is the broken one.
    reached = reached || broken == info.file;
    // The keyring is asked whatever the files hold.
    if (info.field == ProfileField::PPassword && broken != info.file) continue;
    if (reached) {
      EXPECT_EQ(loaded.count(info.field), 0u) << info.name;
    } else {
      // operator[] inserts an empty text for a missing field, so a field left unset fails here
      // unless its saved text was empty.
      EXPECT_EQ(loaded[info.field], fields[info.field]) << info.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStoreLoadFailure,
    ::testing::Values(LoadFailure{"Missing",
                                  [](const test::TempDir& d) {
                                    fs::remove(d.File("project/name.rtf"));
                                  },
                                  "Cannot open file project/name.rtf"},
                      LoadFailure{"Directory",
                                  [](const test::TempDir& d) {
                                    fs::remove(d.File("project/mail.rtf"));
                                    fs::create_directory(d.File("project/mail.rtf"));
                                  },
                                  "Cannot open file project/mail.rtf"},
                      LoadFailure{"Fifo",
                                  [](const test::TempDir& d) {
                                    fs::remove(d.File("project/page.rtf"));
                                    // Opening a FIFO for reading waits for a writer; the load must
                                    // instead end with the usual message.
                                    ASSERT_EQ(mkfifo(d.File("project/page.rtf").c_str(), 0600), 0);
                                  },
                                  "Cannot open file project/page.rtf"},
                      LoadFailure{"PasswordFileIsADirectory",
                                  [](const test::TempDir& d) {
                                    PasswordStore(d.Path()).Clear();
                                    fs::create_directory(d.File("project/password.rtf"));
                                  },
                                  "Cannot open file project/password.rtf"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

// RTF that the reader cannot follow to its end is not plain text: its code must never reach the
// field (and from there the clipboard).
TEST_F(ProfileStoreTest, RtfThatCannotBeReadFailsInsteadOfShowingItsCode) {
  std::string changingState = "{\\rtf1 ";
  for (int i = 0; i < 500001; ++i) changingState += "{\\uc1 {\\uc2 ";
  const std::string cases[] = {changingState, changingState + "x" + std::string(1000002, '}')};
  const Fields fields = SampleFields();
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 40));
    Save(fields);
    dir_.Write("project/login.rtf", bytes);
    Fields loaded;
    // mail.rtf, read before login.rtf, is set; login and page, read from there on, are not.
    EXPECT_EQ(LoadExpectingFailure(loaded), "Failed to Load Stream");
    EXPECT_EQ(loaded.count(ProfileField::PLogin), 0u) << loaded[ProfileField::PLogin];
    EXPECT_EQ(loaded[ProfileField::PMail], fields.at(ProfileField::PMail));
    EXPECT_EQ(loaded.count(ProfileField::PPage), 0u);
  }
}

// Nested as deep as other programs still read: the text is there, and so are the files after it.
TEST_F(ProfileStoreTest, ReadsAFileNestedThousandsOfGroupsDeep) {
  // 5000 groups open before the text and 5000 close after it; the text must come through, and
  // page.rtf, read after login.rtf, must load too.
  const Fields fields = SampleFields();
  Save(fields);
  dir_.Write("project/login.rtf", "{\\rtf1 " + std::string(5000, '{') + "\\u1051?ogin" +
                                      std::string(5000, '}') + "\\par}");
  const Fields loaded = Load();
  EXPECT_EQ(loaded.at(ProfileField::PLogin), "Лogin");
  EXPECT_EQ(loaded.at(ProfileField::PPage), fields.at(ProfileField::PPage));
}

TEST_F(ProfileStoreTest, LoadFailsOnAnUnreadableFile) {
  Save(SampleFields());
  // The data directory is opened to others for search only and vname.rtf loses every permission;
  // AsOrdinaryUser drops root for the load, so opening that file must fail.
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(dir_.File("project/vname.rtf"), fs::perms::none);
  Fields loaded;
  std::string message;
  {
    test::AsOrdinaryUser user;  // root would read it anyway
    message = LoadExpectingFailure(loaded);
  }
  EXPECT_EQ(message, "Cannot open file project/vname.rtf");
  // The field read after vname.rtf is left unset, which operator[] shows as empty.
  EXPECT_EQ(loaded[ProfileField::PVSName], "");
}

// With the keyring cleared, an RTF password.rtf supplies the password from its first paragraph
// only, and the fields after it still load.
TEST_F(ProfileStoreTest, PasswordMovesFromItsOldFileIntoTheKeyring) {
  Fields fields = SampleFields();
  Save(fields);
  passwords_.Clear();
  dir_.Write("project/password.rtf", "{\\rtf1\\ansi \\'70\\'61ss \\u1046?\\par old}");
  Fields loaded = Load();
  EXPECT_EQ(loaded[ProfileField::PPassword], "pass Ж");
  EXPECT_EQ(loaded[ProfileField::PPage], fields[ProfileField::PPage]);

  // The next save removes password.rtf and puts its text in the keyring.
  Save(loaded);
  EXPECT_FALSE(dir_.Exists("project/password.rtf"));
  EXPECT_EQ(passwords_.Lookup(), Glib::ustring("pass Ж"));

  // From now on the keyring wins over a file of that name.
  dir_.Write("project/password.rtf", "other");
  EXPECT_EQ(Load()[ProfileField::PPassword], "pass Ж");
}

// With no keyring entry and no password file the password field is never set, yet the load goes on
// to the last field.
TEST_F(ProfileStoreTest, NoPasswordAnywhereLeavesTheFieldAndGoesOn) {
  Fields fields = SampleFields();
  Save(fields);
  passwords_.Clear();
  const Fields loaded = Load();
  EXPECT_EQ(loaded.count(ProfileField::PPassword), 0u);
  EXPECT_EQ(loaded.at(ProfileField::PPage), fields[ProfileField::PPage]);
}

// With the project folder gone the first file cannot be created; the folder is not made again and
// no password is stored, so nothing is written anywhere.
TEST_F(ProfileStoreTest, SaveWithoutTheProjectDirectoryWritesNothing) {
  fs::remove(dir_.File("project"));
  EXPECT_EQ(SaveFailure(SampleFields()), "Cannot create file project/url.rtf");
  EXPECT_FALSE(dir_.Exists("project"));
  EXPECT_EQ(passwords_.Lookup(), std::nullopt);
}

// One save failure: the field whose file is broken, how it is broken, and the expected message.
struct SaveFailureCase {
  const char* name;
  ProfileField broken;
  void (*breakIt)(const std::string& path);
  const char* message;
};

class ProfileStoreSaveFailure : public ProfileStoreTest,
                                public ::testing::WithParamInterface<SaveFailureCase> {};

// Every field gets " new" appended; fields before the broken one in save order must hold the new
// text, and the broken field and every one after it the old text, the keyring's password included.
TEST_P(ProfileStoreSaveFailure, StopsThereAndLeavesTheRestAsItWas) {
  Fields old = SampleFields();
  Save(old);
  GetParam().breakIt(dir_.File(InfoOf(GetParam().broken).file));
  Fields changed;
  for (const auto& [field, text] : old) changed[field] = text + " new";
  EXPECT_EQ(SaveFailure(changed), GetParam().message);

  bool reached = false;
  for (const ProfileFieldInfo& info : ProfileFields()) {
    reached = reached || info.field == GetParam().broken;
    const Glib::ustring& expected = reached ? old[info.field] : changed[info.field];
    if (info.field == ProfileField::PPassword) {
      EXPECT_EQ(passwords_.Lookup(), expected);
    } else if (info.field != GetParam().broken) {
      // The broken file itself is not read back, since it may now be a directory.
      EXPECT_EQ(RtfReader::FirstParagraph(dir_.Read(info.file)), expected.raw()) << info.file;
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_.File("project")))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStoreSaveFailure,
    ::testing::Values(SaveFailureCase{"ReadOnlyFile", ProfileField::Pkeywords,
                                      [](const std::string& p) {
                                        // Readable by the owner only, so creating keywords.rtf
                                        // anew must fail.
                                        fs::permissions(p, fs::perms::owner_read);
                                      },
                                      "Cannot create file project/keywords.rtf"},
                      SaveFailureCase{"Directory", ProfileField::PMail,
                                      [](const std::string& p) {
                                        // mail.rtf becomes a directory, which cannot be written as
                                        // a file.
                                        fs::remove(p);
                                        fs::create_directory(p);
                                      },
                                      "Cannot create file project/mail.rtf"}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& info) { return info.param.name; });

// url.rtf comes first and its new text is short, so it is written; the 5000-byte name goes past
// the 2048-byte file size limit, the write fails, and the former name.rtf must survive whole while
// description.rtf is not touched.
TEST_F(ProfileStoreTest, WriteErrorKeepsTheFormerFileWhole) {
  Fields old = SampleFields();
  Save(old);
  Fields changed = old;
  changed[ProfileField::PURL] = "http://new.example.org/";
  changed[ProfileField::PName] = Glib::ustring(5000, 'x');
  // A file size limit makes the write fail as a full disk would.
  const std::string failure = [&] {
    // The limit lives only inside this lambda, so the reads that follow are not held to it.
    const test::FileSizeLimit limit(2048);
    return SaveFailure(changed);
  }();
  EXPECT_EQ(failure, "Failed to Save Stream");
  EXPECT_EQ(RtfReader::FirstParagraph(dir_.Read("project/url.rtf")), "http://new.example.org/");
  EXPECT_EQ(RtfReader::FirstParagraph(dir_.Read("project/name.rtf")),
            old[ProfileField::PName].raw());
  EXPECT_EQ(RtfReader::FirstParagraph(dir_.Read("project/description.rtf")),
            old[ProfileField::PDescription].raw());
}

// Saves the samples in the parent, then runs the ProfileStoreWithoutKeyring tests in a child whose
// session bus is a private one without a keyring; both must pass.
TEST_F(ProfileStoreTest, KeyringUnavailable) {
  // The profile is prepared here; the child process sees the same directory without a keyring.
  Fields fields = SampleFields();
  Save(fields);
  test::PrivateBus bus;
  std::string output;
  EXPECT_TRUE(test::RunChildTests(
      "ProfileStoreWithoutKeyring.*",
      {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), "TARVIK_TEST_PROFILE_DIR=" + dir_.Path()},
      &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

// Child-only fixture built on the directory the parent passes in TARVIK_TEST_PROFILE_DIR, empty
// when that variable is unset.
class ProfileStoreWithoutKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::InChildTest()) GTEST_SKIP() << "run by KeyringUnavailable, in a child process";
  }
  std::string dir_ = g_getenv("TARVIK_TEST_PROFILE_DIR") ? g_getenv("TARVIK_TEST_PROFILE_DIR") : "";
  // 1000 is the same kind of second argument the silent-service test uses to bound how long
  // keyring calls wait.
  PasswordStore passwords_{dir_, 1000};
  ProfileStore store_{dir_, passwords_};
};

TEST_F(ProfileStoreWithoutKeyring, LoadGoesOnWithThePasswordFile) {
  // A plain-text password file, loaded as it stands.
  std::ofstream(dir_ + "/project/password.rtf") << "from file";
  Fields loaded;
  sigc::connection password = store_.signal_password().connect(
      [&](const Glib::ustring& text) { loaded[ProfileField::PPassword] = text; });
  store_.LoadProfile([&](ProfileField f, const Glib::ustring& text) { loaded[f] = text; });
  while (store_.Password() == ProfileStore::PasswordState::kPending)
    g_main_context_iteration(nullptr, TRUE);
  // Shown, but not taken for the profile's password: the keyring may hold another one.
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kUnavailable);
  EXPECT_EQ(loaded[ProfileField::PPassword], "from file");
  EXPECT_EQ(loaded[ProfileField::PPage], SampleFields()[ProfileField::PPage]);
  password.disconnect();
}

// Every file is written, those after the password included; the keyring's refusal is told once.
TEST_F(ProfileStoreWithoutKeyring, SaveWritesEveryFileAndTellsOnceThatThePasswordWasNotStored) {
  // The save runs with no keyring: every field file gets its new text, and password.rtf keeps its
  // old one.
  std::ofstream(dir_ + "/project/password.rtf") << "from file";
  Fields changed;
  for (auto [field, text] : SampleFields()) changed[field] = text + " new";
  std::vector<std::string> told;
  store_.signal_password_saved().connect([&](const std::string& p) { told.push_back(p); });
  store_.SaveProfile([&](ProfileField f) { return changed.at(f); });
  auto read = [&](const char* file) {
    std::ifstream in(dir_ + "/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return RtfReader::FirstParagraph(s.str());
  };
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) continue;
    EXPECT_EQ(read(info.file), changed[info.field].raw()) << info.file;
  }
  // The keyring's refusal comes later, so the save is still under way when SaveProfile returns.
  EXPECT_TRUE(store_.PasswordSaving());
  while (store_.PasswordSaving()) g_main_context_iteration(nullptr, TRUE);
  // Once the save has ended, the remaining events are drained so that a second notice, if one were
  // sent, would be counted.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Не удалось сохранить пароль", 0), 0u) << told[0];
  EXPECT_EQ(read("project/password.rtf"), "from file");
  // After the refused store the state is expected to be kReady.
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kReady);
}

// A keyring that answers after the old 5-second limit, and one that fails: in both the stored
// password stays as it is while the other fields are saved.
TEST_F(ProfileStoreTest, KeyringThatAnswersLateOrFailsKeepsTheStoredPassword) {
  // Each child gets its own private bus and a fresh password.rtf, so the second child starts from
  // the same files as the first.
  Save(SampleFields());
  for (const char* child :
       {"ProfileStoreWithFakeKeyring.LateAnswer", "ProfileStoreWithFakeKeyring.FailureThenRetry"}) {
    SCOPED_TRACE(child);
    dir_.Write("project/password.rtf", "{\\rtf1 old file\\par}");
    test::PrivateBus bus;
    std::string output;
    EXPECT_TRUE(test::RunChildTests(
        child,
        {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), "TARVIK_TEST_PROFILE_DIR=" + dir_.Path()},
        &output))
        << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }
}

// The child's fixture puts a fake Secret Service holding "stored-secret" on the private bus and
// records what signal_password shows in shown_, which starts as "(nothing)" to tell no answer from
// an empty one.
class ProfileStoreWithFakeKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::InChildTest()) GTEST_SKIP() << "run by KeyringThatAnswersLateOrFails..., a child";
    store_.signal_password().connect([this](const Glib::ustring& text) { shown_ = text; });
    for (auto [field, text] : SampleFields()) changed_[field] = text + " new";
  }

  void WaitForTheKeyring() {
    while (store_.Password() == ProfileStore::PasswordState::kPending)
      g_main_context_iteration(nullptr, TRUE);
  }

  std::string Read(const std::string& file) const {
    std::ifstream in(dir_ + "/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Saved with a new text in every field, the password field's included.
  void SaveChanged() {
    // Saves changed_ and checks that every field file holds its new text while password.rtf is
    // untouched and the fake keyring saw neither CreateItem nor Delete, so the stored password was
    // neither replaced nor removed.
    store_.SaveProfile([&](ProfileField f) { return changed_.at(f); });
    for (const ProfileFieldInfo& info : ProfileFields()) {
      if (info.field == ProfileField::PPassword) continue;
      EXPECT_EQ(RtfReader::FirstParagraph(Read(info.file)), changed_[info.field].raw());
    }
    EXPECT_EQ(Read("project/password.rtf"), "{\\rtf1 old file\\par}");
    EXPECT_EQ(keyring_.Calls("CreateItem"), 0);
    EXPECT_EQ(keyring_.Calls("Delete"), 0);
  }

  std::string dir_ = g_getenv("TARVIK_TEST_PROFILE_DIR") ? g_getenv("TARVIK_TEST_PROFILE_DIR") : "";
  test::FakeSecretService keyring_{g_getenv("DBUS_SESSION_BUS_ADDRESS"), "stored-secret"};
  PasswordStore passwords_{dir_, 1000};
  ProfileStore store_{dir_, passwords_};
  Fields changed_;
  Glib::ustring shown_ = "(nothing)";
};

TEST_F(ProfileStoreWithFakeKeyring, LateAnswer) {
  // The fake answers after 6500 ms, past the 5-second limit named above; LoadProfile returns with
  // the password pending and the files loaded, and the save goes ahead meanwhile.
  keyring_.SetDelayMs(6500);
  Fields loaded;
  store_.LoadProfile([&](ProfileField f, const Glib::ustring& text) { loaded[f] = text; });
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kPending);
  EXPECT_EQ(loaded[ProfileField::PPage], SampleFields()[ProfileField::PPage]);
  EXPECT_EQ(shown_, "(nothing)");
  SaveChanged();

  // Nothing gives up on the keyring meanwhile: its answer still fills the field.
  WaitForTheKeyring();
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kReady);
  EXPECT_EQ(shown_, "stored-secret");
}

TEST_F(ProfileStoreWithFakeKeyring, FailureThenRetry) {
  // The fake fails every call with this text; the load ends kUnavailable and keeps the text in
  // PasswordProblem.
  keyring_.SetFailure("Связка ключей повреждена");
  store_.LoadProfile([](ProfileField, const Glib::ustring&) {});
  WaitForTheKeyring();
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kUnavailable);
  EXPECT_NE(store_.PasswordProblem().find("Связка ключей повреждена"), std::string::npos)
      << store_.PasswordProblem();
  // The old file is shown, but not taken for the password: the keyring may hold another one.
  EXPECT_EQ(shown_, "old file");

  // The count of OpenSession calls before the save, so that a larger count afterwards shows the
  // save asked the keyring again.
  const int asked = keyring_.Calls("OpenSession");
  SaveChanged();
  // Save asked the keyring again.
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kPending);
  WaitForTheKeyring();
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kUnavailable);
  EXPECT_GT(keyring_.Calls("OpenSession"), asked);

  // Once the fake stops failing, RetryPasswordLookup asks again and the stored secret reaches the
  // field.
  keyring_.ClearFailure();
  store_.RetryPasswordLookup();
  WaitForTheKeyring();
  EXPECT_EQ(store_.Password(), ProfileStore::PasswordState::kReady);
  EXPECT_EQ(shown_, "stored-secret");
}

}  // namespace
}  // namespace tarvik
