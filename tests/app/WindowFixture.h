#pragma once

// The main window on a data folder of the test's own, for the tests that drive the window: the
// folder's catalogue written through the store, the window shown and settled, the seven files
// read back to compare.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

namespace tarvik::test {

// The catalogue's seven files in a data folder: name -> bytes.
using CatalogueFiles = std::map<std::string, std::string>;

inline CatalogueFiles ReadCatalogueFiles(const TempDir& dir) {
  CatalogueFiles files;
  for (const char* name : CatalogueStore::kFileNames) files[name] = dir.Read(name);
  return files;
}

// Writes the catalogue of `dir` through the store: one pending record of the type «каталог» for
// each address, in order; `change` may set cells (dates, notes) before the grid is saved.
inline void WritePendingCatalogue(const TempDir& dir, const std::vector<std::string>& urls,
                                  const std::function<void(Catalogue&)>& change = nullptr) {
  Catalogue grid;
  CatalogueStore store(dir.Path());
  store.SetupGrid(grid);
  CatalogueEntry::AddPending(grid, urls, AnsiCodec::FromUtf8("каталог"));
  if (change) change(grid);
  store.SaveCatalogue(grid);
}

// The main window on `dir`, shown, once the work its start queued on the main loop is done.
inline std::unique_ptr<TForm1> OpenWindow(const TempDir& dir) {
  auto form = std::make_unique<TForm1>(dir.Path());
  ShowAndWait(*form);
  PumpPending();
  return form;
}

// A test of the window: its data folder, and the window opened on it when the test asks.
class WindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<TForm1> Open() { return OpenWindow(dir); }

  TempDir dir;
};

}  // namespace tarvik::test
