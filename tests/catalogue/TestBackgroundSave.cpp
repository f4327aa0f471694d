#include "catalogue/BackgroundSave.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

// The worker held in its first fsync, its temporary files made but not committed, until the
// main thread joins it: whether it then commits depends only on whether it was told to stop
// before the join. A real save cannot be made to wait at that point.
static std::atomic<bool> holdFirstFsync{false};
static std::atomic<bool> joinBegun{false};

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (holdFirstFsync.exchange(false)) {
    while (!joinBegun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return real(fd);
}

extern "C" int pthread_join(pthread_t thread, void** result) {
  using Join = int (*)(pthread_t, void**);
  static const Join real = reinterpret_cast<Join>(::dlsym(RTLD_NEXT, "pthread_join"));
  joinBegun = true;
  return real(thread, result);
}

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

TEST_F(BackgroundSaveTest, DestroyedWhileRunningItStopsTheWorkerBeforeJoiningItAndCommitsNothing) {
  joinBegun = false;
  holdFirstFsync = true;
  bool ended = false;
  grid.signal_saving_ended().connect([&] { ended = true; });
  {
    Outcome outcome;
    BackgroundSave save(store, grid, Into(outcome));
    EXPECT_TRUE(grid.Saving());
  }
  holdFirstFsync = false;
  EXPECT_FALSE(grid.Saving());
  EXPECT_TRUE(ended);
  // The first save into the folder, stopped before its commit: nothing of it is left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ADD_FAILURE() << "left behind: " << entry.path().filename();
}

}  // namespace
}  // namespace tarvik
