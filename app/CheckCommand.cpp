/*
 * Runs the site check without a window. It loads the catalogue from the data folder and reads the
 * project's address and name from the profile files. It then checks every record through CheckRun
 * and prints one line per record in record order, followed by the summary. Each failure writes to
 * `err` and returns 1.
 */
#include "app/CheckCommand.h"

#include <glib.h>

#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/Records.h"
#include "check/CheckRun.h"
#include "profile/ProfileField.h"
#include "profile/RtfReader.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace {

// A profile field's text, or empty when its file is missing or unreadable.
std::string FieldText(const std::string& dataDir, ProfileField field) {
  // Any read result other than kOk, or a std::exception from the RTF reader, gives an empty text,
  // which ProjectSite then judges.
  WholeFile file;
  if (file.ReadFrom(dataDir + "/" + InfoOf(field).file, 1024 * 1024) != WholeFile::Read::kOk)
    return {};
  try {
    return RtfReader::FirstParagraph(file.View());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

int CheckCommand::Run(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  Catalogue catalogue;
  CatalogueStore store(dataDir);
  store.SetupGrid(catalogue);
  const std::string count = dataDir + "/" + CatalogueStore::kFileNames[Catalogue::kColumnCount];
  // Without the count file the folder is taken to hold no catalogue, and nothing is loaded.
  if (!g_file_test(count.c_str(), G_FILE_TEST_IS_REGULAR)) {
    err << "tarvik: в папке " << dataDir << " нет каталога (count.rtf)" << std::endl;
    return 1;
  }
  try {
    store.LoadCatalogue(catalogue);
  } catch (const std::exception& e) {
    err << "tarvik: каталог не прочитан: " << e.what() << std::endl;
    return 1;
  }
  const ProjectSite project(FieldText(dataDir, ProfileField::PURL),
                            FieldText(dataDir, ProfileField::PName));
  if (!project.Valid()) {
    err << "tarvik: в профиле нет адреса проекта («URL проекта»): искать нечего" << std::endl;
    return 1;
  }
  // Records are numbered from 1: with 3 records, `numbers` is {1, 2, 3}.
  std::vector<int> numbers(static_cast<std::size_t>(Records(catalogue).Count()));
  std::iota(numbers.begin(), numbers.end(), 1);
  CheckRun run(catalogue, store, project);
  // Sites end in any order; the lines come in the records' order, each as soon as every record
  // before it has ended.
  std::map<int, std::string> waiting;
  std::size_t next = 0;
  const auto flush = [&](bool all) {
    while (next < numbers.size()) {
      const auto line = waiting.find(numbers[next]);
      if (line != waiting.end()) {
        out << line->second << std::endl;
        waiting.erase(line);
      } else if (!all) {
        break;
      }
      ++next;
    }
  };
  run.signal_site_done().connect([&](const SiteFinding& finding) {
    waiting[finding.number] = CheckRun::Line(finding);
    flush(false);
  });
  run.Start(numbers);
  run.Wait();
  // After Wait, any line still held back behind a record that gave none is printed before the
  // summary.
  flush(true);
  out << CheckRun::Summary(run.Findings(), static_cast<int>(numbers.size())) << std::endl;
  if (!run.Failure().empty()) {
    err << "tarvik: итоги не записаны: " << run.Failure() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace tarvik
