#include "catalogue/BackgroundSave.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

using test::PumpUntil;

struct Outcome {
  bool ended = false;
  std::string failure;
  bool stopped = false;
  std::thread::id thread;
};

BackgroundSave::Done Into(Outcome& outcome) {
  return [&outcome](const std::string& failure, bool stopped) {
    outcome = {true, failure, stopped, std::this_thread::get_id()};
  };
}

class BackgroundSaveTest : public ::testing::Test {
 protected:
  BackgroundSaveTest() : store(dir.Path()) {
    store.SetupGrid(grid);
    CatalogueEntry::Add(grid, "http://first.ru", "каталог", "");
  }

  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store;
};

TEST_F(BackgroundSaveTest, SavesOffTheMainThreadRefusingChangesMeanwhileAndTellsTheMainLoop) {
  Outcome outcome;
  BackgroundSave save(store, grid, Into(outcome));
  EXPECT_TRUE(save.Running());
  try {
    CatalogueEntry::Add(grid, "http://second.ru", "каталог", "");
    ADD_FAILURE() << "the catalogue changed while it was being saved";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), Catalogue::kSavingRefusal);
  }
  ASSERT_TRUE(PumpUntil([&] { return outcome.ended; }));
  EXPECT_FALSE(save.Running());
  EXPECT_EQ(outcome.failure, "");
  EXPECT_FALSE(outcome.stopped);
  EXPECT_EQ(outcome.thread, std::this_thread::get_id());

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 3);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 1), "http://first.ru");
  // Once saved, the catalogue takes changes again.
  CatalogueEntry::Add(grid, "http://second.ru", "каталог", "");
  EXPECT_EQ(grid.RowCount(), 4);
}

TEST_F(BackgroundSaveTest, AFailureComesBackWithItsMessageAndTheStoreNoticeOnTheMainLoop) {
  // A data folder that is missing: no file can be made in it.
  CatalogueStore missing(dir.File("missing"));
  Outcome outcome;
  BackgroundSave save(missing, grid, Into(outcome));
  ASSERT_TRUE(PumpUntil([&] { return outcome.ended; }));
  EXPECT_EQ(outcome.failure, "Cannot create file index.rtf");
  EXPECT_FALSE(outcome.stopped);

  // Column files without a count file: the save copies them aside and tells so.
  store.SaveCatalogue(grid);
  ::unlink(dir.File("count.rtf").c_str());
  CatalogueStore fresh(dir.Path());
  std::string notice;
  std::thread::id noticeThread;
  fresh.signal_notice().connect([&](const std::string& message) {
    notice = message;
    noticeThread = std::this_thread::get_id();
  });
  Outcome second;
  BackgroundSave again(fresh, grid, Into(second));
  ASSERT_TRUE(PumpUntil([&] { return second.ended; }));
  EXPECT_EQ(second.failure, "");
  EXPECT_NE(notice.find("catalogue-backup-"), std::string::npos) << notice;
  EXPECT_EQ(noticeThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tarvik
