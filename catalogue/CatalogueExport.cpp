#include "catalogue/CatalogueExport.h"

#include <stdexcept>

#include "text/AnsiCodec.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

void AppendField(std::string& out, const std::string& cell) {
  const std::string text = AnsiCodec::ToUtf8(cell);
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendRow(std::string& out, const Catalogue& catalogue, int row) {
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    if (c > 0) out += ',';
    AppendField(out, catalogue.Cell(c, row));
  }
  out += "\r\n";
}

}  // namespace

std::string CatalogueExport::Csv(const Catalogue& catalogue, const std::vector<int>& rows) {
  std::string out = "\xEF\xBB\xBF";
  AppendRow(out, catalogue, 0);
  const int last = catalogue.RowCount() - 2;
  for (int row : rows) {
    if (row >= 1 && row <= last) AppendRow(out, catalogue, row);
  }
  return out;
}

std::string CatalogueExport::Csv(const Catalogue& catalogue) {
  std::vector<int> rows;
  for (int row = 1; row <= catalogue.RowCount() - 2; ++row) rows.push_back(row);
  return Csv(catalogue, rows);
}

void CatalogueExport::Write(const std::string& path, const std::string& csv) {
  switch (WholeFile::Replace(path, csv)) {
    case WholeFile::Write::kOk:
      return;
    case WholeFile::Write::kCannotCreate:
      throw std::runtime_error("Не удалось создать файл " + WholeFile::NameOf(path));
    case WholeFile::Write::kWriteError:
      break;
  }
  throw std::runtime_error("Не удалось записать файл " + WholeFile::NameOf(path) +
                           " (диск полон или недоступен)");
}

std::string CatalogueExport::WithCsvExtension(const std::string& path) {
  const std::string name = WholeFile::NameOf(path);
  return name.find('.') == std::string::npos ? path + ".csv" : path;
}

}  // namespace tarvik
