// Writes a sample catalogue of N records into a data directory: tarvik_bench_makedata DIR N.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/SampleCatalogue.h"
#include "catalogue/CatalogueStore.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvik_bench_makedata DIR RECORDS\n");
    return 2;
  }
  try {
    tarvik::CatalogueStore store(argv[1]);
    tarvik::Catalogue catalogue;
    store.SetupGrid(catalogue);
    tarvik::bench::SampleCatalogue::Fill(catalogue, std::atoi(argv[2]));
    store.SaveCatalogue(catalogue);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvik_bench_makedata: %s\n", e.what());
    return 1;
  }
  return 0;
}
