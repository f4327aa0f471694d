// A list import on a full disk: the seven files stay as they were before it, and so does the
// grid, so that the next save cannot write half an import either.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "tests/faults/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

TEST(CatalogueImportFaultTest, FullDiskPartWayLeavesFilesAndGridAsBeforeTheImport) {
  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store(dir.Path());
  store.SetupGrid(grid);
  for (int i = 0; i < 50; ++i)
    CatalogueEntry::Add(grid, "http://old" + std::to_string(i) + ".ru/", "каталог", "");
  store.SaveCatalogue(grid);
  std::map<std::string, std::string> before;
  for (const char* name : CatalogueStore::kFileNames) before[name] = dir.Read(name);

  std::vector<std::string> lines;
  for (int i = 0; i < 10000; ++i) lines.push_back("http://new" + std::to_string(i) + ".ru/add");
  // index.rtf of the result fits, url.rtf does not: the save fails part-way.
  const rlim_t limit = before.at("url.rtf").size() + 1000;
  const std::string message = test::ChildProcess::RunWithFileSizeLimit(limit, [&] {
    const Catalogue unchanged = grid;
    CatalogueIndex index(grid);
    CatalogueImport import(grid, index, lines, "каталог");
    try {
      import.Commit(grid, [&] { store.SaveCatalogue(grid);
    });
    } catch (const std::exception& e) {
    bool same =
        grid.RowCount() == unchanged.RowCount() && grid.CountText() == unchanged.CountText();
    for (int c = 0; same && c < Catalogue::kColumnCount; ++c)
      same = grid.ColumnCells(c) == unchanged.ColumnCells(c);
    throw std::runtime_error(std::string(e.what()) + (same ? "" : " (grid changed)"));
    }
});
EXPECT_EQ(message, "Stream write error");
for (const auto& [name, bytes] : before) EXPECT_EQ(dir.Read(name), bytes) << name;
}

}  // namespace
}  // namespace tarvik
