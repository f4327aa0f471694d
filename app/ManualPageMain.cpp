// Writes the manual page tarvik.1 at build time: tarvik-manual-page FILE VERSION DATE.
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/ManualPage.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tarvik-manual-page FILE VERSION YYYY-MM-DD\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tarvik::ManualPage::FromHelp(tarvik::CommandLine::Usage(), argv[2], argv[3]);
  out.close();
  if (!out) {
    std::cerr << "tarvik-manual-page: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
