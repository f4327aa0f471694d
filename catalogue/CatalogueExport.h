#pragma once

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// "Экспорт…": records as a CSV file a spreadsheet opens as it is: UTF-8 behind a byte-order
// mark (without one a spreadsheet reads the Cyrillic as Windows-1252), a header row of the
// grid's column titles, fields separated by commas, quoted where they hold a comma, a quote, a
// line break or blanks at an end, CR LF after every row. Cells are written as they stand, the
// date-cell markers included, so the file tells pending and declined records apart.
class CatalogueExport {
 public:
  // The CSV text of the given grid rows (record rows only; others are passed over).
  static std::string Csv(const Catalogue& catalogue, const std::vector<int>& rows);
  // The CSV text of every record.
  static std::string Csv(const Catalogue& catalogue);

  // Writes `csv` to `path` whole (the old file, if any, stays until the new one is complete);
  // a failure throws std::runtime_error naming the file.
  static void Write(const std::string& path, const std::string& csv);

  // `path` with ".csv" added when it has no extension of its own.
  static std::string WithCsvExtension(const std::string& path);
};

}  // namespace tarvik
