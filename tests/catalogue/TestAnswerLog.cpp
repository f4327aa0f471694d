#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/AnswerLog.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

using Kind = AnswerLog::Kind;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::time_t At(int hour, int minute) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 17;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(AnswerLog, OneLinePerAnswerReadBackAsWritten) {
  test::TempDir dir;
  const AnswerLog log(dir.File(AnswerLog::kFileName));
  EXPECT_FALSE(log.Read().exists);
  log.Append(3, 3, "http://каталог.example/reg", Kind::kRegistered, At(9, 5));
  log.Append(4, 4, "http://site.example/\twith tab", Kind::kPostponed, At(9, 6));
  log.Append(12, 5, "http://other.example/", Kind::kRefused, At(23, 59));
  EXPECT_EQ(Contents(log.Path()),
            "2026-12-17T09:05:00\t3\thttp://каталог.example/reg\tда\t3\n"
            "2026-12-17T09:06:00\t4\thttp://site.example/ with tab\tнет\t4\n"
            "2026-12-17T23:59:00\t5\thttp://other.example/\tне буду\t12\n");
  const auto reading = log.Read();
  EXPECT_TRUE(reading.exists);
  EXPECT_TRUE(reading.notes.empty());
  ASSERT_EQ(reading.entries.size(), 3u);
  EXPECT_EQ(reading.entries[2].number, 5);
  EXPECT_EQ(reading.entries[2].id, 12u);
  EXPECT_EQ(reading.entries[2].kind, Kind::kRefused);
  EXPECT_EQ(reading.entries[0].address, "http://каталог.example/reg");
}

TEST(AnswerLog, DamagedLinesAreSkippedWithANote) {
  test::TempDir dir;
  const AnswerLog log(dir.File(AnswerLog::kFileName));
  std::ofstream(log.Path(), std::ios::binary)
      << "2026-12-17T09:05:00\t3\thttp://a.example/\tда\n"
      << "garbage\n"
      << "2026-13-45T09:05:00\t4\thttp://b.example/\tда\n"
      << "2026-12-17T09:05:00\t-1\thttp://b.example/\tда\n"
      << "2026-12-17T09:05:00\t6\thttp://b.example/\tможет быть\n"
      << "2026-12-17T09:05:00\t7\thttp://c.example/\tнет\n"
      << "2026-12-17T09:05:00\t7\thttp://c.example/\tнет\t0\n"
      << "2026-12-17T09:05:00\t7\thttp://c.example/\tнет\tx1\n"
      << "2026-12-17T09:05:00\t8\thttp://d.exa";  // cut short
  const auto reading = log.Read();
  ASSERT_EQ(reading.entries.size(), 2u);
  EXPECT_EQ(reading.entries[1].number, 7);
  ASSERT_EQ(reading.notes.size(), 7u);
  EXPECT_NE(reading.notes[0].find("строка 2 повреждена"), std::string::npos) << reading.notes[0];
  EXPECT_NE(reading.notes[6].find("строка 9"), std::string::npos);
  // The next answer starts a line of its own: the cut one never swallows it.
  log.Append(9, 9, "http://e.example/", Kind::kRegistered);
  const auto after = log.Read();
  ASSERT_EQ(after.entries.size(), 3u);
  EXPECT_EQ(after.entries[2].number, 9);
}

// A line of an earlier version names its record by number only: that number is its identity,
// which the catalogue gives each record of such a folder when it first loads it.
TEST(AnswerLog, LinesWithoutAnIdentityAreKnownByTheirNumber) {
  test::TempDir dir;
  const AnswerLog log(dir.File(AnswerLog::kFileName));
  std::ofstream(log.Path(), std::ios::binary)
      << "2026-12-17T09:05:00\t3\thttp://a.example/\tне буду\n"
      << "2026-12-17T09:06:00\t3\thttp://b.example/\tда\t41\n";
  const auto reading = log.Read();
  ASSERT_EQ(reading.entries.size(), 2u);
  EXPECT_EQ(reading.entries[0].id, 3u);
  EXPECT_EQ(reading.entries[1].id, 41u);
  EXPECT_EQ(reading.entries[1].number, 3);
}

// What the walk read on the catalogue's page goes after the identity, only when it read one, so
// that lines without it read as before.
TEST(AnswerLog, TheAnswerReadIsKeptBesideTheAnswer) {
  test::TempDir dir;
  const AnswerLog log(dir.File(AnswerLog::kFileName));
  log.Append(3, 3, "http://a.example/", Kind::kRegistered, At(9, 5), "принято");
  log.Append(4, 4, "http://b.example/", Kind::kPostponed, At(9, 6), "ошибка\tв форме");
  log.Append(5, 5, "http://c.example/", Kind::kRefused, At(9, 7));
  EXPECT_EQ(Contents(log.Path()),
            "2026-12-17T09:05:00\t3\thttp://a.example/\tда\t3\tпринято\n"
            "2026-12-17T09:06:00\t4\thttp://b.example/\tнет\t4\tошибка в форме\n"
            "2026-12-17T09:07:00\t5\thttp://c.example/\tне буду\t5\n");
  const auto reading = log.Read();
  ASSERT_EQ(reading.entries.size(), 3u);
  EXPECT_EQ(reading.entries[0].answerClass, "принято");
  EXPECT_EQ(reading.entries[1].answerClass, "ошибка в форме");
  EXPECT_EQ(reading.entries[2].answerClass, "");
  EXPECT_EQ(reading.entries[1].id, 4u);
}

// The program killed while answering, at whatever moment: every answer written before is there,
// and the log goes on.
TEST(AnswerLog, AKillDuringAnAnswerLeavesTheLogReadable) {
  test::TempDir dir;
  const AnswerLog log(dir.File(AnswerLog::kFileName));
  const std::string address = "http://site.example/" + std::string(4000, 'x');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 1;; ++i) log.Append(i, i, address, Kind::kRegistered);
  }
  // Killed once a few answers are on disk, in the middle of whichever comes next.
  while (Contents(log.Path()).size() < 20 * address.size()) ::usleep(1000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  const auto reading = log.Read();
  ASSERT_GE(reading.entries.size(), 20u);
  EXPECT_LE(reading.notes.size(), 1u);  // at most the line it was writing
  for (std::size_t i = 0; i < reading.entries.size(); ++i)
    EXPECT_EQ(reading.entries[i].number, static_cast<int>(i) + 1);
  log.Append(1000, 1000, "http://after.example/", Kind::kRefused);
  const auto after = log.Read();
  EXPECT_EQ(after.entries.back().number, 1000);
  EXPECT_EQ(after.entries.size(), reading.entries.size() + 1);
}

TEST(AnswerLog, AFolderThatCannotBeWrittenSaysWhy) {
  const AnswerLog log("/nonexistent-folder/answers.tsv");
  try {
    log.Append(1, 1, "http://a.example/", Kind::kRegistered);
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/answers.tsv"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarvik
