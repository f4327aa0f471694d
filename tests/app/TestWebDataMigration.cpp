// The site data earlier versions kept in the data folder and in $XDG_DATA_HOME/tarvik moves once
// to where it lives now; nothing else moves, and what cannot move stays and is named.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/WebDataLocation.h"
#include "app/WebDataMigration.h"
#include "tests/app/WebDataProbe.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::HttpServer;
using test::TempDir;

// The first bytes of an SQLite database, as WebKit's cookie database begins.
const std::string kSqlite = std::string("SQLite format 3", 16) + "cookie rows";

// An old layout under one temporary home: the desktop folder, the old cache, the new places.
class WebDataMigrationTest : public ::testing::Test {
 protected:
  std::string Desktop(const std::string& name = "") const {
    return home.File("data/tarvik" + (name.empty() ? "" : "/" + name));
  }
  WebsiteFolders Old() const { return {Desktop(), home.File("cache/tarvik")}; }
  WebsiteFolders New(const std::string& dataDir) const {
    return WebDataLocation::For(dataDir, home.File("state"), home.File("cache"));
  }
  // The old browser's site data, in `dir`.
  void WriteSiteData(const std::string& dir) const {
    Write(dir + "/cookies.sqlite", kSqlite);
    Write(dir + "/storage/salt", "salt");
    Write(dir + "/localstorage/http_127.0.0.1_80.localstorage", "local");
    Write(dir + "/databases/indexeddb/v1/db", "indexed");
    Write(dir + "/mediakeys/v1/salt", "keys");
    Write(dir + "/serviceworkers/registrations", "workers");
    Write(dir + "/deviceidhashsalts/1/salt", "devices");
  }
  static void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(g_file_set_contents(path.c_str(), bytes.data(), bytes.size(), nullptr)) << path;
  }
  static std::string Read(const std::string& path) {
    gchar* bytes = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(path.c_str(), &bytes, &size, nullptr)) return "(missing)";
    std::string text(bytes, size);
    g_free(bytes);
    return text;
  }
  static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

  TempDir home;
};

TEST_F(WebDataMigrationTest, TheOldSiteDataMovesOnceAndNothingElseMoves) {
  WriteSiteData(Desktop());
  Write(Old().cache + "/WebKitCache/Version 17/salt", "cache");
  Write(Old().cache + "/hsts-storage.sqlite", kSqlite);
  // The program's own files and somebody else's beside them.
  const std::vector<std::pair<std::string, std::string>> stays = {
      {Desktop("index.rtf"), "catalogue"},      {Desktop("project/PName.rtf"), "profile"},
      {Desktop("notes.txt"), "notes"},          {Desktop("itp"), "a file, not WebKit's folder"},
      {Desktop("Storage/x"), "another name"},   {Desktop("cookies.sqlite.bak"), "a backup"},
      {Old().cache + "/thumbnails/x", "other"},
  };
  for (const auto& [path, bytes] : stays) Write(path, bytes);

  const WebsiteFolders to = New(Desktop());
  EXPECT_EQ(WebDataMigration::Run(Desktop(), Old(), to), "");
  for (const char* gone : {"cookies.sqlite", "storage", "localstorage", "databases", "mediakeys",
                           "serviceworkers", "deviceidhashsalts"})
    EXPECT_FALSE(Exists(Desktop(gone))) << gone;
  EXPECT_EQ(Read(to.data + "/cookies.sqlite"), kSqlite);
  EXPECT_EQ(Read(to.data + "/storage/salt"), "salt");
  EXPECT_EQ(Read(to.data + "/databases/indexeddb/v1/db"), "indexed");
  EXPECT_EQ(Read(to.data + "/deviceidhashsalts/1/salt"), "devices");
  EXPECT_EQ(Read(to.cache + "/WebKitCache/Version 17/salt"), "cache");
  EXPECT_EQ(Read(to.cache + "/hsts-storage.sqlite"), kSqlite);
  EXPECT_FALSE(Exists(to.data + "/itp"));
  for (const auto& [path, bytes] : stays) EXPECT_EQ(Read(path), bytes) << path;

  // The next start finds nothing to move and leaves the moved data as it is.
  Write(to.data + "/cookies.sqlite", kSqlite + " and a newer login");
  EXPECT_EQ(WebDataMigration::Run(Desktop(), Old(), to), "");
  EXPECT_EQ(Read(to.data + "/cookies.sqlite"), kSqlite + " and a newer login");
  for (const auto& [path, bytes] : stays) EXPECT_EQ(Read(path), bytes) << path;
}

TEST_F(WebDataMigrationTest, AnotherFolderGivesUpOnlyACopyOfTheOldSiteData) {
  // The current directory of a terminal start, with folders of WebKit's names that are not
  // WebKit's: without the old cookie database beside them they stay, and so does a
  // "cookies.sqlite" that is no database.
  TempDir work;
  Write(work.File("storage/photo.jpg"), "photo");
  Write(work.File("databases/shop.db"), "shop");
  Write(work.File("cookies.sqlite"), "not a database");
  {
    test::ScopedChdir in(work.Path());
    EXPECT_EQ(WebDataMigration::Run(".", Old(), New(".")), "");
  }
  EXPECT_EQ(Read(work.File("storage/photo.jpg")), "photo");
  EXPECT_EQ(Read(work.File("databases/shop.db")), "shop");
  EXPECT_EQ(Read(work.File("cookies.sqlite")), "not a database");
  EXPECT_FALSE(Exists(New(work.Path()).data));

  // A copy of the old desktop folder moves, to this folder's place, not another's.
  TempDir copy;
  WriteSiteData(copy.Path());
  Write(copy.File("index.rtf"), "catalogue");
  EXPECT_EQ(WebDataMigration::Run(copy.Path(), Old(), New(copy.Path())), "");
  EXPECT_EQ(Read(New(copy.Path()).data + "/cookies.sqlite"), kSqlite);
  EXPECT_EQ(Read(New(copy.Path()).data + "/storage/salt"), "salt");
  EXPECT_FALSE(Exists(copy.File("storage")));
  EXPECT_EQ(Read(copy.File("index.rtf")), "catalogue");
  EXPECT_FALSE(Exists(New(Desktop()).data));
}

TEST_F(WebDataMigrationTest, WhatCannotMoveStaysWhereItWasAndIsNamed) {
  WriteSiteData(Desktop());
  const WebsiteFolders to = New(Desktop());
  // Already there: the new place keeps its own, the old one stays.
  Write(to.data + "/cookies.sqlite", kSqlite + " newer");
  const std::string conflict = WebDataMigration::Run(Desktop(), Old(), to);
  EXPECT_NE(conflict.find("«cookies.sqlite» из «" + Desktop() + "»"), std::string::npos)
      << conflict;
  EXPECT_NE(conflict.find("ничего не удалено"), std::string::npos) << conflict;
  EXPECT_EQ(Read(Desktop("cookies.sqlite")), kSqlite);
  EXPECT_EQ(Read(to.data + "/cookies.sqlite"), kSqlite + " newer");
  EXPECT_EQ(Read(to.data + "/storage/salt"), "salt");

  // The new place cannot be made: everything stays.
  TempDir other;
  WriteSiteData(other.File("data/tarvik"));
  Write(other.File("state"), "a file where the folder would be");
  const WebsiteFolders blocked =
      WebDataLocation::For(other.File("data/tarvik"), other.File("state"), other.File("cache"));
  const std::string failure = WebDataMigration::Run(
      other.File("data/tarvik"), {other.File("data/tarvik"), other.File("cache/tarvik")}, blocked);
  EXPECT_NE(failure.find("«" + blocked.data + "» не удалось создать"), std::string::npos)
      << failure;
  EXPECT_NE(failure.find("ничего не удалено"), std::string::npos) << failure;
  EXPECT_EQ(Read(other.File("data/tarvik/cookies.sqlite")), kSqlite);
  EXPECT_EQ(Read(other.File("data/tarvik/storage/salt")), "salt");
}

TEST(Program, ALoginMadeBeforeTheUpdateIsStillSentAfterIt) {
  TempDir home, work;
  HttpServer server;
  HttpServer::Response login;
  login.body = "<html><head><title>Login</title></head><body>logged in</body></html>";
  login.headers.emplace_back("Set-Cookie", "login=old; Max-Age=3600; Path=/");
  server.Route("/login", login);
  server.Page("/check", "<html><head><title>Check</title></head><body>check</body></html>");

  // A real cookie database of WebKit's, put where earlier versions kept it.
  const std::string scratch = work.File("scratch");
  ASSERT_TRUE(test::WebDataProbe::Run({"--data-dir", scratch}, server.Url("/login"), work.Path(),
                                      home.Path())
                  .loaded);
  const std::string made =
      WebDataLocation::For(scratch, home.File("state"), home.File("cache")).data;
  const std::string desktop = home.File("data/tarvik");
  fs::create_directories(desktop);
  for (const char* name : {"cookies.sqlite", "storage"})
    fs::rename(made + "/" + name, desktop + "/" + name);

  const auto run =
      test::WebDataProbe::Run({"--desktop"}, server.Url("/check"), work.Path(), home.Path());
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(server.CookieSentWith("/check"), "login=old");
  EXPECT_FALSE(fs::exists(desktop + "/cookies.sqlite"));
  EXPECT_FALSE(fs::exists(desktop + "/storage"));

  // An earlier version run once more leaves a database again: it stays, the start says so, and
  // the moved login is the one in use.
  fs::copy_file(WebDataLocation::For(desktop, home.File("state"), home.File("cache")).data +
                    "/cookies.sqlite",
                desktop + "/cookies.sqlite");
  const auto again =
      test::WebDataProbe::Run({"--desktop"}, server.Url("/check?again"), work.Path(), home.Path());
  ASSERT_TRUE(again.loaded);
  EXPECT_NE(again.printed.find("«cookies.sqlite» из «" + desktop + "»"), std::string::npos)
      << again.printed;
  EXPECT_TRUE(fs::exists(desktop + "/cookies.sqlite"));
  EXPECT_EQ(server.CookieSentWith("/check?again"), "login=old");
}

}  // namespace
}  // namespace tarvik
