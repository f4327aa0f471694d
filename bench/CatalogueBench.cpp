// Times the catalogue's load, save and Add against plain C++ doing the least the same job needs,
// on the same files in the same run. Prints "NAME RATIO" lines, then the medians.
#include <fcntl.h>
#include <gtkmm/main.h>
#include <gtkmm/treeview.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/SampleCatalogue.h"
#include "catalogue/AddressList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/RecordIdFile.h"

namespace tarvik::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Saves wait for the disk (fsync), so they are timed on the wall clock.
double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ThreadCpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Loads only compute and copy from the page cache: their CPU time does not depend on what else
// the machine runs, while their wall time on a shared machine would.
double CpuSeconds(const std::function<void()>& work) {
  const double start = ThreadCpu();
  work();
  return ThreadCpu() - start;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvik-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Baseline of the load: the seven files read whole and split into lines.
size_t PlainLoad(const std::string& dir) {
  size_t lines = 0;
  for (const char* name : CatalogueStore::kFileNames) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> split;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      split.emplace_back(bytes, start, end - start);
      start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    lines += split.size();
  }
  return lines;
}

std::vector<std::string> FileBytes(const Catalogue& catalogue) {
  std::vector<std::string> files;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    std::string text;
    for (const auto& cell : catalogue.ColumnCells(c)) text += cell + "\r\n";
    files.push_back(std::move(text));
  }
  files.push_back(catalogue.CountText());
  // The records' identities are saved with the seven files, so the baseline writes them too.
  std::string ids;
  RecordIdFile::Text text(catalogue);
  for (std::string piece; text.Next(piece);) ids += piece;
  files.push_back(std::move(ids));
  return files;
}

// Baseline of the save: the same bytes, one write per file, each file and then the directory
// fsync'ed, as the store does.
void PlainSave(const std::string& dir, const std::vector<std::string>& files) {
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = dir + "/" + CatalogueStore::kSavedNames[i];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    const std::string& bytes = files[i];
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0)
      throw std::runtime_error("cannot write " + path);
    ::close(fd);
  }
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dirFd);
  ::close(dirFd);
}

// Writes a sample catalogue of `records` records into `dir` through the store.
void MakeStoredCatalogue(const std::string& dir, int records) {
  CatalogueStore store(dir);
  Catalogue catalogue;
  store.SetupGrid(catalogue);
  SampleCatalogue::Fill(catalogue, records);
  store.SaveCatalogue(catalogue);
}

// The program's load: the files into the grid, with the model and the (unshown) view attached
// as in the main window.
double ProgramLoad(const std::string& dir) {
  auto catalogue = std::make_unique<Catalogue>();
  auto tree = std::make_unique<Gtk::TreeView>();
  auto view = std::make_unique<CatalogueView>(*tree, *catalogue);
  CatalogueStore store(dir);
  store.SetupGrid(*catalogue);
  const double t = CpuSeconds([&] { store.LoadCatalogue(*catalogue); });
  if (catalogue->RowCount() < 2) throw std::runtime_error("nothing loaded");
  return t;
}

struct Pair {
  double program;
  double baseline;
};

Pair TimeLoad(const std::string& dir, int repeats) {
  std::vector<double> program, baseline;
  ProgramLoad(dir);  // warm the page cache and the allocator alike
  PlainLoad(dir);
  for (int i = 0; i < repeats; ++i) {
    program.push_back(ProgramLoad(dir));
    size_t lines = 0;
    baseline.push_back(CpuSeconds([&] { lines = PlainLoad(dir); }));
    if (lines == 0) throw std::runtime_error("baseline read nothing");
  }
  return {Median(program), Median(baseline)};
}

// fsync's cost depends on what the disk did just before, so the program and its baseline take
// turns going first.
template <typename Program, typename Baseline>
void TakeTurns(int round, Program& program, Baseline& baseline) {
  if (round % 2) {
    baseline();
    program();
  } else {
    program();
    baseline();
  }
}

void Print(const char* name, double ratio) { std::printf("%s %.2f\n", name, ratio); }

}  // namespace

int Main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 9;
  // "import_1m" as the second argument times that figure alone, for work on the import.
  const bool importOnly = argc > 2 && std::string(argv[2]) == "import_1m";
  // And "grid_sort_by_site_1m" that one, for work on the grid's order.
  const bool sortOnly = argc > 2 && std::string(argv[2]) == "grid_sort_by_site_1m";
  // And "catalogue_add_1m" that one, for work on the store's append.
  const bool addOnly = argc > 2 && std::string(argv[2]) == "catalogue_add_1m";
  ScratchDir scratch;
  std::vector<std::string> medians;
  auto note = [&](const std::string& name, const Pair& p) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-22s program %9.3f ms   baseline %9.3f ms", name.c_str(),
                  p.program * 1e3, p.baseline * 1e3);
    medians.push_back(line);
  };

  if (!importOnly && !sortOnly && !addOnly) {
    const std::string dir100k = scratch.Path() + "/100k";
    ::mkdir(dir100k.c_str(), 0700);
    MakeStoredCatalogue(dir100k, 100000);

    const Pair load = TimeLoad(dir100k, repeats);
    Print("catalogue_load_100k", load.program / load.baseline);
    note("catalogue_load_100k", load);

    // Save and Add on the loaded 100k catalogue, each against the plain write of the same bytes.
    {
      Catalogue catalogue;
      CatalogueStore store(dir100k);
      store.SetupGrid(catalogue);
      store.LoadCatalogue(catalogue);
      const std::string plainDir = scratch.Path() + "/plain";
      ::mkdir(plainDir.c_str(), 0700);

      std::vector<double> program, baseline;
      const auto files = FileBytes(catalogue);
      for (int i = 0; i < repeats; ++i) {
        // A store of its own each time: the store that saved last would append, nothing added.
        auto runProgram = [&] {
          program.push_back(Seconds([&] { CatalogueStore(dir100k).SaveCatalogue(catalogue); }));
        };
        auto runBaseline = [&] {
          baseline.push_back(Seconds([&] { PlainSave(plainDir, files); }));
        };
        TakeTurns(i, runProgram, runBaseline);
      }
      const Pair save{Median(program), Median(baseline)};
      Print("catalogue_save_100k", save.program / save.baseline);
      note("catalogue_save_100k", save);

      program.clear();
      baseline.clear();
      for (int i = 0; i < repeats; ++i) {
        const std::string url = "http://www.new-site" + std::to_string(i) + ".ru/add.php";
        auto runProgram = [&] {
          program.push_back(Seconds([&] {
            CatalogueEntry::Add(catalogue, url, "каталог", "новая заметка");
            store.SaveCatalogue(catalogue);
          }));
        };
        // The baseline writes the bytes of the catalogue as the Add leaves it.
        Catalogue after = catalogue;
        CatalogueEntry::Add(after, url, "каталог", "новая заметка");
        const auto files = FileBytes(after);
        auto runBaseline = [&] {
          baseline.push_back(Seconds([&] { PlainSave(plainDir, files); }));
        };
        TakeTurns(i, runProgram, runBaseline);
      }
      const Pair add{Median(program), Median(baseline)};
      Print("catalogue_add_100k", add.program / add.baseline);
      note("catalogue_add_100k", add);

      // Add with the duplicate question's check (the index kept by every change, one lookup)
      // against the same Add on a catalogue that keeps no index.
      {
        Catalogue plain = catalogue;
        Catalogue checked = catalogue;
        CatalogueIndex index(checked);
        index.FindAddress("http://warm.up/");  // the keys are made on the first question
        const std::string checkedDir = scratch.Path() + "/checked";
        ::mkdir(checkedDir.c_str(), 0700);
        CatalogueStore plainStore(plainDir);
        CatalogueStore checkedStore(checkedDir);
        program.clear();
        baseline.clear();
        for (int i = 0; i < repeats; ++i) {
          const std::string url = "http://www.checked-site" + std::to_string(i) + ".ru/add.php";
          auto runProgram = [&] {
            program.push_back(Seconds([&] {
              if (index.FindAddress(url)) throw std::runtime_error("unexpected duplicate");
              CatalogueEntry::Add(checked, url, "каталог", "новая заметка");
              checkedStore.SaveCatalogue(checked);
            }));
          };
          auto runBaseline = [&] {
            baseline.push_back(Seconds([&] {
              CatalogueEntry::Add(plain, url, "каталог", "новая заметка");
              plainStore.SaveCatalogue(plain);
            }));
          };
          TakeTurns(i, runProgram, runBaseline);
        }
        const Pair check{Median(program), Median(baseline)};
        Print("catalogue_add_duplicate_check_100k", check.program / check.baseline);
        note("catalogue_add_duplicate_check_100k", check);
      }

      // 10,000 addresses, one in ten already in the catalogue, imported into the 100,000 records,
      // against one save of the catalogue the import leaves.
      {
        std::vector<std::string> list;
        for (int i = 0; i < 10000; ++i) {
          list.push_back(i % 10 == 0 ? catalogue.Cell(Catalogue::kUrl, 1 + i * 9)
                                     : "http://imported" + std::to_string(i) + ".ru/add.php");
        }
        const std::string importDir = scratch.Path() + "/import";
        const std::string resultDir = scratch.Path() + "/result";
        ::mkdir(importDir.c_str(), 0700);
        ::mkdir(resultDir.c_str(), 0700);
        program.clear();
        baseline.clear();
        for (int i = 0; i < repeats; ++i) {
          // Loaded as the program has it, not copied: a copy has no room to grow.
          Catalogue target;
          CatalogueStore(dir100k).LoadCatalogue(target);
          CatalogueIndex index(target);
          index.FindAddress("http://warm.up/");
          CatalogueStore importStore(importDir);
          Catalogue result;
          auto runProgram = [&] {
            program.push_back(Seconds([&] {
              CatalogueImport import(target, index, list, "каталог");
              const auto r = import.Commit(target, [&] { importStore.SaveCatalogue(target); });
              if (r.added != 9000)
                throw std::runtime_error("import added " + std::to_string(r.added));
            }));
            result = target;
          };
          CatalogueStore resultStore(resultDir);
          auto runBaseline = [&] {
            if (result.RowCount() < 3) {
              // The baseline goes first in odd rounds: the same catalogue, made beforehand.
              result = catalogue;
              CatalogueIndex resultIndex(result);
              CatalogueImport(result, resultIndex, list, "каталог").Commit(result, [] {});
            }
            baseline.push_back(Seconds([&] { resultStore.SaveCatalogue(result); }));
          };
          TakeTurns(i, runProgram, runBaseline);
        }
        const Pair import{Median(program), Median(baseline)};
        Print("catalogue_import_10k", import.program / import.baseline);
        note("catalogue_import_10k", import);
      }
    }
  }

  // An Add and its save with 1,000,000 records over the same with 1,000: each appends its line,
  // so both should cost about the same (target 2.0).
  if (!importOnly && !sortOnly) {
    const auto addTime = [&](int records) {
      const std::string dir = scratch.Path() + "/add" + std::to_string(records);
      ::mkdir(dir.c_str(), 0700);
      Catalogue catalogue;
      CatalogueStore store(dir);
      store.SetupGrid(catalogue);
      SampleCatalogue::Fill(catalogue, records);
      store.SaveCatalogue(catalogue);
      std::vector<double> times;
      for (int i = 0; i < repeats; ++i) {
        const std::string url = "http://www.added-site" + std::to_string(i) + ".ru/add.php";
        times.push_back(Seconds([&] {
          CatalogueEntry::Add(catalogue, url, "каталог", "новая заметка");
          store.SaveCatalogue(catalogue);
        }));
      }
      std::system(("rm -rf '" + dir + "'").c_str());
      return Median(times);
    };
    std::vector<double> small, large;
    // Taking turns, as the saves do: what the disk did just before weighs on each.
    for (int round = 0; round < 3; ++round) {
      large.push_back(addTime(1000000));
      small.push_back(addTime(1000));
    }
    const Pair add{Median(large), Median(small)};
    Print("catalogue_add_1m", add.program / add.baseline);
    char line[160];
    std::snprintf(line, sizeof line, "  %-22s 1,000,000 %9.3f ms   1,000 %9.3f ms (target 2.0)",
                  "catalogue_add_1m", add.program * 1e3, add.baseline * 1e3);
    medians.push_back(line);
  }

  // A list of 1,000,000 lines, one in ten a repeat, from its file into an empty catalogue and
  // saved, against the load of a catalogue of 1,000,000 records: both CPU time.
  if (!sortOnly && !addOnly) {
    const std::string listDir = scratch.Path() + "/list1m";
    const std::string loadDir = scratch.Path() + "/load1m";
    ::mkdir(listDir.c_str(), 0700);
    ::mkdir(loadDir.c_str(), 0700);
    MakeStoredCatalogue(loadDir, 1000000);
    const std::string listPath = listDir + "/sites.txt";
    {
      std::string list = "Адрес\tТип\tЗаметки\n";
      for (int i = 0; i < 1000000; ++i) {
        const int site = i % 10 == 9 ? i - 9 : i;
        list += "www.listed-site" + std::to_string(site) + ".ru/add.php\tкаталог\tиз списка\n";
      }
      std::ofstream(listPath, std::ios::binary) << list;
    }
    auto programImport = [&] {
      auto catalogue = std::make_unique<Catalogue>();
      auto tree = std::make_unique<Gtk::TreeView>();
      auto view = std::make_unique<CatalogueView>(*tree, *catalogue);
      CatalogueStore store(listDir);
      store.SetupGrid(*catalogue);
      CatalogueIndex index(*catalogue);
      return CpuSeconds([&] {
        // Read as the list dialog reads a file.
        CatalogueImport import(
            *catalogue, index,
            AddressList::DecodeTextFile(AddressList::ReadFile(listPath), "sites.txt"), false,
            "каталог");
        while (!import.Check(1000)) {
        }
        const auto r = import.Commit(*catalogue, [&] { store.SaveCatalogue(*catalogue); });
        if (r.added != 900000) throw std::runtime_error("import added " + std::to_string(r.added));
      });
    };
    const int n = std::max(3, repeats / 3);
    std::vector<double> program, baseline;
    programImport();
    ProgramLoad(loadDir);
    for (int i = 0; i < n; ++i) {
      program.push_back(programImport());
      baseline.push_back(ProgramLoad(loadDir));
    }
    const Pair import{Median(program), Median(baseline)};
    Print("catalogue_import_1m", import.program / import.baseline);
    note("catalogue_import_1m", import);
    std::system(("rm -rf '" + listDir + "' '" + loadDir + "'").c_str());
  }

  if (!importOnly && !addOnly) {
    // The grid sorted by address, which sorts by site, over 1,000,000 records, against a stable
    // sort of the same rows by the cells' bytes as they stand: both CPU time.
    Catalogue catalogue;
    CatalogueStore(scratch.Path()).SetupGrid(catalogue);
    SampleCatalogue::Fill(catalogue, 1000000);
    CatalogueOrder::Criteria bySite;
    bySite.sortColumn = Catalogue::kUrl;
    const std::vector<std::string>& cells = catalogue.ColumnCells(Catalogue::kUrl);
    auto plainSort = [&] {
      std::vector<int> rows;
      for (int row = 1; row + 1 < catalogue.RowCount(); ++row) rows.push_back(row);
      std::stable_sort(rows.begin(), rows.end(),
                       [&cells](int a, int b) { return cells[a] < cells[b]; });
      return rows.size();
    };
    const int n = std::max(3, repeats / 3);
    std::vector<double> program, baseline;
    for (int i = 0; i < n; ++i) {
      size_t sorted = 0;
      program.push_back(
          CpuSeconds([&] { sorted = CatalogueOrder::Rows(catalogue, bySite).size(); }));
      if (sorted != 1000001) throw std::runtime_error("the sort lost rows");
      baseline.push_back(CpuSeconds([&] { sorted = plainSort(); }));
      if (sorted != 1000000) throw std::runtime_error("the baseline lost rows");
    }
    const Pair sort{Median(program), Median(baseline)};
    Print("grid_sort_by_site_1m", sort.program / sort.baseline);
    note("grid_sort_by_site_1m", sort);
  }

  if (!importOnly && !sortOnly && !addOnly) {
    // Load time per size; linear growth shows as about 10 per step.
    const int sizes[] = {1000, 10000, 100000, 1000000};
    std::vector<double> loads;
    std::string ratios;
    for (int records : sizes) {
      const std::string dir = scratch.Path() + "/scale" + std::to_string(records);
      ::mkdir(dir.c_str(), 0700);
      MakeStoredCatalogue(dir, records);
      // Small catalogues load in microseconds: more repeats keep the median steady.
      const int n = records <= 10000     ? repeats * 5
                    : records >= 1000000 ? std::max(3, repeats / 3)
                                         : repeats;
      std::vector<double> times;
      ProgramLoad(dir);
      for (int i = 0; i < n; ++i) times.push_back(ProgramLoad(dir));
      loads.push_back(Median(times));
      char line[120];
      std::snprintf(line, sizeof line, "  catalogue_scaling %-7d program %9.3f ms", records,
                    loads.back() * 1e3);
      medians.push_back(line);
      if (loads.size() > 1) {
        char r[32];
        std::snprintf(r, sizeof r, " %.1f", loads.back() / loads[loads.size() - 2]);
        ratios += r;
      }
      if (records == 1000000) std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::printf("catalogue_scaling%s\n", ratios.c_str());
  }

  std::printf("medians:\n");
  for (const auto& line : medians) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace tarvik::bench

int main(int argc, char** argv) {
  try {
    return tarvik::bench::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvik_bench_catalogue: %s\n", e.what());
    return 1;
  }
}
