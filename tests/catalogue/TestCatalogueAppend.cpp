#include "catalogue/CatalogueAppend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordEdits.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace tarvik {
namespace {

using Files = std::map<std::string, std::string>;

Files ReadSaved(const test::TempDir& dir) {
  Files files;
  for (const char* name : CatalogueStore::kSavedNames) {
    if (dir.Exists(name)) files[name] = dir.Read(name);
  }
  return files;
}

// A whole save rewrites each file under a new inode; an append keeps it.
ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void AddSite(Catalogue& grid, int i) {
  // Empty notes now and then: an empty cell is the one line a load reads otherwise.
  CatalogueEntry::Add(grid, "http://site" + std::to_string(i) + ".ru/add", "каталог",
                      i % 3 ? "заметка " + std::to_string(i) : "");
}

class CatalogueAppendTest : public ::testing::Test {
 protected:
  CatalogueAppendTest() : store(dir.Path()) {
    store.SetupGrid(grid);
    for (int i = 1; i <= 20; ++i) AddSite(grid, i);
    store.SaveCatalogue(grid);
  }

  // What a fresh store, which can only save whole, writes for the grid as it is now. A copy is
  // saved: the grid keeps one store's mark, the one that saves it.
  Files WholeSave() {
    test::TempDir whole;
    const Catalogue copy = grid;
    CatalogueStore(whole.Path()).SaveCatalogue(copy);
    return ReadSaved(whole);
  }

  bool Appended() const { return InodeOf(dir.File("url.rtf")) == urlInode; }

  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store;
  ino_t urlInode = 0;
};

TEST_F(CatalogueAppendTest, AddsAreAppendedWithTheBytesOfAWholeSave) {
  // Past 99 records the record numbers and the "next" identity grow a digit; a longer "next"
  // line moves every identity, which only that one save writes whole.
  urlInode = InodeOf(dir.File("url.rtf"));
  for (int i = 21; i <= 90; ++i) AddSite(grid, i);
  store.SaveCatalogue(grid);
  ASSERT_EQ(ReadSaved(dir), WholeSave());
  EXPECT_TRUE(Appended());
  int whole = 0;
  for (int i = 91; i <= 110; ++i) {
    urlInode = InodeOf(dir.File("url.rtf"));
    AddSite(grid, i);
    store.SaveCatalogue(grid);
    ASSERT_EQ(ReadSaved(dir), WholeSave()) << "after record " << i;
    whole += !Appended();
  }
  EXPECT_EQ(whole, 1);
  urlInode = InodeOf(dir.File("url.rtf"));
  EXPECT_FALSE(dir.Exists(CatalogueAppend::kJournal));

  // A second Add before a save, and a save with nothing added, append too.
  AddSite(grid, 111);
  AddSite(grid, 112);
  store.SaveCatalogue(grid);
  store.SaveCatalogue(grid);
  EXPECT_EQ(ReadSaved(dir), WholeSave());
  EXPECT_TRUE(Appended());

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  EXPECT_EQ(loaded.RowCount(), grid.RowCount());
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 112), "http://site112.ru/add");
  // The trailing row's own identity is given anew by every load.
  EXPECT_EQ(std::vector<RecordId>(loaded.Ids().begin(), loaded.Ids().end() - 1),
            std::vector<RecordId>(grid.Ids().begin(), grid.Ids().end() - 1));
}

// Whatever the store cannot vouch for goes the whole way: still the bytes of a whole save.
TEST_F(CatalogueAppendTest, WhatTheStoreDidNotLeaveSoIsSavedWhole) {
  struct Case {
    const char* name;
    std::function<void()> before;  // between the last save and the Add
    bool wholeAfterAdd;            // false: the Add alone does not make the save whole
  };
  const Case cases[] = {
      {"a file changed on disk",
       [this] { dir.Write("zamet.rtf", dir.Read("zamet.rtf") + "x\r\n"); }, true},
      {"a file replaced by another",
       [this] {
         // Made while the old one is still there, so that it cannot get the old inode back.
         dir.Write("type.rtf.new", dir.Read("type.rtf"));
         fs::rename(dir.File("type.rtf.new"), dir.File("type.rtf"));
       },
       true},
      {"an earlier record edited", [this] { grid.SetCell(Catalogue::kNotes, 3, "другая"); }, true},
      {"a record deleted", [this] { RecordEdits(grid, store).Delete({2}); }, false},
      {"the catalogue loaded again", [this] { store.LoadCatalogue(grid); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    urlInode = InodeOf(dir.File("url.rtf"));
    AddSite(grid, grid.RowCount());
    store.SaveCatalogue(grid);
    EXPECT_EQ(ReadSaved(dir), WholeSave());
    if (c.wholeAfterAdd) {
      EXPECT_FALSE(Appended());
    }
    // Then the store knows the files again, and the next Add appends.
    urlInode = InodeOf(dir.File("url.rtf"));
    AddSite(grid, grid.RowCount());
    store.SaveCatalogue(grid);
    EXPECT_EQ(ReadSaved(dir), WholeSave());
    EXPECT_TRUE(Appended());
  }
}

TEST_F(CatalogueAppendTest, ALinkedOrReadOnlyFileGoesTheWholeWayAsBefore) {
  // A link keeps its link: the file it points to gets the whole save.
  test::TempDir elsewhere;
  fs::rename(dir.File("date.rtf"), elsewhere.File("date.rtf"));
  fs::create_symlink(elsewhere.File("date.rtf"), dir.File("date.rtf"));
  store.SaveCatalogue(grid);
  AddSite(grid, 21);
  urlInode = InodeOf(dir.File("url.rtf"));
  store.SaveCatalogue(grid);
  EXPECT_FALSE(Appended());
  EXPECT_TRUE(fs::is_symlink(dir.File("date.rtf")));
  EXPECT_EQ(ReadSaved(dir), WholeSave());
  fs::remove(dir.File("date.rtf"));
  fs::rename(elsewhere.File("date.rtf"), dir.File("date.rtf"));

  // A read-only file fails the save as a whole save does, and nothing changes.
  store.SaveCatalogue(grid);
  fs::permissions(dir.File("otvet.rtf"), fs::perms::owner_read);
  const Files before = ReadSaved(dir);
  AddSite(grid, 22);
  try {
    store.SaveCatalogue(grid);
    ADD_FAILURE() << "the save succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot create file otvet.rtf");
  }
  EXPECT_EQ(ReadSaved(dir), before);
  fs::permissions(dir.File("otvet.rtf"), fs::perms::owner_read | fs::perms::owner_write);
  store.SaveCatalogue(grid);
  EXPECT_EQ(ReadSaved(dir), WholeSave());
}

// (A journal an append left when it was killed is completed by the next load: the kill sweep in
// tests/faults.) One that does not fit the files is dropped without touching them.
TEST_F(CatalogueAppendTest, AJournalThatDoesNotFitTheFilesIsDroppedUnused) {
  const Files before = ReadSaved(dir);
  const std::string foreign[] = {
      "not a journal\n",
      "tarvik catalogue append\n1\t1\t1\t5\t1\n0\t5\nhello",  // cut short
      // the right form, for a url.rtf of another inode
      "tarvik catalogue append\n1\t1\t1\t5\t1\n0\t5\nhelloend\n",
  };
  for (const std::string& journal : foreign) {
    SCOPED_TRACE(journal);
    dir.Write(CatalogueAppend::kJournal, journal);
    Catalogue loaded;
    CatalogueStore(dir.Path()).LoadCatalogue(loaded);
    EXPECT_EQ(ReadSaved(dir), before);
    EXPECT_FALSE(dir.Exists(CatalogueAppend::kJournal));
  }
}

}  // namespace
}  // namespace tarvik
