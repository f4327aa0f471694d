/*
 * Turns catalogue rows into CSV text. Csv puts a UTF-8 byte-order mark and the title row first,
 * then passes each record row to AppendRecord, which converts its cells from Windows-1251 to UTF-8
 * and adds the state word and the split link cell. AppendRow joins the fields with commas and ends
 * the row with CR LF, and AppendField quotes and escapes each field. Write puts the finished text
 * into a file whole through WholeFile::Replace.
 */
#include "catalogue/CatalogueExport.h"

#include <stdexcept>

#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
#include "text/AnsiCodec.h"
#include "text/TextRules.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

void AppendField(std::string& out, std::string_view text) {
  // A blank cell is the files' placeholder for an empty one.
  if (TextRules::Trim(text).empty()) text = {};
  // The OWASP rule against formula injection: a spreadsheet starts a formula at any of these.
  const bool formula =
      !text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' ||
                        text.front() == '@' || text.front() == '\t' || text.front() == '\r');
  // Examples: "a,b" is written as "a,b" in quotes, and a field with a quote inside is quoted with
  // that quote doubled.
  const bool quote = text.find_first_of(",;\t\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (quote) out += '"';
  // The apostrophe goes inside the opening quote, so "-5" becomes '-5 and a TAB-led cell becomes a
  // quoted field starting with the apostrophe.
  if (formula) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  if (quote) out += '"';
}

void AppendRow(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += "\r\n";
}

void AppendRecord(std::string& out, const Catalogue& catalogue, const RowStates& states, int row) {
  const auto utf8 = [&](int column) { return AnsiCodec::ToUtf8(catalogue.Cell(column, row)); };
  const std::string& date = catalogue.Cell(Catalogue::kDate, row);
  // The date cell is written only when its state is done; any other cell there is written empty.
  const bool dated = Records::StateOf(date) == RecordState::kDone;
  auto [link, checked] = CatalogueExport::SplitLink(utf8(Catalogue::kAnswer));
  AppendRow(out,
            {utf8(Catalogue::kIndex), utf8(Catalogue::kUrl), utf8(Catalogue::kType),
             utf8(Catalogue::kNotes), RowStates::Word(states.Of(row)),
             dated ? AnsiCodec::ToUtf8(date) : std::string(), std::move(link), std::move(checked)});
}

}  // namespace

const std::vector<std::string>& CatalogueExport::Titles() {
  static const std::vector<std::string> titles = {Records::kTitles[Catalogue::kIndex],
                                                  Records::kTitles[Catalogue::kUrl],
                                                  Records::kTitles[Catalogue::kType],
                                                  Records::kTitles[Catalogue::kNotes],
                                                  "Состояние",
                                                  Records::kTitles[Catalogue::kDate],
                                                  Records::kTitles[Catalogue::kAnswer],
                                                  "Дата проверки ссылки"};
  return titles;
}

std::pair<std::string, std::string> CatalogueExport::SplitLink(const std::string& utf8) {
  const std::string_view text = TextRules::Trim(utf8);
  // The last space splits off the day. A text with no space, or whose last word is not a date in
  // the locale's order, stays whole as the result. Trimming first keeps a trailing blank from
  // giving an empty day.
  const size_t space = text.find_last_of(' ');
  if (space != std::string_view::npos) {
    const std::string day(text.substr(space + 1));
    // The day is the short date the check writes, which is ASCII in every format.
    if (RegistrationDate::Parse(day, RegistrationDate::LocaleOrder()))
      return {std::string(TextRules::Trim(text.substr(0, space))), day};
  }
  return {std::string(text), std::string()};
}

std::string CatalogueExport::Csv(const Catalogue& catalogue, const RowStates& states,
                                 const std::vector<int>& rows) {
  std::string out = "\xEF\xBB\xBF";
  AppendRow(out, Titles());
  // Record rows run from 1 to RowCount() - 2, which leaves out row 0 and the trailing row.
  // Example: 7 grid rows give records 1 to 5.
  const int last = catalogue.RowCount() - 2;
  for (int row : rows) {
    if (row >= 1 && row <= last) AppendRecord(out, catalogue, states, row);
  }
  return out;
}

std::string CatalogueExport::Csv(const Catalogue& catalogue, const RowStates& states) {
  std::vector<int> rows;
  for (int row = 1; row <= catalogue.RowCount() - 2; ++row) rows.push_back(row);
  return Csv(catalogue, states, rows);
}

void CatalogueExport::Write(const std::string& path, const std::string& csv) {
  switch (WholeFile::Replace(path, csv)) {
    case WholeFile::Write::kOk:
      return;
    case WholeFile::Write::kCannotCreate:
      throw std::runtime_error("Не удалось создать файл " + WholeFile::NameOf(path));
    case WholeFile::Write::kWriteError:
      // A write error breaks out of the switch and reaches the throw below, as does any value the
      // switch does not list.
      break;
  }
  throw std::runtime_error("Не удалось записать файл " + WholeFile::NameOf(path) +
                           " (диск полон или недоступен)");
}

std::string CatalogueExport::WithCsvExtension(const std::string& path) {
  const std::string name = WholeFile::NameOf(path);
  // Only the file name is searched for a dot, so a dot in a folder name does not count. Example:
  // "report" becomes "report.csv", while "report.txt" and ".list" stay as they are.
  return name.find('.') == std::string::npos ? path + ".csv" : path;
}

}  // namespace tarvik
