// Where the main browser keeps each data folder's site data: outside the folder, one set per
// folder, down to the program started the way the menu and a terminal start it.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DataDirectory.h"
#include "app/WebDataLocation.h"
#include "tests/app/WebDataProbe.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::HttpServer;
using test::TempDir;
using test::WebDataProbe;

// A folder name to create under the temporary root, and the text that ProjectId is expected to put
// before its 12 hex digits.
struct NameCase {
  const char* folder;
  const char* prefix;
};

class ProjectIdName : public ::testing::TestWithParam<NameCase> {};

// ProjectId gives the readable prefix, then exactly 12 hex digits: "tarvik" gives "tarvik-" and 12
// digits, 19 bytes in all.
TEST_P(ProjectIdName, NamesTheFolderForAReaderAndEndsInItsHash) {
  TempDir root;
  const std::string folder = root.File(GetParam().folder);
  fs::create_directories(folder);
  const std::string id = WebDataLocation::ProjectId(folder);
  const std::string prefix = GetParam().prefix;
  // ASSERT rather than EXPECT, because if the id were shorter than the prefix the substr calls
  // below would throw std::out_of_range.
  ASSERT_EQ(id.size(), prefix.size() + 12) << id;
  EXPECT_EQ(id.substr(0, prefix.size()), prefix);
  for (char c : id.substr(prefix.size())) EXPECT_TRUE(g_ascii_isxdigit(c)) << id;
}

// Cyrillic is lower-cased, runs of spaces and punctuation become one hyphen and are trimmed, a
// name with no letters or digits becomes "folder", only the last path part counts, and a long name
// is cut to 32 characters. Tests are named by index because these names are not valid test names.
INSTANTIATE_TEST_SUITE_P(Names, ProjectIdName,
                         ::testing::Values(NameCase{"tarvik", "tarvik-"},
                                           NameCase{"Мои Сайты", "мои-сайты-"},
                                           NameCase{" shop..2 (old) ", "shop-2-old-"},
                                           NameCase{"!!!", "folder-"}, NameCase{"a/b", "b-"},
                                           NameCase{"abcdefghijklmnopqrstuvwxyz0123456789",
                                                    "abcdefghijklmnopqrstuvwxyz012345-"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(WebDataLocation, OneFolderHasOneIdHoweverReachedAndTwoFoldersTwo) {
  TempDir root;
  fs::create_directories(root.File("a/site"));
  fs::create_directories(root.File("b/site"));
  fs::create_directory_symlink(root.File("a/site"), root.File("link"));
  const std::string id = WebDataLocation::ProjectId(root.File("a/site"));
  // Each spelling names a/site: a trailing slash, "." and ".." segments, a doubled slash, and a
  // symlink must all give the same id.
  for (const std::string& spelling :
       {root.File("a/./site/"), root.File("a//b/../site"), root.File("link")})
    EXPECT_EQ(WebDataLocation::ProjectId(spelling), id) << spelling;
  {
    // A relative "." is read against the current directory, so it matches the absolute path.
    test::ScopedChdir in(root.File("a/site"));
    EXPECT_EQ(WebDataLocation::ProjectId("."), id);
  }
  const std::string other = WebDataLocation::ProjectId(root.File("b/site"));
  EXPECT_NE(other, id);
  // A second folder also called "site" shares the prefix but not the hash, so the hash does not
  // come from the folder's name alone.
  EXPECT_EQ(other.substr(0, 5), "site-");

  // For puts "tarvik/web/<id>" under the given state directory for data and under the given cache
  // directory for cache.
  const WebsiteFolders folders = WebDataLocation::For(root.File("a/site"), "/st", "/ca");
  EXPECT_EQ(folders.data, "/st/tarvik/web/" + id);
  EXPECT_EQ(folders.cache, "/ca/tarvik/web/" + id);
  // With no directories given, For uses GLib's user state and cache directories, and the link
  // resolves to the same place.
  EXPECT_EQ(
      WebDataLocation::For(root.File("link")),
      WebDataLocation::For(root.File("a/site"), g_get_user_state_dir(), g_get_user_cache_dir()));
}

// The program's own files and nothing else: no cookie database, storage or cache of WebKit's.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  // Only bare names are kept, and they are sorted because directory_iterator's order is
  // unspecified.
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The page sets both a cookie and a localStorage entry, so a load writes both the cookie database
// and storage.
HttpServer::Response Login(const std::string& value) {
  HttpServer::Response page;
  page.body =
      "<html><head><title>Login</title>"
      "<script>localStorage.setItem('session', '" +
      value + "');</script></head><body>logged in</body></html>";
  page.headers.emplace_back("Set-Cookie", "login=" + value + "; Max-Age=3600; Path=/");
  return page;
}

TEST(Program, StartedFromTheMenuItKeepsNoSiteDataInTheDataFolder) {
  TempDir home, work;
  HttpServer server;
  server.Route("/login", Login("menu"));
  // As the desktop entry starts it (TestCommandLine checks that the entry says so).
  const WebDataProbe run =
      WebDataProbe::Run({"--desktop"}, server.Url("/login"), work.Path(), home.Path());
  ASSERT_TRUE(run.loaded);
  // Nothing old was there to move, so no notice is printed.
  EXPECT_EQ(run.printed, "");

  const std::string folder = home.File("data/tarvik");
  // The data folder holds only the program's "project", and the working directory stays empty.
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"project"});
  EXPECT_TRUE(Entries(work.Path()).empty());
  // The expected site-data place is computed from the temporary home's state and cache folders,
  // which the probe was given as its home.
  const WebsiteFolders web = WebDataLocation::For(folder, home.File("state"), home.File("cache"));
  EXPECT_TRUE(g_file_test((web.data + "/cookies.sqlite").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_TRUE(g_file_test((web.data + "/storage").c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_TRUE(g_file_test(web.cache.c_str(), G_FILE_TEST_IS_DIR));
}

TEST(Program, EachDataFolderKeepsItsOwnLogins) {
  TempDir home, work;
  HttpServer server;
  server.Route("/login", Login("a"));
  server.Page("/check", "<html><head><title>Check</title></head><body>check</body></html>");
  const std::string a = work.File("a"), b = work.File("b");

  ASSERT_TRUE(
      WebDataProbe::Run({"--data-dir", a}, server.Url("/login"), work.Path(), home.Path()).loaded);
  ASSERT_TRUE(WebDataProbe::Run({"--data-dir", b}, server.Url("/check?b"), work.Path(), home.Path())
                  .loaded);
  // b's load sent no cookie, so b does not see the login made in a.
  EXPECT_EQ(server.CookieSentWith("/check?b"), "");
  // Back in the first folder, started from within it, the login is still there.
  ASSERT_TRUE(WebDataProbe::Run({}, server.Url("/check?a"), a, home.Path()).loaded);
  EXPECT_EQ(server.CookieSentWith("/check?a"), "login=a");

  // A copy of the folder carries no login.
  fs::copy(a, work.File("copy"), fs::copy_options::recursive);
  ASSERT_TRUE(WebDataProbe::Run({"--data-dir", work.File("copy")}, server.Url("/check?copy"),
                                work.Path(), home.Path())
                  .loaded);
  EXPECT_EQ(server.CookieSentWith("/check?copy"), "");
}

}  // namespace
}  // namespace tarvik
