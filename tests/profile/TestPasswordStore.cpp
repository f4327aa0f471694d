/*
 * Exercises PasswordStore against the keyring reached over the test runner's bus: storing, looking
 * up, replacing and clearing a project password and per-record passwords, keeping projects apart
 * by the canonical path of their project folder, and the identifier file that lets entries follow
 * a renamed data directory, entries still named by path included. Asynchronous lookups and stores
 * are driven by turning the GLib main loop by hand. The cases with no Secret Service, or a silent
 * one, run in a child process on a private bus through RunChildTests, and each fixture's SetUp
 * skips a test in the process it does not belong to.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "profile/PasswordStore.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

using test::TempDir;

// Runs on the test runner's private bus with an unlocked gnome-keyring.
class PasswordStoreTest : public ::testing::Test {
 protected:
  // These tests need the parent's unlocked keyring, so when RunChildTests starts the binary again
  // they are skipped there and never meet the child's private bus.
  void SetUp() override {
    if (test::InChildTest()) GTEST_SKIP() << "runs in the parent only";
  }
  // A fresh data directory per test; each PasswordStore here is built from its path.
  TempDir dir_;
};

// Clear runs first so an entry left by an earlier run cannot answer the first lookup. Each
// password replaces the one before, and the empty one still comes back as a stored value rather
// than nullopt, so an empty password is told apart from none.
TEST_F(PasswordStoreTest, StoresLooksUpReplacesAndClears) {
  PasswordStore store(dir_.Path());
  store.Clear();
  EXPECT_EQ(store.Lookup(), std::nullopt);
  // The loop variable is a Glib::ustring built from each const char*, so Cyrillic, emoji,
  // backslash, brace and quote characters travel as UTF-8 through Store and Lookup.
  for (const Glib::ustring password : {"Пароль 😀 \\{}\"'", "второй", ""}) {
    store.Store(password);
    EXPECT_EQ(store.Lookup(), std::optional<Glib::ustring>(password));
  }
  store.Clear();
  EXPECT_EQ(store.Lookup(), std::nullopt);
  store.Clear();  // nothing left to clear is not a failure
}

// Two temporary data directories give two project paths, so clearing one entry must leave the
// other one found.
TEST_F(PasswordStoreTest, KeepsTwoProjectsApart) {
  TempDir other;
  PasswordStore first(dir_.Path());
  PasswordStore second(other.Path());
  EXPECT_NE(first.ProjectPath(), second.ProjectPath());
  first.Store("first");
  second.Store("second");
  EXPECT_EQ(first.Lookup(), std::optional<Glib::ustring>("first"));
  EXPECT_EQ(second.Lookup(), std::optional<Glib::ustring>("second"));
  second.Clear();
  EXPECT_EQ(first.Lookup(), std::optional<Glib::ustring>("first"));
  EXPECT_EQ(second.Lookup(), std::nullopt);
  first.Clear();
}

// The data directory is reached once directly and once through a symbolic link with a trailing
// "/./"; both must name the same project, and a password stored through one is found through the
// other.
TEST_F(PasswordStoreTest, NamesTheProjectByItsCanonicalPath) {
  std::filesystem::create_directory(dir_.File("project"));
  std::filesystem::create_directory_symlink(dir_.Path(), dir_.File("link"));
  PasswordStore direct(dir_.Path());
  PasswordStore viaLink(dir_.File("link") + "/./");
  EXPECT_EQ(direct.ProjectPath(), viaLink.ProjectPath());
  // ProjectPath is the canonical data directory with "/project" appended, so "<tmp>/link/./" and
  // "<tmp>" both give "<canonical tmp>/project".
  EXPECT_EQ(direct.ProjectPath(), std::filesystem::canonical(dir_.Path()).string() + "/project");
  direct.Store("shared");
  EXPECT_EQ(viaLink.Lookup(), std::optional<Glib::ustring>("shared"));
  direct.Clear();
}

// Moving or renaming a data directory keeps its password; a new directory at the old place has
// none, and two directories keep two passwords.
TEST_F(PasswordStoreTest, RenamedDataDirectoryKeepsItsPassword) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.File("old/project"));
  // Storing writes the identifier file kIdFile into the data directory; renaming the directory
  // carries the file along, so a store built on the new name finds the same entry.
  PasswordStore(dir_.File("old")).Store("moved along");
  EXPECT_TRUE(dir_.Exists(std::string("old/") + PasswordStore::kIdFile));
  fs::rename(dir_.File("old"), dir_.File("renamed"));
  EXPECT_EQ(PasswordStore(dir_.File("renamed")).Lookup(),
            std::optional<Glib::ustring>("moved along"));

  // A new directory at the old name has no identifier file, so it finds nothing, and its own Store
  // must not disturb the renamed directory's entry.
  fs::create_directories(dir_.File("old/project"));
  PasswordStore fresh(dir_.File("old"));
  EXPECT_EQ(fresh.Lookup(), std::nullopt);
  fresh.Store("new one");
  EXPECT_EQ(PasswordStore(dir_.File("renamed")).Lookup(),
            std::optional<Glib::ustring>("moved along"));
  EXPECT_EQ(fresh.Lookup(), std::optional<Glib::ustring>("new one"));
  fresh.Clear();
  PasswordStore(dir_.File("renamed")).Clear();
  EXPECT_EQ(PasswordStore(dir_.File("renamed")).Lookup(), std::nullopt);
}

// Entries stored before project identifiers are named by the directory's path: they are found,
// and the next Store moves them to the identifier, so that a later move keeps them too.
TEST_F(PasswordStoreTest, EntryNamedByItsPathIsFoundAndMovedToTheIdentifier) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.File("a/project"));
  const std::string path = fs::canonical(dir_.File("a/project")).string();
  // A schema under the name and attributes the store's lookups must match, so that the entry
  // written below with only the "project" attribute is one the store finds.
  const SecretSchema schema = {"org.tarvik.ProjectPassword",
                               SECRET_SCHEMA_NONE,
                               {{"project", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {"id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                               0,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
  GError* error = nullptr;
  // The variadic attribute list ends with nullptr; error is read only when the call has failed.
  ASSERT_TRUE(secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, "older entry",
                                         "by path", nullptr, &error, "project", path.c_str(),
                                         nullptr))
      << error->message;
  PasswordStore store(dir_.File("a"));
  // Found by the path alone, and the lookup does not create the identifier file.
  EXPECT_EQ(store.Lookup(), std::optional<Glib::ustring>("by path"));
  EXPECT_FALSE(dir_.Exists(std::string("a/") + PasswordStore::kIdFile));

  // Store creates the identifier file and moves the entry under it: a lookup on the path attribute
  // alone, which matches any item carrying that value, must then come back null.
  store.Store("by id");
  EXPECT_TRUE(dir_.Exists(std::string("a/") + PasswordStore::kIdFile));
  gchar* left =
      secret_password_lookup_sync(&schema, nullptr, &error, "project", path.c_str(), nullptr);
  EXPECT_EQ(left, nullptr) << "the entry under the path stayed";
  secret_password_free(left);
  // After the rename the old path no longer matches, so only the identifier can find the password.
  fs::rename(dir_.File("a"), dir_.File("b"));
  PasswordStore moved(dir_.File("b"));
  EXPECT_EQ(moved.Lookup(), std::optional<Glib::ustring>("by id"));
  moved.Clear();
}

// A catalogue's own password: under its record, apart from the project's and from other
// records' and folders'; the first one in a folder without an identifier makes it and moves the
// project's password along, so that both follow the folder.
TEST_F(PasswordStoreTest, RecordPasswordsStandApartAndFollowTheFolder) {
  namespace fs = std::filesystem;
  // Record passwords and the project password share one folder, and a second data directory holds
  // a record with the same number.
  fs::create_directories(dir_.File("a/project"));
  TempDir other;
  PasswordStore store(dir_.File("a"));
  PasswordStore elsewhere(other.Path());
  // No identifier yet: the project's password is named by the path.
  const SecretSchema schema = {"org.tarvik.ProjectPassword",
                               SECRET_SCHEMA_NONE,
                               {{"project", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {"id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                               0,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
  // As in the test above, the project password starts out under the path alone, with no identifier
  // file yet.
  const std::string path = fs::canonical(dir_.File("a/project")).string();
  GError* error = nullptr;
  ASSERT_TRUE(secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, "older entry",
                                         "profile's", nullptr, &error, "project", path.c_str(),
                                         nullptr))
      << error->message;

  // Record 7 starts absent; the first StoreRecord in a folder without identifier creates kIdFile
  // and moves the path-named project password to it, which is why Lookup still gives "profile's"
  // afterwards.
  EXPECT_EQ(store.LookupRecord(7), std::nullopt);
  store.StoreRecord(7, "Свой-Пароль 7");
  store.StoreRecord(8, "eight");
  // Same record number in another folder: its entry must not replace record 7 here.
  elsewhere.StoreRecord(7, "other folder");
  EXPECT_TRUE(dir_.Exists(std::string("a/") + PasswordStore::kIdFile));
  EXPECT_EQ(store.Lookup(), std::optional<Glib::ustring>("profile's"));
  EXPECT_EQ(store.LookupRecord(7), std::optional<Glib::ustring>("Свой-Пароль 7"));
  EXPECT_EQ(store.LookupRecord(8), std::optional<Glib::ustring>("eight"));
  EXPECT_EQ(elsewhere.LookupRecord(7), std::optional<Glib::ustring>("other folder"));

  // The project's password is not a record's, nor the other way round.
  store.Clear();
  // Clear removes only the project password; record 7 stays found.
  EXPECT_EQ(store.Lookup(), std::nullopt);
  EXPECT_EQ(store.LookupRecord(7), std::optional<Glib::ustring>("Свой-Пароль 7"));
  store.Store("profile's again");
  // ClearRecord likewise leaves the project password that was stored again just before.
  store.ClearRecord(7);
  store.ClearRecord(7);  // nothing left to clear is not a failure
  EXPECT_EQ(store.LookupRecord(7), std::nullopt);
  EXPECT_EQ(store.Lookup(), std::optional<Glib::ustring>("profile's again"));

  // Renaming the folder: record 8, stored under the identifier, is found from the new name.
  fs::rename(dir_.File("a"), dir_.File("b"));
  PasswordStore moved(dir_.File("b"));
  EXPECT_EQ(moved.LookupRecord(8), std::optional<Glib::ustring>("eight"));
  moved.ClearRecord(8);
  moved.Clear();
  elsewhere.ClearRecord(7);
}

// The asynchronous lookup, as the window uses it, through the identifier and the old path alike.
TEST_F(PasswordStoreTest, LookupAsyncAnswersFromTheMainLoop) {
  // lookUp asks once and turns the default main context, blocking, until the callback has filled
  // answer; the check right after LookupAsync requires that the answer never arrives during the
  // call itself.
  std::filesystem::create_directories(dir_.File("project"));
  PasswordStore store(dir_.Path());
  auto lookUp = [&] {
    std::optional<PasswordLookup> answer;
    store.LookupAsync([&](const PasswordLookup& a) { answer = a; });
    EXPECT_FALSE(answer) << "answered before the main loop ran";
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return *answer;
  };
  // With nothing stored the outcome is kNone, not kFailed.
  EXPECT_EQ(lookUp().outcome, PasswordLookup::Outcome::kNone);
  store.Store("async");
  const PasswordLookup found = lookUp();
  EXPECT_EQ(found.outcome, PasswordLookup::Outcome::kFound);
  EXPECT_EQ(found.password, "async");
  store.Clear();

  // An identifier file that holds no identifier makes the lookup fail with a reason naming the
  // file, and makes Store throw instead of writing past it.
  dir_.Write(PasswordStore::kIdFile, "not an identifier\n");
  const PasswordLookup broken = lookUp();
  EXPECT_EQ(broken.outcome, PasswordLookup::Outcome::kFailed);
  EXPECT_NE(broken.reason.find(PasswordStore::kIdFile), std::string::npos) << broken.reason;
  EXPECT_THROW(store.Store("over it"), std::runtime_error);
}

// The store the window's Save uses: its answer comes from the main loop, once, and a later store
// replaces one still under way.
TEST_F(PasswordStoreTest, StoreAsyncAnswersFromTheMainLoopAndTheLatestWins) {
  // Two stores start back to back; only the second callback may run, with an empty string for
  // success, and the keyring must then hold the second password.
  std::filesystem::create_directories(dir_.File("project"));
  PasswordStore store(dir_.Path());
  std::vector<std::string> answers;
  store.StoreAsync("первый", [&](const std::string& f) { answers.push_back("первый:" + f); });
  store.StoreAsync("второй 😀", [&](const std::string& f) { answers.push_back("второй:" + f); });
  EXPECT_TRUE(answers.empty()) << "answered before the main loop ran";
  while (answers.empty()) g_main_context_iteration(nullptr, TRUE);
  // A superseded store's late answer would come within these turns of the loop.
  bool waited = false;
  // A one-shot 300 ms timer sets waited; turning the loop until it fires gives a late answer from
  // the first store time to arrive and show up in answers.
  g_timeout_add(
      300,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  while (!waited) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(answers, std::vector<std::string>{"второй:"});
  EXPECT_EQ(store.Lookup(), Glib::ustring("второй 😀"));
  EXPECT_TRUE(dir_.Exists(PasswordStore::kIdFile));

  // Gone before its answer: nothing is called.
  {
    // A store destroyed while its StoreAsync is under way must never call the callback; the
    // ADD_FAILURE in it fails the test if it does.
    PasswordStore gone(dir_.Path());
    gone.StoreAsync("третий", [](const std::string&) { ADD_FAILURE() << "answered when gone"; });
  }
  // Up to 50 non-blocking turns, stopping once nothing is pending, let any late answer come
  // through before the final Clear.
  for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  store.Clear();
}

TEST_F(PasswordStoreTest, FailsCleanlyWithoutASecretService) {
  test::PrivateBus bus;
  std::string output;
  EXPECT_TRUE(test::RunChildTests("NoSecretService.*",
                                  {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()}, &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

// The same with the silent service of the child test below; its one test must pass.
TEST_F(PasswordStoreTest, GivesUpOnASecretServiceThatDoesNotAnswer) {
  test::PrivateBus bus;
  std::string output;
  EXPECT_TRUE(test::RunChildTests("SilentSecretService.*",
                                  {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()}, &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The mirror of PasswordStoreTest: these tests run only in the child started by RunChildTests.
class ChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::InChildTest()) GTEST_SKIP() << "run by the tests above, in a child process";
  }
  TempDir dir_;
};

using NoSecretService = ChildTest;

// Without a service Lookup throws instead of giving nullopt, Store throws a message that starts
// with the program's Russian text and leaves out the password, and Clear throws too.
TEST_F(NoSecretService, LookupGivesNothingAndStoreThrows) {
  PasswordStore store(dir_.Path());
  EXPECT_THROW(store.Lookup(), std::runtime_error);
  try {
    store.Store("secret-value");
    FAIL() << "stored without a Secret Service";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    // rfind(prefix, 0) == 0 holds only when the message starts with that prefix.
    EXPECT_EQ(message.rfind("Не удалось сохранить пароль в хранилище паролей", 0), 0u) << message;
    EXPECT_EQ(message.find("secret-value"), std::string::npos);
  }
  EXPECT_THROW(store.Clear(), std::runtime_error);
}

// The reason is the program's own, in Russian, and never holds the password.
TEST_F(NoSecretService, StoreAsyncSaysWhyInRussian) {
  std::filesystem::create_directories(dir_.File("project"));
  PasswordStore store(dir_.Path());
  std::optional<std::string> failure;
  store.StoreAsync("secret-value", [&](const std::string& f) { failure = f; });
  while (!failure) g_main_context_iteration(nullptr, TRUE);
  // The reason is the general Russian sentence followed by the one for a service that is not
  // running, and carries neither a D-Bus name nor the password.
  EXPECT_EQ(failure->rfind("Не удалось сохранить пароль в хранилище паролей: в системе не "
                           "запущена служба хранилища паролей",
                           0),
            0u)
      << *failure;
  EXPECT_EQ(failure->find("org.freedesktop"), std::string::npos) << *failure;
  EXPECT_EQ(failure->find("secret-value"), std::string::npos);
}

using SilentSecretService = ChildTest;

// A connection filter that drops every incoming method call: returning nullptr drops the message,
// and the filter releases the reference it was handed. Outgoing messages and incoming replies pass
// unchanged, so this connection can still talk to the bus daemon.
GDBusMessage* DropMethodCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                              gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;
  }
  return message;
}

// Owns the Secret Service's name on the bus but never answers: calls must still end.
TEST_F(SilentSecretService, CallsEndAfterTheTimeout) {
  // The child's own connection; MESSAGE_BUS_CONNECTION makes it register with the bus daemon so
  // that it can own a name.
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(connection, nullptr) << error->message;
  // The filter is in place before the name is requested, so no call to the service name can ever
  // be answered.
  g_dbus_connection_add_filter(connection, DropMethodCalls, nullptr, nullptr);
  // Owning "org.freedesktop.secrets" routes the store's calls to this connection, where the filter
  // drops them.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 0u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  ASSERT_NE(reply, nullptr) << error->message;
  g_variant_unref(reply);
  // The second argument bounds how long the store's calls wait; with 300 the lookup and the store
  // must give up and throw, the store saying the service did not answer.
  PasswordStore store(dir_.Path(), 300);
  EXPECT_THROW(store.Lookup(), std::runtime_error);
  try {
    store.Store("x");
    FAIL() << "a silent Secret Service counted as written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("не ответило"), std::string::npos) << e.what();
  }
  g_object_unref(connection);
}

}  // namespace
}  // namespace tarvik
