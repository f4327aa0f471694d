// Any seven files as a stored catalogue: the load either fails with a runtime_error or fills the
// grid, and a grid it filled is saved and loaded again unchanged.
//
// Input: count.rtf, then the six column files, each as a 16-bit little-endian length and that
// many bytes (fewer when the input ends); the files after the input's end are missing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"

namespace {

// A larger count makes the grid allocate its rows before any column file is read; that is by
// design, and would only measure the allocator here.
constexpr long kLargestCount = 100000;

struct Dirs {
  std::string input, copy;
  Dirs() {
    // Each save fsyncs eight times: on a disk that would be most of the run, in memory it is free.
    const char* tmp = std::getenv("TARVIK_FUZZ_TMPDIR");
    if (!tmp || !*tmp) tmp = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(tmp) + "/tarvik-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    input = pattern + "/input";
    copy = pattern + "/copy";
    ::mkdir(input.c_str(), 0700);
    ::mkdir(copy.c_str(), 0700);
    root = pattern;
  }
  ~Dirs() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

const Dirs& TheDirs() {
  static const Dirs dirs;
  return dirs;
}

bool CountTooLarge(const std::string& count) {
  size_t i = count.find_first_not_of(" +-");
  if (i == std::string::npos) return false;
  const size_t end = count.find_first_not_of("0123456789", i);
  const std::string digits = count.substr(i, end == std::string::npos ? end : end - i);
  return digits.size() > 6 || (!digits.empty() && std::stol(digits) > kLargestCount);
}

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Dirs& dirs = TheDirs();
  const char* const* names = tarvik::CatalogueStore::kFileNames;
  const int order[] = {6, 0, 1, 2, 3, 4, 5};  // count.rtf first
  size_t at = 0;
  std::string countText;
  for (int k : order) {
    const std::string path = dirs.input + "/" + names[k];
    if (at + 2 > size) {
      ::unlink(path.c_str());
      continue;
    }
    size_t length = data[at] | (size_t{data[at + 1]} << 8);
    at += 2;
    if (length > size - at) length = size - at;
    const std::string bytes(reinterpret_cast<const char*>(data) + at, length);
    at += length;
    if (k == 6) countText = bytes;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  if (CountTooLarge(countText)) return 0;

  tarvik::Catalogue grid;
  tarvik::CatalogueStore store(dirs.input);
  store.SetupGrid(grid);
  try {
    store.LoadCatalogue(grid);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (grid.RowCount() < 2) Broken("a loaded grid without its header and trailing rows");

  tarvik::CatalogueStore copy(dirs.copy);
  copy.SaveCatalogue(grid);
  tarvik::Catalogue again;
  tarvik::CatalogueStore reread(dirs.copy);
  try {
    reread.LoadCatalogue(again);
  } catch (const std::runtime_error& e) {
    Broken(std::string("a saved catalogue does not load: ") + e.what());
  }
  if (again.RowCount() != grid.RowCount()) Broken("the row count changed through a save");
  for (int c = 0; c < tarvik::Catalogue::kColumnCount; ++c) {
    for (int row = 0; row < grid.RowCount(); ++row) {
      // Empty cells come back as one space: that is the file format, not a change.
      const std::string& before = grid.Cell(c, row);
      const std::string& after = again.Cell(c, row);
      if (after != before && !(before.empty() && after == " "))
        Broken("cell " + std::to_string(c) + "," + std::to_string(row) + " changed through a save");
    }
  }
  return 0;
}
