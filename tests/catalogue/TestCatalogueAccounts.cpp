/*
 * Exercises CatalogueAccounts, a tab-separated file holding, per record identity, a login, a mail
 * address and a flag written as "own". Accounts are written in identity order, one line each, and
 * keeping an empty account removes its line. Text taken from a page is cleaned to a single valid,
 * bounded line. Load skips damaged lines and reports how many it skipped. A write that fails
 * leaves both memory and file as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "catalogue/CatalogueAccounts.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

using test::TempDir;

TEST(CatalogueAccounts, KeepsReadsBackAndForgetsByRecordIdentity) {
  TempDir dir;
  const std::string path = dir.File(CatalogueAccounts::kFileName);
  {
    CatalogueAccounts accounts(path);
    // Load returns an empty message when there is nothing to report, and a missing file counts as
    // no accounts.
    EXPECT_EQ(accounts.Load(), "");  // no file: no accounts, nothing to say
    accounts.Keep(17, {"пётр_каталог", "petr@cat.test", true});
    accounts.Keep(3, {"petr", "", false});
    accounts.Keep(900, {"", "only@mail.test", false});
    // Keeping an empty account under 900 drops it, so only 3 and 17 stay, written sorted even
    // though 17 was kept first.
    accounts.Keep(900, {});  // an empty account forgets it
  }
  // Identity order, one line each, the password's place only says whose it is.
  EXPECT_EQ(dir.Read(CatalogueAccounts::kFileName),
            "3\tpetr\t\t\n17\tпётр_каталог\tpetr@cat.test\town\n");
  // A second instance reading the same path shows the accounts came back from the file, not from
  // memory.
  CatalogueAccounts again(path);
  EXPECT_EQ(again.Load(), "");
  EXPECT_EQ(again.Find(17), (CatalogueAccount{"пётр_каталог", "petr@cat.test", true}));
  EXPECT_EQ(again.Find(3), (CatalogueAccount{"petr", "", false}));
  EXPECT_EQ(again.Find(900), std::nullopt);
  EXPECT_EQ(again.Find(4), std::nullopt);
}

TEST(CatalogueAccounts, TextsFromAPageAreKeptOnOneLineValidAndShort) {
  const struct {
    std::string given, kept;
  } cases[] = {
      {"  login\tname\r\nnext  ", "login name  next"},
      {std::string("bad\xff\xfe", 5), "bad\xef\xbf\xbd\xef\xbf\xbd"},
      {std::string(300, 'x'), std::string(CatalogueAccounts::kMaxText, 'x')},
  };
  // Tabs and line breaks each become one space while other spaces stay; two invalid bytes each
  // become the same three-byte sequence; 300 characters are cut to kMaxText.
  for (const auto& c : cases) EXPECT_EQ(CatalogueAccounts::Clean(c.given), c.kept) << c.given;
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "ж";
  const std::string cut = CatalogueAccounts::Clean(cyrillic);
  EXPECT_LE(cut.size(), CatalogueAccounts::kMaxText);
  // Each ж takes two bytes, so an even size shows the cut never splits a character in half.
  EXPECT_EQ(cut.size() % 2, 0u);

  TempDir dir;
  CatalogueAccounts accounts(dir.File(CatalogueAccounts::kFileName));
  accounts.Keep(5, {"a\tb", "c\nd", false});
  // Keep cleans its fields too, otherwise a tab or newline inside one would break the
  // one-line-per-record format.
  EXPECT_EQ(dir.Read(CatalogueAccounts::kFileName), "5\ta b\tc d\t\n");
}

TEST(CatalogueAccounts, DamagedLinesArePassedOverAndNamed) {
  TempDir dir;
  dir.Write(CatalogueAccounts::kFileName,
            "1\tgood\tg@x.test\town\r\n"
            "x\tno id\t\t\n"
            "0\tzero\t\t\n"
            "2\ttoo\tmany\town\textra\n"
            "3\tword\t\tmaybe\n"
            "4\t\t\t\n"
            "\n"
            "5\tlast\t\t");
  CatalogueAccounts accounts(dir.File(CatalogueAccounts::kFileName));
  // Five lines are counted: the non-numeric id, id 0, the line with an extra field, the unknown
  // flag and the line with neither login nor mail. The blank line, the CRLF ending and the last
  // line without a newline are not counted.
  EXPECT_EQ(accounts.Load(),
            "В файле accounts.tsv пропущено испорченных строк: 5; остальные логины каталогов на "
            "месте");
  EXPECT_EQ(accounts.Find(1), (CatalogueAccount{"good", "g@x.test", true}));
  EXPECT_EQ(accounts.Find(5), (CatalogueAccount{"last", "", false}));
  for (RecordId id : {0, 2, 3, 4}) EXPECT_EQ(accounts.Find(id), std::nullopt) << id;
}

TEST(CatalogueAccounts, AFileThatCannotBeWrittenChangesNothing) {
  TempDir dir;
  dir.Write(CatalogueAccounts::kFileName, "1\tkept\t\t\n");
  ASSERT_EQ(::chmod(dir.File(CatalogueAccounts::kFileName).c_str(), 0644), 0);
  CatalogueAccounts accounts(dir.File(CatalogueAccounts::kFileName));
  ASSERT_EQ(accounts.Load(), "");
  // A folder nobody may write into.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  {
    test::AsOrdinaryUser ordinary;
    // The folder's 0555 mode would not stop root, so the failing Keep runs as an ordinary user.
    EXPECT_THROW(accounts.Keep(1, {"new", "", false}), std::runtime_error);
  }
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
  // After the failed Keep the old account is still there, both in memory and on disk.
  EXPECT_EQ(accounts.Find(1), (CatalogueAccount{"kept", "", false}));
  EXPECT_EQ(dir.Read(CatalogueAccounts::kFileName), "1\tkept\t\t\n");
}

}  // namespace
}  // namespace tarvik
