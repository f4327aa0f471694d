/*
 * Splits a list import into phases and prints each phase's thread CPU time in seconds, plus peak
 * and current resident memory in MB at the phase boundaries. It reads sites.txt from the directory
 * given as the first argument, with the catalogue's grid, view and index set up first. The save
 * runs inside the callback passed to Commit, so the callback itself records when the save starts
 * and ends. That splits Commit's time into the adding before the save, the save, and what Commit
 * does after the callback returns.
 */
#include <gtkmm/main.h>
#include <gtkmm/treeview.h>
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include "catalogue/AddressList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueView.h"
using namespace tarvik;
// Peak resident size in MB. atof parses the number after "VmHWM:" and stops at " kB", so "VmHWM:
// 20480 kB" gives 20. Returns 0 if the field is absent.
double H() {
  std::ifstream in("/proc/self/status");
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("VmHWM:", 0) == 0) return std::atof(l.c_str() + 6) / 1024;
  return 0;
}
double R() {
  std::ifstream in("/proc/self/status");
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("VmRSS:", 0) == 0) return std::atof(l.c_str() + 6) / 1024;
  return 0;
}
// Counts only CPU time used by the calling thread, so time spent waiting on the disk and work done
// in other threads are not in these figures.
double T() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}
int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  std::string dir = argv[1], listPath = dir + "/sites.txt";
  for (int rep = 0; rep < 1; ++rep) {
    auto catalogue = std::make_unique<Catalogue>();
    auto tree = std::make_unique<Gtk::TreeView>();
    auto view = std::make_unique<CatalogueView>(*tree, *catalogue);
    CatalogueStore store(dir);
    store.SetupGrid(*catalogue);
    CatalogueIndex index(*catalogue);
    double t0 = T();
    std::ifstream in(listPath, std::ios::binary);
    std::string bytes = AddressList::ReadFile(listPath);
    double t1 = T();
    std::string text = AddressList::DecodeTextFile(std::move(bytes), "sites.txt");
    double t2 = T();
    CatalogueImport import(*catalogue, index, std::move(text), false, "каталог");
    double t3 = T();
    std::printf("after ctor hwm %.0f rss %.0f\n", H(), R());
    // Check is called until it returns true, and all of that counts as the check phase.
    while (!import.Check(1000)) {
    }
    double t4 = T();
    std::printf("after check hwm %.0f rss %.0f\n", H(), R());
    double ts0 = 0, ts1 = 0;
    // ts0 and ts1 stay 0 unless Commit calls the callback, so "add" and "after" depend on it
    // running.
    const auto r = import.Commit(*catalogue, [&] {
      ts0 = T();
      std::printf("before save hwm %.0f rss %.0f\n", H(), R());
      store.SaveCatalogue(*catalogue);
      ts1 = T();
      std::printf("after save hwm %.0f rss %.0f\n", H(), R());
    });
    double t5 = T();
    std::printf(
        "read %.3f decode %.3f ctor %.3f check %.3f add %.3f save %.3f after %.3f total %.3f\n",
        t1 - t0, t2 - t1, t3 - t2, t4 - t3, ts0 - t4, ts1 - ts0, t5 - ts1, t5 - t0);
  }
}
