#pragma once

#include <string>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/RowStates.h"

namespace tarvik {

// "Экспорт…": records as a CSV file a spreadsheet opens as it is: UTF-8 behind a byte-order
// mark (without one a spreadsheet reads the Cyrillic as Windows-1252), a header row, fields
// separated by commas, quoted where they hold a comma, a semicolon, a TAB, a quote, a line break
// or blanks at an end, CR LF after every row. The columns are the grid's, with the record's
// state (RowStates' word) before the date, and the link's cell split into the result and the
// day it was found; a date cell without a date and a blank cell are written empty, so that a
// spreadsheet's filter finds them. A cell that starts with "=", "+", "-", "@", TAB or CR gets
// an apostrophe before it, so that a spreadsheet shows it as text and never runs it as a
// formula; the list import takes the apostrophe off again.
class CatalogueExport {
 public:
  // The column titles of the file (UTF-8).
  static const std::vector<std::string>& Titles();

  // The CSV text of the given grid rows (record rows only; others are passed over), their
  // states as `states` tells them.
  static std::string Csv(const Catalogue& catalogue, const RowStates& states,
                         const std::vector<int>& rows);
  // The CSV text of every record.
  static std::string Csv(const Catalogue& catalogue, const RowStates& states);

  // A cell of "Ссылку поставили?" (UTF-8) as the result and its day: "да 01.02.2024" gives
  // "да" and "01.02.2024"; a text that does not end with a date is all result.
  static std::pair<std::string, std::string> SplitLink(const std::string& utf8);

  // Writes `csv` to `path` whole (the old file, if any, stays until the new one is complete);
  // a failure throws std::runtime_error naming the file.
  static void Write(const std::string& path, const std::string& csv);

  // `path` with ".csv" added when it has no extension of its own.
  static std::string WithCsvExtension(const std::string& path);
};

}  // namespace tarvik
