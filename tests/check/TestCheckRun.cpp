/*
 * Tests a check run end to end over a small catalogue whose sites answer with a followed link, a
 * followed link under the user's own answer, a nofollow link, and a closed port. Each test starts
 * a CheckRun on some record numbers, waits for it, then reads back the answer column, the saved
 * catalogue files and the evidence file. Handlers for signal_site_done and signal_finished are
 * connected before Start, so they can cancel the run, delete records or capture the cancelled flag
 * while the run is still going. Record numbers in Start, in Answer and as evidence keys all count
 * from 1 in the order the fixture added them.
 */
#include "check/CheckRun.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/RecordEdits.h"
#include "catalogue/RegistrationDate.h"
#include "check/CheckEvidence.h"
#include "tests/check/CheckSites.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik::test {
namespace {

class CheckRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The grid takes its layout from the store before any record is added to it or saved.
    store_.SetupGrid(grid_);
    sites_.web.Page("http://one.test/", "<a href=\"http://tarvik.example/\">T</a>");
    sites_.web.Page("http://two.test/", "<a href=\"http://tarvik.example/\">T</a>");
    sites_.web.Page("http://three.test/", "<a rel=nofollow href=\"http://tarvik.example/\">T</a>");
    Add("http://one.test/", "01.12.2026", "");
    // Record 2's answer is the user's own text, which the run must not overwrite; record 3's
    // answer has the program's word-and-date form, so a new look may replace it.
    Add("http://two.test/", "01.12.2026", "договорились по почте");
    Add("http://three.test/", "01.12.2026", "нет 01.11.2026");
    // Record 4 points at a port where nothing listens and has a blank date; the first test expects
    // its answer cell to stay as it is.
    Add("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/", " ", "");
    // Saving here writes url.rtf and date.rtf before any run, so the first test can compare them
    // byte for byte afterwards.
    store_.SaveCatalogue(grid_);
  }
  void Add(const std::string& address, const std::string& date, const std::string& answer) {
    CatalogueEntry::Add(grid_, address, "каталог", "");
    // The row just added sits two below the row count, and it is the same number the tests use for
    // the record: the first Add fills row 1, the fourth fills row 4.
    const int row = grid_.RowCount() - 2;
    grid_.SetCell(Catalogue::kDate, row, AnsiCodec::FromUtf8(date));
    grid_.SetCell(Catalogue::kAnswer, row, AnsiCodec::FromUtf8(answer));
  }
  // Cells hold ANSI text, so the answer is converted to UTF-8 before it is compared with the
  // Cyrillic literals.
  std::string Answer(const Catalogue& grid, int number) const {
    return AnsiCodec::ToUtf8(grid.Cell(Catalogue::kAnswer, number));
  }

  TempDir dir_;
  CheckSites sites_;
  Catalogue grid_;
  // dir_ is declared above store_ because members are built in declaration order and the store
  // needs the directory's path.
  CatalogueStore store_{dir_.Path()};
  ProjectSite project_{kProject};
};

TEST_F(CheckRunTest, FindingsGoIntoTheColumnAndTheEvidenceButNeverOverTheUsersText) {
  // These are read before the run so the test can show that only the answer column changed on
  // disk.
  const std::string urls = dir_.Read("url.rtf");
  const std::string dates = dir_.Read("date.rtf");
  CheckRun run(grid_, store_, project_, sites_.Options());
  // Starts as true so the assertion below proves signal_finished fired and reported false.
  bool cancelled = true;
  run.signal_finished().connect([&cancelled](bool was) { cancelled = was; });
  run.Start({1, 2, 3, 4});
  run.Wait();
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(run.Failure(), "");

  // The files hold what the grid holds: read them back into a grid of their own.
  Catalogue stored;
  // A fresh store reads the files, so these checks see what reached the disk, not what grid_ holds
  // in memory.
  CatalogueStore reader(dir_.Path());
  reader.SetupGrid(stored);
  reader.LoadCatalogue(stored);
  const std::string today = AnsiCodec::ToUtf8(RegistrationDate::TodayCell());
  EXPECT_EQ(Answer(stored, 1), "да " + today);
  EXPECT_EQ(Answer(stored, 2), "договорились по почте");
  EXPECT_EQ(Answer(stored, 3), "nofollow " + today);
  EXPECT_EQ(Answer(stored, 4), " ");  // a pending site's cell is never written
  EXPECT_EQ(dir_.Read("url.rtf"), urls);
  EXPECT_EQ(dir_.Read("date.rtf"), dates);

  // The evidence lines come back keyed by record, so at(1) names record 1, not a position.
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.at(1).result, "да");
  EXPECT_EQ(lines.at(1).where, "http://one.test/");
  EXPECT_EQ(lines.at(1).status, 200);
  EXPECT_EQ(lines.at(2).result, "да");  // kept here though the cell is the user's
  EXPECT_EQ(lines.at(3).result, "nofollow");
  EXPECT_EQ(lines.at(4).result, "недоступен");
  // Two of the yes answers come from records 1 and 2, the single unreachable from record 4: four
  // checked out of four.
  EXPECT_EQ(CheckRun::Summary(run.Findings(), 4),
            "проверено 4 из 4: да 2, nofollow 1, редирект 0, нет 0, недоступен 1, доступен 0");
}

TEST_F(CheckRunTest, ALaterLookReplacesItsRecordsLinesAndKeepsTheOthers) {
  {
    CheckRun run(grid_, store_, project_, sites_.Options());
    run.Start({1, 3});
    run.Wait();
  }
  // one.test loses its link, so the second look at record 1 must find no.
  sites_.web.Page("http://one.test/", "<p>gone</p>");
  CheckRun again(grid_, store_, project_, sites_.Options());
  again.Start({1});
  again.Wait();
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  // Two lines: record 1's line is replaced and record 3's line from the first run stays.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.at(1).result, "нет");
  EXPECT_EQ(lines.at(3).result, "nofollow");
  // An earlier look's word is the program's own: the new one replaces it.
  EXPECT_EQ(Answer(grid_, 1), "нет " + AnsiCodec::ToUtf8(RegistrationDate::TodayCell()));
}

TEST_F(CheckRunTest, CancellingWritesWhatWasFoundSoFar) {
  // Record 2's site holds robots.txt for 5 s, so record 1 is certain to be reported first.
  HttpServer slow;
  HttpServer::Response late;
  late.delayMs = 5000;
  slow.Route("/robots.txt", late);
  grid_.SetCell(Catalogue::kUrl, 2, slow.Url("/"));
  CheckRun run(grid_, store_, project_, sites_.Options());
  bool ended = false, cancelled = false;
  run.signal_site_done().connect([&run](const SiteFinding& finding) {
    // Cancelling from inside the handler for record 1 ends the run before record 2 has an answer.
    if (finding.number == 1) run.Cancel();
  });
  run.signal_finished().connect([&](bool was) {
    ended = true;
    cancelled = was;
  });
  run.Start({1, 2});
  run.Wait();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(cancelled);
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  // Only record 1's finding is written, and finished reports that the run was cancelled.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.at(1).result, "да");
}

// Records deleted while the look runs: each finding goes to its own record, wherever that stands
// at the end, or to none when the record went; the evidence names the records' numbers of then.
TEST_F(CheckRunTest, ADeletionDuringTheLookMovesNoFindingToAnotherRecord) {
  HttpServer slow;
  HttpServer::Response late;
  // Record 1's site answers after 1.5 s without the link, so records 2 and 3 finish before it
  // does.
  late.delayMs = 1500;
  late.body = "<p>ссылки нет</p>";
  slow.Route("/", late);
  grid_.SetCell(Catalogue::kUrl, 1, slow.Url("/"));
  grid_.SetCell(Catalogue::kUrl, 2, "http://one.test/");
  // Answers of records 2 and 3 are cleared, so the program's words can be written to them.
  grid_.SetCell(Catalogue::kAnswer, 2, "");
  grid_.SetCell(Catalogue::kAnswer, 3, "");
  // three.test no longer carries the link, so old record 3 must end with no.
  sites_.web.Page("http://three.test/", "<p>ссылки нет</p>");
  // RecordEdits works on the same grid and store as the run, so the deletion shifts the records
  // the run is writing into.
  RecordEdits edits(grid_, store_);
  CheckRun run(grid_, store_, project_, sites_.Options());
  std::vector<int> told;
  run.signal_site_done().connect([&](const SiteFinding& finding) {
    told.push_back(finding.number);
    // The first record goes while its own site has not answered yet.
    if (told.size() == 1) edits.Delete({1});
  });
  run.Start({1, 2, 3});
  run.Wait();
  // Told under the numbers of the moment: 2 and 3 came first, the deleted record as none.
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told.back(), 0);

  const std::string today = AnsiCodec::ToUtf8(RegistrationDate::TodayCell());
  Catalogue stored;
  store_.LoadCatalogue(stored);
  // After the deletion, old record 2 (one.test) stands as record 1 and old record 3 as record 2.
  EXPECT_EQ(AnsiCodec::ToUtf8(stored.Cell(Catalogue::kUrl, 1)), "http://one.test/");
  EXPECT_EQ(Answer(stored, 1), "да " + today);
  EXPECT_EQ(Answer(stored, 2), "нет " + today);
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  ASSERT_EQ(lines.size(), 2u);
  // Evidence lines are keyed by each record's id, found through IdOf in the reloaded catalogue,
  // and carry the numbers 1 and 2.
  EXPECT_EQ(lines.at(stored.IdOf(1)).number, 1);
  EXPECT_EQ(lines.at(stored.IdOf(1)).result, "да");
  EXPECT_EQ(lines.at(stored.IdOf(2)).number, 2);
  EXPECT_EQ(lines.at(stored.IdOf(2)).result, "нет");
}

TEST_F(CheckRunTest, FindingsWaitForACatalogueSaveUnderWayInsteadOfBeingLost) {
  // A list's records being saved on a worker thread: the catalogue refuses every change.
  grid_.SetSaving(true);
  CheckRun run(grid_, store_, project_, sites_.Options());
  bool ended = false, siteDone = false;
  run.signal_site_done().connect([&](const SiteFinding&) { siteDone = true; });
  run.signal_finished().connect([&](bool) { ended = true; });
  run.Start({1});
  // Runs one non-blocking pass of GLib's default main context at a time until done() holds or ms
  // milliseconds have passed; the monotonic clock counts microseconds, hence the factor of 1000.
  const auto pumpFor = [](gint64 ms, const std::function<bool()>& done) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
  };
  pumpFor(20000, [&] { return siteDone; });
  ASSERT_TRUE(siteDone);
  // Half a second more with nothing to wait for shows the run does not finish while the save is
  // still under way.
  pumpFor(500, [] { return false; });
  EXPECT_FALSE(ended);
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(Answer(grid_, 1), "");
  // No evidence file exists yet: the finding is held back, not written early and not dropped.
  EXPECT_FALSE(g_file_test(dir_.File(CheckEvidence::kFileName).c_str(), G_FILE_TEST_EXISTS));

  grid_.SetSaving(false);
  // Once saving ends, Wait returns after the held finding is written to both the grid and the
  // evidence.
  run.Wait();
  EXPECT_TRUE(ended);
  EXPECT_EQ(run.Failure(), "");
  EXPECT_EQ(Answer(grid_, 1), "да " + AnsiCodec::ToUtf8(RegistrationDate::TodayCell()));
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.at(1).result, "да");
}

TEST_F(CheckRunTest, WhatASiteSendsReachesTheEvidenceWithoutControlCharacters) {
  // The redirect target carries an escape sequence, BEL, VT, DEL, a two-byte C1 control and a
  // three-byte right-to-left override.
  sites_.web.Redirect("http://esc.test/",
                      "ftp://x.test/\x1b]0;title\x07\x0b\x7f\xc2\x9b\xe2\x80\xae");
  grid_.SetCell(Catalogue::kUrl, 1, "http://esc.test/");
  CheckRun run(grid_, store_, project_, sites_.Options());
  run.Start({1});
  run.Wait();
  const std::string file = dir_.Read(CheckEvidence::kFileName);
  ASSERT_FALSE(file.empty());
  // Every byte of the file must be printable or a tab or newline.
  for (const char c : file)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
        << static_cast<int>(c);
  // DEL and the multibyte controls pass the byte test above, since their bytes are not below 0x20,
  // so each is searched for on its own.
  EXPECT_EQ(file.find("\x7f"), std::string::npos);
  EXPECT_EQ(file.find("\xc2\x9b"), std::string::npos);      // C1 control
  EXPECT_EQ(file.find("\xe2\x80\xae"), std::string::npos);  // right-to-left override
  const auto lines = CheckEvidence(dir_.File(CheckEvidence::kFileName)).Read();
  ASSERT_EQ(lines.size(), 1u);
  // The escape byte turns into a space and the printable text after it stays.
  EXPECT_NE(lines.at(1).where.find("ftp://x.test/ ]0;title"), std::string::npos)
      << lines.at(1).where;
}

}  // namespace
}  // namespace tarvik::test
