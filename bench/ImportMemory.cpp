// Peak memory of a list import against what the catalogue it leaves holds:
// tarvik_bench_import_memory DIR LINES writes a list of LINES lines (one in ten a repeat) into
// DIR, imports it into an empty catalogue there as the list dialog does, with the grid's model
// and view attached, and saves. Prints the peak resident size of the process, the catalogue's
// cells (their strings and the heap blocks of the long ones) and the ratio of the two.
#include <gtkmm/main.h>
#include <gtkmm/treeview.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "catalogue/AddressList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueView.h"

namespace {

// The kernel's figure for this process, in bytes: "VmHWM" (the peak) or "VmRSS" (now).
double Status(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) == 0)
      return std::atof(line.c_str() + name.size()) * 1024;
  }
  throw std::runtime_error("no " + name + " in /proc/self/status");
}

// The cells in use, not the room a column keeps to grow.
double CellBytes(const tarvik::Catalogue& catalogue) {
  double bytes = 0;
  for (int c = 0; c < tarvik::Catalogue::kColumnCount; ++c) {
    const auto& cells = catalogue.ColumnCells(c);
    bytes += static_cast<double>(cells.size()) * sizeof(std::string);
    for (const auto& cell : cells) {
      if (cell.capacity() > 15) bytes += malloc_usable_size(const_cast<char*>(cell.data())) + 8;
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvik_bench_import_memory DIR LINES\n");
    return 2;
  }
  try {
    using namespace tarvik;
    Gtk::Main kit(argc, argv);
    const std::string dir = argv[1];
    const int lines = std::atoi(argv[2]);
    const std::string listPath = dir + "/sites.txt";
    {
      std::ofstream out(listPath, std::ios::binary);
      out << "Адрес\tТип\tЗаметки\n";
      for (int i = 0; i < lines; ++i) {
        const int site = i % 10 == 9 ? i - 9 : i;
        out << "www.listed-site" << site << ".ru/add.php\tкаталог\tиз списка\n";
      }
    }
    const double start = Status("VmRSS");
    auto catalogue = std::make_unique<Catalogue>();
    auto tree = std::make_unique<Gtk::TreeView>();
    auto view = std::make_unique<CatalogueView>(*tree, *catalogue);
    CatalogueStore store(dir);
    store.SetupGrid(*catalogue);
    CatalogueIndex index(*catalogue);
    {
      std::ifstream in(listPath, std::ios::binary);
      std::string bytes = AddressList::ReadFile(listPath);
      CatalogueImport import(*catalogue, index,
                             AddressList::DecodeTextFile(std::move(bytes), "sites.txt"), false,
                             "каталог");
      while (!import.Check(1000)) {
      }
      const auto r = import.Commit(*catalogue, [&] { store.SaveCatalogue(*catalogue); });
      std::printf("added %d\n", r.added);
    }
    const double peak = Status("VmHWM");
    const double cells = CellBytes(*catalogue);
    std::printf("peak %.1f MB (%.1f MB before the import), cells %.1f MB, peak/cells %.2f\n",
                peak / 1e6, start / 1e6, cells / 1e6, peak / cells);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvik_bench_import_memory: %s\n", e.what());
    return 1;
  }
  return 0;
}
