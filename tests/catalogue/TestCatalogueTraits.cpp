// What each catalogue asks for, kept beside the seven files by the record's identity, and the
// user's choice of what the walk passes over, kept in the settings file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueTraits.h"
#include "catalogue/RecordEdits.h"
#include "catalogue/TraitSettings.h"
#include "tests/support/TempDir.h"

namespace tarvik::test {
namespace {

using T = CatalogueTraits;

TEST(CatalogueTraits, KeptByIdentityAndReadBackWhateverTheRecordsNumberBecomes) {
  TempDir dir;
  Catalogue base;
  base.SetRowCount(5);  // records 1 to 3
  const RecordId third = base.IdOf(3);
  CatalogueTraits traits(dir.File(T::kFileName));
  EXPECT_TRUE(traits.Add(third, T::kCaptcha));
  EXPECT_TRUE(traits.Add(third, T::kPaid | T::kCaptcha));
  // Nothing new: the file is not written again.
  dir.Write(T::kFileName, dir.Read(T::kFileName) + "# kept\n");
  EXPECT_FALSE(traits.Add(third, T::kPaid));
  EXPECT_NE(dir.Read(T::kFileName).find("# kept"), std::string::npos);
  EXPECT_EQ(dir.Read(T::kFileName).rfind(std::to_string(third) + "\tкапча,платно\t", 0), 0u);

  // Record 1 goes: the record that was third is second now, and its traits follow it.
  CatalogueStore store(dir.Path());
  RecordEdits edits(base, store);
  edits.Delete({1});
  ASSERT_EQ(base.IdOf(2), third);
  CatalogueTraits read(dir.File(T::kFileName));
  read.Load();
  EXPECT_EQ(read.Of(base.IdOf(2)), T::kCaptcha | T::kPaid);
  EXPECT_EQ(read.Of(base.IdOf(1)), 0u);
  EXPECT_EQ(read.Of(0), 0u);
}

TEST(CatalogueTraits, DamagedLinesAndUnknownWordsAreSkipped) {
  TempDir dir;
  dir.Write(T::kFileName,
            "7\tвход,обратная ссылка\t2026-01-02T03:04:05\r\n"
            "x\tкапча\t\n"
            "0\tкапча\t\n"
            "8\tчто-то,закрыт\n"
            "9\tчто-то\t\n"
            "no tab at all\n"
            "\n");
  CatalogueTraits traits(dir.File(T::kFileName));
  traits.Load();
  EXPECT_EQ(traits.Of(7), T::kAccount | T::kReturnLink);
  EXPECT_EQ(traits.Of(8), T::kClosed);
  EXPECT_EQ(traits.All().size(), 2u);

  CatalogueTraits missing(dir.File("none.tsv"));
  missing.Load();
  EXPECT_TRUE(missing.All().empty());
}

TEST(CatalogueTraits, AFileThatCannotBeWrittenKeepsWhatWasKnown) {
  TempDir dir;
  // A folder where the file should be: the replace fails.
  dir.Write("traits.tsv/inside", "");
  CatalogueTraits traits(dir.File(T::kFileName));
  EXPECT_THROW(traits.Add(3, T::kCaptcha), std::runtime_error);
  EXPECT_EQ(traits.Of(3), 0u);
}

TEST(CatalogueTraits, WordsMarksAndTheAnswersClasses) {
  EXPECT_EQ(T::Words(T::kCaptcha | T::kClosed), "капча, закрыт");
  EXPECT_EQ(T::Words(0), "");
  EXPECT_EQ(T::Marks(T::kAll), "К С В ₽ ✕");
  for (const auto trait : T::kEach) EXPECT_EQ(T::FromWord(T::Word(trait)), trait);
  const struct {
    const char* answerClass;
    unsigned traits;
  } cases[] = {
      {"нужна обратная ссылка", T::kReturnLink},
      {"платно", T::kPaid},
      {"закрыт", T::kClosed},
      {"принято", 0},
      {"уже в каталоге", 0},
      {"ошибка в форме", 0},
      {"не понят", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(T::FromAnswerClass(c.answerClass), c.traits) << c.answerClass;
}

TEST(TraitSettings, TheChoiceIsKeptBesideTheOtherSettings) {
  TempDir dir;
  dir.Write("settings.ini", "[formfill]\nauto=true\n");
  const ProgramSettings run(dir.Path());
  TraitSettings settings(run);
  settings.Load();
  EXPECT_EQ(settings.PassOver(), 0u);
  settings.SetPassOver(T::kPaid | T::kClosed);
  const ProgramSettings nextRun(dir.Path());
  TraitSettings again(nextRun);
  again.Load();
  EXPECT_EQ(again.PassOver(), T::kPaid | T::kClosed);
  EXPECT_NE(dir.Read("settings.ini").find("auto=true"), std::string::npos);

  // A file that does not read is not written over, and the choice it had stays.
  dir.Write("settings.ini", "[walk\nbroken");
  EXPECT_THROW(again.SetPassOver(T::kCaptcha), std::runtime_error);
  EXPECT_EQ(dir.Read("settings.ini"), "[walk\nbroken");
  again.Load();
  EXPECT_EQ(again.PassOver(), 0u);
}

}  // namespace
}  // namespace tarvik::test
