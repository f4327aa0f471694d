// The catalogue files under a full disk, a crash in the middle of a save, and read-only files:
// after each, every file is whole and the seven belong together.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/faults/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

// The store's renames, made to fail at a chosen one: a real rename cannot be told to fail half
// way through a save. 0: none fails.
static std::atomic<int> renameToFail{0};
static std::atomic<int> renamesSeen{0};

extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  if (renameToFail > 0 && ++renamesSeen == renameToFail) {
    errno = EIO;
    return -1;
  }
  return real(from, to);
}

namespace tarvik {
namespace {

using Files = std::map<std::string, std::string>;

Files ReadAll(const test::TempDir& dir) {
  Files files;
  for (const char* name : CatalogueStore::kFileNames) {
    if (dir.Exists(name)) files[name] = dir.Read(name);
  }
  return files;
}

std::set<std::string> Listing(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) names.insert(entry.path().filename());
  return names;
}

// The seven files and the records' identities, which every save writes together.
const std::set<std::string> kSaved(std::begin(CatalogueStore::kSavedNames),
                                   std::end(CatalogueStore::kSavedNames));

// Records whose cells carry `marker`, so that a file tells which save wrote it.
void Fill(Catalogue& grid, int records, const std::string& marker) {
  CatalogueStore(".").SetupGrid(grid);
  grid.SetRowCount(2);
  grid.SetCountText("0\r\n");
  for (int i = 0; i < records; ++i) {
    CatalogueEntry::Add(grid, "http://site" + std::to_string(i) + ".ru/add.php?" + marker,
                        "каталог", "заметка " + marker + " " + std::to_string(i));
  }
}

void Mark(Catalogue& grid, const std::string& marker) {
  for (int c = 0; c < Catalogue::kColumnCount; ++c) grid.SetCell(c, 1, marker);
  grid.SetCountText(std::to_string(grid.RowCount() - 2) + "\r\n" + marker + "\r\n");
}

// The marker all seven files carry, or "" when they disagree (then `all` lists what each holds).
std::string CommonMarker(const Catalogue& loaded, std::string* all) {
  std::set<std::string> markers;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    markers.insert(loaded.Cell(c, 1));
    *all += std::string(CatalogueStore::kFileNames[c]) + "=" + loaded.Cell(c, 1) + " ";
  }
  const std::string& memo = loaded.CountText();
  const size_t second = memo.find("\r\n");
  const std::string countMarker =
      second == std::string::npos
          ? ""
          : memo.substr(second + 2, memo.find("\r\n", second + 2) - second - 2);
  markers.insert(countMarker);
  *all += "count.rtf=" + countMarker;
  return markers.size() == 1 ? *markers.begin() : "";
}

class CatalogueFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(oldGrid, 40, "old");
    CatalogueStore(dir.Path()).SaveCatalogue(oldGrid);
    oldFiles = ReadAll(dir);
    // The new catalogue's files grow from index.rtf to otvet.rtf in different steps, so that a
    // size limit can fall between any two of them.
    Fill(newGrid, 400, "new");
    CatalogueStore(expected.Path()).SaveCatalogue(newGrid);
    newFiles = ReadAll(expected);
  }

  test::TempDir dir;
  test::TempDir expected;
  Catalogue oldGrid, newGrid;
  Files oldFiles, newFiles;
};

TEST_F(CatalogueFaultTest, FullDiskFailsWithStreamWriteErrorAndLeavesEveryFileWhole) {
  std::set<size_t> sizes;
  for (const auto& [name, bytes] : newFiles) sizes.insert(bytes.size());
  std::vector<rlim_t> limits = {0, 1};
  for (size_t size : sizes) {
    limits.push_back(size - 1);  // this file fails, every smaller one fits
    limits.push_back(size);
  }
  const size_t largest = *sizes.rbegin();

  for (rlim_t limit : limits) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    CatalogueStore(dir.Path()).SaveCatalogue(oldGrid);
    const std::string message = test::ChildProcess::RunWithFileSizeLimit(
        limit, [&] { CatalogueStore(dir.Path()).SaveCatalogue(newGrid); });
    EXPECT_EQ(message, limit >= largest ? "(no failure)" : "Stream write error");

    const Files now = ReadAll(dir);
    ASSERT_EQ(now.size(), 7u);
    for (const auto& [name, bytes] : now) {
      EXPECT_TRUE(bytes == oldFiles.at(name) || bytes == newFiles.at(name))
          << name << " is neither the old nor the new file (" << bytes.size() << " bytes)";
    }
    EXPECT_EQ(Listing(dir.Path()), kSaved) << "temporary files left behind";
    Catalogue loaded;
    EXPECT_NO_THROW(CatalogueStore(dir.Path()).LoadCatalogue(loaded));
  }
}

TEST_F(CatalogueFaultTest, ReadOnlyFileFailsBeforeAnyFileIsReplaced) {
  for (const char* name : CatalogueStore::kFileNames) {
    SCOPED_TRACE(name);
    fs::permissions(dir.File(name), fs::perms::owner_read | fs::perms::group_read);
    CatalogueStore store(dir.Path());
    try {
      store.SaveCatalogue(newGrid);
      ADD_FAILURE() << "the save succeeded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot create file ") + name);
    }
    EXPECT_EQ(ReadAll(dir), oldFiles);
    EXPECT_EQ(Listing(dir.Path()), kSaved) << "temporary files left behind";
    fs::permissions(dir.File(name), fs::perms::owner_read | fs::perms::owner_write);
  }
}

// A rename failing after the journal and two of the seven renames: the journal stays, and the
// next load (or save) finishes that save instead of leaving files of two saves.
TEST_F(CatalogueFaultTest, RenameFailingPartWayIsFinishedByTheNextLoadOrSave) {
  for (const bool byLoad : {true, false}) {
    SCOPED_TRACE(byLoad ? "load" : "save");
    CatalogueStore(dir.Path()).SaveCatalogue(oldGrid);
    CatalogueStore store(dir.Path());
    renamesSeen = 0;
    renameToFail = 4;  // the journal's, index.rtf's, url.rtf's, then type.rtf's
    std::string failure;
    try {
      store.SaveCatalogue(newGrid);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    renameToFail = 0;
    EXPECT_EQ(failure, "Cannot create file type.rtf");
    EXPECT_TRUE(dir.Exists(".catalogue-save"));

    Catalogue loaded;
    if (byLoad) {
      CatalogueStore(dir.Path()).LoadCatalogue(loaded);
      EXPECT_EQ(ReadAll(dir), newFiles);
    } else {
      store.SaveCatalogue(oldGrid);
      EXPECT_EQ(ReadAll(dir), oldFiles);
    }
    EXPECT_EQ(Listing(dir.Path()), kSaved);
  }
}

// A child saves in a loop, each save with a new marker, and is killed at a random moment. The
// files must then load, and all seven must come from one save: the last one the child finished
// or the one it was writing.
TEST_F(CatalogueFaultTest, KilledDuringSavesLeavesSevenFilesOfOneSave) {
  constexpr int kKills = 200;
  Catalogue grid;
  Fill(grid, 3000, "crash");
  Mark(grid, "save 0");
  CatalogueStore(dir.Path()).SaveCatalogue(grid);

  // Kill moments spread over about three saves.
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) CatalogueStore(dir.Path()).SaveCatalogue(grid);
  const auto saveMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count() /
      3;
  std::mt19937 random(20240917);
  std::uniform_int_distribution<long> delay(0, 3 * saveMicros + 200);

  int64_t loadedGen = 0;
  int64_t nextGen = 1;
  int mixed = 0, strayTemporaries = 0;
  std::vector<std::string> failures;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int64_t startGen = nextGen;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      CatalogueStore store(dir.Path());
      for (int64_t gen = startGen;; ++gen) {
        Mark(grid, "save " + std::to_string(gen));
        try {
          store.SaveCatalogue(grid);
        } catch (...) {
          ::_exit(3);
        }
        if (::write(fds[1], &gen, sizeof gen) != sizeof gen) ::_exit(4);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed with status " << status;
    int64_t gen, lastDone = -1;
    while (::read(fds[0], &gen, sizeof gen) == sizeof gen) lastDone = gen;
    ::close(fds[0]);

    // The save in progress at the kill was the one after the last finished one.
    const int64_t before = lastDone >= 0 ? lastDone : loadedGen;
    const int64_t inProgress = lastDone >= 0 ? lastDone + 1 : startGen;
    Catalogue loaded;
    try {
      CatalogueStore(dir.Path()).LoadCatalogue(loaded);
    } catch (const std::exception& e) {
      failures.push_back("kill " + std::to_string(kill) + ": load failed: " + e.what());
      break;
    }
    std::string all;
    const std::string marker = CommonMarker(loaded, &all);
    if (marker.empty()) {
      ++mixed;
      failures.push_back("kill " + std::to_string(kill) + ": files of different saves: " + all);
      break;  // the next rounds would start from a mixed catalogue
    }
    loadedGen = std::stoll(marker.substr(5));
    if (loadedGen != before && loadedGen != inProgress) {
      failures.push_back("kill " + std::to_string(kill) + ": save " + std::to_string(loadedGen) +
                         " found, expected " + std::to_string(before) + " or " +
                         std::to_string(inProgress));
    }
    nextGen = std::max(inProgress, loadedGen) + 1;

    // A killed save leaves its temporary files; they must not disturb the next one.
    for (const std::string& name : Listing(dir.Path())) {
      if (!kSaved.count(name)) {
        ++strayTemporaries;
        fs::remove(dir.File(name));
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " bad outcomes, first: " << failures[0];
  EXPECT_EQ(mixed, 0);
  std::cout << "[ kills ] " << kKills << " kills, save every ~" << saveMicros
            << " us, reached save " << loadedGen << ", " << strayTemporaries
            << " temporary files left behind by killed saves\n";
}

// The names an interrupted save may leave: every temporary file and the journal start with a
// dot, the files of the catalogue never do.
std::vector<std::string> HiddenNames(const std::string& path) {
  std::vector<std::string> hidden;
  for (const std::string& name : Listing(path)) {
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A save killed before each of its system calls in turn, from its first to its last, so that
// every state a kill can leave on disk is met once: the next load finishes or drops that save,
// the seven files are then all the old ones or all the new ones, and no temporary file or
// journal is left, beside the files or beside a linked file's target.
TEST_F(CatalogueFaultTest, AKillBeforeAnySystemCallOfASaveLeavesOneSaveAndNoTemporaryFile) {
  struct Case {
    const char* name;
    bool oldFilesThere;   // false: the first save into an empty folder
    bool urlFileLinked;   // url.rtf is a link into another folder
    bool countFileThere;  // false: column files alone, which the save copies aside first
  };
  for (const Case& c :
       {Case{"over the old files", true, false, true}, Case{"first save", false, false, true},
        Case{"url.rtf linked elsewhere", true, true, true},
        Case{"column files backed up first", true, false, false}}) {
    SCOPED_TRACE(c.name);
    test::TempDir elsewhere;
    const auto lay = [&] {
      for (const std::string& name : Listing(dir.Path())) fs::remove_all(dir.File(name));
      for (const std::string& name : Listing(elsewhere.Path())) fs::remove(elsewhere.File(name));
      if (c.urlFileLinked) fs::create_symlink(elsewhere.File("kept-url.rtf"), dir.File("url.rtf"));
      if (!c.oldFilesThere) return;
      for (const auto& [name, bytes] : oldFiles) {
        if (!c.countFileThere && name == "count.rtf") continue;
        if (c.urlFileLinked && name == "url.rtf") {
          elsewhere.Write("kept-url.rtf", bytes);
        } else {
          dir.Write(name, bytes);
        }
      }
    };
    Files before = c.oldFilesThere ? oldFiles : Files{};
    if (!c.countFileThere) before.erase("count.rtf");

    int oldKept = 0, newMade = 0, leftBehind = 0;
    std::set<std::string> leftKinds;
    bool finished = false;
    for (long syscall = 1; !finished; ++syscall) {
      lay();
      finished = !test::ChildProcess::KillBeforeSyscall(
          syscall, [&] { CatalogueStore(dir.Path()).SaveCatalogue(newGrid); });
      std::vector<std::string> left = HiddenNames(dir.Path());
      for (const std::string& name : HiddenNames(elsewhere.Path())) left.push_back(name);
      if (!left.empty()) ++leftBehind;
      for (const std::string& name : left) {
        const size_t random = name.find(".tmp-");
        leftKinds.insert(random == std::string::npos ? name : name.substr(0, random + 5));
      }

      // What the next start does first.
      Catalogue loaded;
      try {
        CatalogueStore(dir.Path()).LoadCatalogue(loaded);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "killed before call " << syscall << ": the load failed: " << e.what();
        break;
      }
      const Files now = ReadAll(dir);
      if (now == before) {
        ++oldKept;
      } else if (now == newFiles) {
        ++newMade;
      } else {
        ADD_FAILURE() << "killed before call " << syscall << ": neither the old nor the new files";
        break;
      }
      const std::vector<std::string> stray = HiddenNames(dir.Path());
      const std::vector<std::string> strayElsewhere = HiddenNames(elsewhere.Path());
      if (!stray.empty() || !strayElsewhere.empty()) {
        ADD_FAILURE() << "killed before call " << syscall << ", the load left: " << Joined(stray)
                      << " " << Joined(strayElsewhere);
        break;
      }
    }
    // The sweep went through the whole save: kills left it undone, finished it, and left the
    // temporary files of the seven and of the journal to be cleared.
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newMade, 1);
    EXPECT_GT(leftBehind, 0);
    EXPECT_TRUE(leftKinds.count("..catalogue-save.tmp-"))
        << Joined({leftKinds.begin(), leftKinds.end()});
    std::cout << "[ sweep ] " << c.name << ": " << oldKept + newMade << " moments, old files at "
              << oldKept << ", new at " << newMade << ", something left behind at " << leftBehind
              << " (" << Joined({leftKinds.begin(), leftKinds.end()}) << ")\n";
  }
}

// An append (an Add saved by the store that wrote the files) killed before each of its system
// calls in turn: the next load completes it from its journal or finds it not begun, so the seven
// files and the records' identities are all the old ones or all the new ones, and no journal or
// temporary file is left.
TEST_F(CatalogueFaultTest, AKillBeforeAnySystemCallOfAnAppendLeavesOneSaveAndNoTemporaryFile) {
  const auto saved = [](const test::TempDir& from) {
    Files files;
    for (const char* name : CatalogueStore::kSavedNames) files[name] = from.Read(name);
    return files;
  };
  for (const int adds : {1, 3}) {
    SCOPED_TRACE(std::to_string(adds) + " records added");
    Catalogue grown = oldGrid;
    for (int i = 0; i < adds; ++i)
      CatalogueEntry::Add(grown, "http://added" + std::to_string(i) + ".ru", "каталог", "");
    test::TempDir whole;
    CatalogueStore(whole.Path()).SaveCatalogue(grown);
    const Files after = saved(whole);

    int oldKept = 0, newMade = 0, completedFromJournal = 0;
    bool appended = false;
    bool finished = false;
    for (long syscall = 1; !finished; ++syscall) {
      for (const std::string& name : Listing(dir.Path())) fs::remove_all(dir.File(name));
      Catalogue grid = oldGrid;
      CatalogueStore store(dir.Path());
      store.SaveCatalogue(grid);
      const Files before = saved(dir);
      struct stat first;
      ASSERT_EQ(::stat(dir.File("index.rtf").c_str(), &first), 0);
      for (int i = 0; i < adds; ++i)
        CatalogueEntry::Add(grid, "http://added" + std::to_string(i) + ".ru", "каталог", "");
      finished = !test::ChildProcess::KillBeforeSyscall(syscall, [&] {
        try {
          store.SaveCatalogue(grid);
        } catch (...) {
          ::_exit(3);
        }
      });
      const bool journalLeft = dir.Exists(".catalogue-append");

      Catalogue loaded;
      try {
        CatalogueStore(dir.Path()).LoadCatalogue(loaded);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "killed before call " << syscall << ": the load failed: " << e.what();
        break;
      }
      const Files now = saved(dir);
      if (now == before) {
        ++oldKept;
      } else if (now == after) {
        ++newMade;
        completedFromJournal += journalLeft;
      } else {
        ADD_FAILURE() << "killed before call " << syscall << ": neither the old nor the new files";
        break;
      }
      if (!HiddenNames(dir.Path()).empty()) {
        ADD_FAILURE() << "killed before call " << syscall
                      << ", the load left: " << Joined(HiddenNames(dir.Path()));
        break;
      }
      struct stat last;
      ASSERT_EQ(::stat(dir.File("index.rtf").c_str(), &last), 0);
      if (finished) appended = last.st_ino == first.st_ino;  // a whole save makes a new inode
    }
    EXPECT_TRUE(appended) << "the save was no append";
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(completedFromJournal, 0);
    std::cout << "[ sweep ] append of " << adds << ": " << oldKept + newMade
              << " moments, old files at " << oldKept << ", new at " << newMade << ", "
              << completedFromJournal << " of them completed from the journal by the load\n";
  }
}

}  // namespace
}  // namespace tarvik
