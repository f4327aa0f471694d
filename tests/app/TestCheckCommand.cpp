// `tarvik --check` as a process of its own, killed at many moments: each of the seven catalogue
// files and checks.tsv is as before or as after, never half written.
#include "app/CheckCommand.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "check/CheckEvidence.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Files = std::map<std::string, std::string>;

// The seven files and the records' identities saved with them.
Files Catalogue7(const test::TempDir& dir) {
  Files files;
  for (const char* name : CatalogueStore::kSavedNames) files[name] = dir.Read(name);
  return files;
}

void WriteData(const test::TempDir& dir, const std::vector<std::string>& urls) {
  Catalogue grid;
  CatalogueStore store(dir.Path());
  store.SetupGrid(grid);
  CatalogueEntry::AddPending(grid, urls, AnsiCodec::FromUtf8("каталог"));
  for (int row = 1; row <= static_cast<int>(urls.size()); ++row)
    grid.SetCell(Catalogue::kDate, row, "01.12.2026");
  store.SaveCatalogue(grid);
  g_mkdir(dir.File("project").c_str(), 0700);
  dir.Write("project/url.rtf", "http://tarvik.example/");
}

// Starts the program on `dir`; kills it after `killAfterMs` unless that is negative.
int RunCheck(const std::string& dir, int killAfterMs) {
  std::vector<std::string> args = {TARVIK_BINARY, "--check", "--data-dir", dir};
  std::vector<gchar*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  if (!g_spawn_async(
          nullptr, argv.data(), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                   G_SPAWN_STDERR_TO_DEV_NULL),
          nullptr, nullptr, &pid, nullptr))
    return -1;
  if (killAfterMs >= 0) {
    g_usleep(static_cast<gulong>(killAfterMs) * 1000);
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  g_spawn_close_pid(pid);
  return status;
}

TEST(CheckCommandTest, AKillAtAnyMomentLeavesEachFileAsBeforeOrAsAfter) {
  // Sixteen catalogues, each its own origin, each with the link on its start page.
  std::vector<std::unique_ptr<test::HttpServer>> sites;
  std::vector<std::string> urls;
  for (int i = 0; i < 16; ++i) {
    sites.push_back(std::make_unique<test::HttpServer>());
    sites.back()->Page("/", "<a href=\"http://tarvik.example/\">T</a>");
    urls.push_back(sites.back()->Url("/"));
  }
  test::TempDir reference;
  WriteData(reference, urls);
  const Files before = Catalogue7(reference);
  const gint64 started = g_get_monotonic_time();
  const int status = RunCheck(reference.Path(), -1);
  const int wholeMs = static_cast<int>((g_get_monotonic_time() - started) / 1000);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const Files after = Catalogue7(reference);
  ASSERT_NE(before.at("otvet.rtf"), after.at("otvet.rtf"));
  ASSERT_EQ(CheckEvidence(reference.File("checks.tsv")).Read().size(), 16u);

  // Kills spread over the whole run, the end included, where the files are written.
  for (int step = 0; step <= 24; ++step) {
    test::TempDir dir;
    WriteData(dir, urls);
    RunCheck(dir.Path(), wholeMs * step / 20);
    const Files now = Catalogue7(dir);
    for (const auto& [name, bytes] : now)
      EXPECT_TRUE(bytes == before.at(name) || bytes == after.at(name)) << name << " at " << step;
    if (dir.Exists("checks.tsv")) {
      EXPECT_EQ(CheckEvidence(dir.File("checks.tsv")).Read().size(), 16u) << "at " << step;
    }
    GDir* listing = g_dir_open(dir.Path().c_str(), 0, nullptr);
    ASSERT_TRUE(listing);
    for (const char* name; (name = g_dir_read_name(listing));) {
      const std::string file(name);
      // A temporary file of an interrupted replace may stay behind; nothing else is new.
      if (file.rfind(".", 0) == 0) continue;
      EXPECT_TRUE(before.count(file) || file == "checks.tsv" || file == "project") << file;
    }
    g_dir_close(listing);
  }
}

TEST(CheckCommandTest, LinesComeInTheRecordsOrderWhateverOrderTheSitesEndIn) {
  // The first record's site is the slowest to answer, the last one's the quickest.
  std::vector<std::unique_ptr<test::HttpServer>> sites;
  std::vector<std::string> urls;
  for (int i = 0; i < 4; ++i) {
    sites.push_back(std::make_unique<test::HttpServer>());
    test::HttpServer::Response page;
    page.body = "<a href=\"http://tarvik.example/\">T</a>";
    page.delayMs = 600 - 200 * i;
    sites.back()->Route("/", page);
    urls.push_back(sites.back()->Url("/"));
  }
  urls.push_back("http://127.0.0.1:" + std::to_string(test::HttpServer::ClosedPort()) + "/");
  test::TempDir dir;
  WriteData(dir, urls);
  std::ostringstream out, err;
  ASSERT_EQ(CheckCommand::Run(dir.Path(), out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  for (int number = 1; number <= 5; ++number) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind(std::to_string(number) + "\t", 0), 0u) << line;
  }
  // Unreachable, with its reason in Russian.
  EXPECT_NE(line.find("\tнедоступен\tсервер не принимает соединений"), std::string::npos) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("проверено 5 из 5:", 0), 0u) << line;
}

}  // namespace
}  // namespace tarvik
