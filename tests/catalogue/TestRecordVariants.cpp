// Which variant each record got while the fill takes them in turn: kept by the record's identity
// through a reload and a deletion above it, the next record taking the next turn (the fill plan
// makes a turn a variant: TestVariantChoice).
#include "catalogue/RecordVariants.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordEdits.h"
#include "tests/support/TempDir.h"

namespace tarvik::test {
namespace {

using V = RecordVariants;

TEST(RecordVariants, EachRecordTakesTheNextVariantAndKeepsItThroughAReloadAndADeletion) {
  TempDir dir;
  Catalogue base;
  base.SetRowCount(6);  // records 1 to 4
  V turns(dir.File(V::kFileName));
  turns.Load();
  EXPECT_EQ(turns.Kept(base.IdOf(1)), -1);
  // From one site to the next, the turns in order.
  EXPECT_EQ(turns.TurnOf(base.IdOf(1)), 0);
  EXPECT_EQ(turns.TurnOf(base.IdOf(2)), 1);
  EXPECT_EQ(turns.TurnOf(base.IdOf(3)), 2);
  EXPECT_EQ(turns.TurnOf(base.IdOf(4)), 3);
  // Filled again, a record gets what it got.
  EXPECT_EQ(turns.TurnOf(base.IdOf(2)), 1);

  // Record 1 goes: the one that was third is second now, and its variant follows it.
  const RecordId third = base.IdOf(3);
  CatalogueStore store(dir.Path());
  RecordEdits edits(base, store);
  edits.Delete({1});
  ASSERT_EQ(base.IdOf(2), third);
  V read(dir.File(V::kFileName));
  read.Load();
  EXPECT_EQ(read.TurnOf(base.IdOf(2)), 2);
  // A new record after the reload goes on with the turns where they stopped.
  base.SetRowCount(base.RowCount() + 1);
  const RecordId added = base.IdOf(base.RowCount() - 2);
  EXPECT_EQ(read.Kept(added), -1);
  EXPECT_EQ(read.TurnOf(added), 4);
}

TEST(RecordVariants, DamagedLinesAreSkippedAndAFailedWriteKeepsNothing) {
  TempDir dir;
  dir.Write(V::kFileName, "next\t7\r\n5\t2\nx\t1\n0\t1\n6\t99999\n6\n\n");
  V turns(dir.File(V::kFileName));
  turns.Load();
  EXPECT_EQ(turns.Kept(5), 2);
  EXPECT_EQ(turns.Kept(6), -1);
  EXPECT_EQ(turns.TurnOf(9), 7);

  TempDir other;
  other.Write("variants.tsv/inside", "");  // a folder where the file should be
  V failing(other.File(V::kFileName));
  EXPECT_THROW(failing.TurnOf(3), std::runtime_error);
  EXPECT_EQ(failing.Kept(3), -1);
}

}  // namespace
}  // namespace tarvik::test
